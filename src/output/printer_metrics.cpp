/*
 * Turns the medium a queue holds for the chosen paper code into page measurements in twips, and
 * into the paper text for the status bar. Both entry points look the medium up through
 * MediaForPaper and have their own answer when there is none. Nothing is kept between calls.
 */
#include "paper_names.h"
#include "printer_setup.h"

#include <cmath>

namespace {

// Equal to the limit that paperTooLarge() tests with ">", so the fallback itself never counts as
// too large.
constexpr int kFallbackPaperTw = 16900;

int pointsToTwips(double pt)
{
    // Twenty twips to the point, halves rounded up: 595.2756 pt is 11905.512, which gives 11906.
    return int(std::floor(pt * 20.0 + 0.5));
}

}  // namespace

PrinterMetrics MeasurePrinterMetrics(const QueueDescription &queue, const PrinterSettings &settings)
{
    PrinterMetrics m;
    const QueueMedia *media = MediaForPaper(queue, settings.dmPaperSize);
    if (!media) {
        // Only the paper size is filled in; offsets and printable area keep the defaults of
        // PrinterMetrics.
        m.PaperWidth = kFallbackPaperTw;
        m.PaperHeight = kFallbackPaperTw;
        return m;
    }
    const double w = media->sizePt.width();
    const double h = media->sizePt.height();
    const QMarginsF &mg = media->marginsPt;
    if (settings.landscape()) {
        // CUPS turns a landscape page counter-clockwise onto the upright
        // paper: the page's top runs along the paper's left edge and the
        // page's left along the paper's bottom.
        m.PaperWidth = pointsToTwips(h);
        m.PaperHeight = pointsToTwips(w);
        // With margins of 10 pt left and 20 pt bottom, the landscape offsets are 400 across and
        // 200 down.
        m.PhysOffsetX = pointsToTwips(mg.bottom());
        m.PhysOffsetY = pointsToTwips(mg.left());
        m.PrintableWidth = pointsToTwips(h - mg.bottom() - mg.top());
        m.PrintableHeight = pointsToTwips(w - mg.left() - mg.right());
    } else {
        m.PaperWidth = pointsToTwips(w);
        m.PaperHeight = pointsToTwips(h);
        m.PhysOffsetX = pointsToTwips(mg.left());
        m.PhysOffsetY = pointsToTwips(mg.top());
        m.PrintableWidth = pointsToTwips(w - mg.left() - mg.right());
        m.PrintableHeight = pointsToTwips(h - mg.top() - mg.bottom());
    }
    return m;
}

QString PaperStatusText(const QueueDescription *queue, const PrinterSettings &settings)
{
    QString name;
    if (queue)
        if (const QueueMedia *media = MediaForPaper(*queue, settings.dmPaperSize))
            name = media->text;
    // Reached without a queue, without the medium, or with a medium that has no text.
    if (name.isEmpty())
        name = PaperName(settings.dmPaperSize);
    return name + (settings.landscape() ? QStringLiteral(" 横印刷") : QStringLiteral(" 縦印刷"));
}
