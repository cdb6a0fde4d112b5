#include "calibration_sheet.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kLineMm = 0.15;
// Grid dots keep this far from the targets and from the label's band.
constexpr double kDotClearanceMm = 8;
constexpr double kGridStepMm = 30;
// Fold scales: 0.5 mm ticks to ±5 mm either side of a centre line.
constexpr double kFoldTickMm = 0.5;
constexpr int kFoldTicks = 10;
constexpr double kFoldScaleFromEdgeMm = 5;

// Text `heightMm` tall in a rectangle of paper millimetres: fonts are sized
// in whole pixels, so it is drawn at a tenth of a millimetre a pixel.
void drawTextMm(QPainter &p, const QRectF &rectMm, const QString &text, double heightMm, int flags = Qt::AlignCenter)
{
    p.save();
    p.scale(0.1, 0.1);
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(std::max(1, int(std::lround(heightMm * 10))));
    p.setFont(f);
    p.drawText(QRectF(rectMm.topLeft() * 10, rectMm.size() * 10), flags, text);
    p.restore();
}

QRectF labelBand(QSizeF paperMm) { return QRectF(45, 20, paperMm.width() - 90, 14); }

// The fold scales: where each crosses its centre line, the direction of its
// row of ticks and the direction a tick runs (into the page).
struct FoldScale {
    QPointF centre, along, across;
};
QVector<FoldScale> foldScales(QSizeF paperMm)
{
    const double w = paperMm.width(), h = paperMm.height(), e = kFoldScaleFromEdgeMm;
    return {{{w / 2, e}, {1, 0}, {0, 1}},
            {{w / 2, h - e}, {1, 0}, {0, -1}},
            {{e + 10, h / 2}, {0, 1}, {1, 0}},
            {{w - e - 10, h / 2}, {0, 1}, {-1, 0}}};
}

// A scale of ticks across a centre line: `along` the direction of the
// ticks' row, `across` the direction a tick runs.
void drawFoldScale(QPainter &p, QPointF centre, QPointF along, QPointF across)
{
    for (int k = -kFoldTicks; k <= kFoldTicks; ++k) {
        const QPointF at = centre + along * (k * kFoldTickMm);
        const double len = k == 0 ? 4 : (k % 2 == 0 ? 2.5 : 1.5);
        p.drawLine(QLineF(at, at + across * len));
        if (k % 2 == 0 && k != 0) {
            const QPointF text = at + across * 3.2;
            drawTextMm(p, QRectF(text.x() - 1.5, text.y() - 1, 3, 2), QString::number(k / 2), 1.4);
        }
    }
}

}  // namespace

QVector<SheetMark> SheetMarks(QSizeF paperMm)
{
    const double w = paperMm.width(), h = paperMm.height(), in = sheet::kTargetInsetMm;
    QVector<SheetMark> marks = {
        {SheetMark::Kind::Target, {in, in}},
        {SheetMark::Kind::Target, {w - in, in}},
        {SheetMark::Kind::Target, {in, h - in}},
        {SheetMark::Kind::Target, {w - in, h - in}},
        {SheetMark::Kind::Orientation, {in + 20, in}},
    };
    const int columns = int(std::floor((w - 2 * in) / kGridStepMm));
    const int rows = int(std::floor((h - 2 * in) / kGridStepMm));
    const double stepX = (w - 2 * in) / columns, stepY = (h - 2 * in) / rows;
    const QRectF label = labelBand(paperMm).adjusted(-3, -3, 3, 3);
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const QPointF at(in + i * stepX, in + j * stepY);
            bool clear = !label.contains(at);
            for (const FoldScale &f : foldScales(paperMm))
                clear = clear && std::hypot(at.x() - f.centre.x(), at.y() - f.centre.y()) >= kDotClearanceMm;
            for (int m = 0; m < 5 && clear; ++m) {
                const QPointF d = at - marks[m].placeMm;
                clear = std::hypot(d.x(), d.y()) >= kDotClearanceMm;
            }
            if (clear)
                marks.append({SheetMark::Kind::Dot, at});
        }
    return marks;
}

double RulerBar::lengthMm() const { return std::hypot(toMm.x() - fromMm.x(), toMm.y() - fromMm.y()); }

QVector<RulerBar> SheetRulers(QSizeF paperMm)
{
    const double w = paperMm.width(), h = paperMm.height();
    const auto fits = [](double side) {
        return side >= sheet::kRulerMm + 20 ? sheet::kRulerMm : std::floor((side - 30) / 10) * 10;
    };
    QVector<RulerBar> bars;
    // Down the page 7 mm in from the left edge, beside the targets; across
    // it between the last two rows of dots, clear of the fold scales.
    const double down = fits(h), across = fits(w);
    if (down > 0)
        bars.append({{7, (h - down) / 2}, {7, (h + down) / 2}});
    if (across > 0)
        bars.append({{(w - across) / 2, h - 32}, {(w + across) / 2, h - 32}});
    return bars;
}

FoldScalePlaces SheetFoldScales(QSizeF paperMm)
{
    const QVector<FoldScale> f = foldScales(paperMm);
    return {f[0].centre.y(), f[1].centre.y(), f[2].centre.x(), f[3].centre.x()};
}

void DrawCalibrationSheet(QPainter &p, QSizeF paperMm, const SheetLabel &label)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPen line(Qt::black, kLineMm, Qt::SolidLine, Qt::FlatCap);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);

    for (const SheetMark &m : SheetMarks(paperMm)) {
        const double r = m.kind == SheetMark::Kind::Dot ? sheet::kDotRadiusMm : sheet::kTargetRadiusMm;
        QPainterPath dot;
        dot.addEllipse(m.placeMm, r, r);
        p.fillPath(dot, Qt::black);
        if (m.kind == SheetMark::Kind::Target)
            p.drawEllipse(m.placeMm, 2 * r, 2 * r);
    }

    // Ruler bars: a tick every millimetre, longer every 5 and 10.
    for (const RulerBar &bar : SheetRulers(paperMm)) {
        const QPointF dir = (bar.toMm - bar.fromMm) / sheet::kRulerMm;
        const QPointF across(dir.y(), -dir.x());
        const QPointF side = across.x() + across.y() < 0 ? -across : across;  // into the page
        p.drawLine(QLineF(bar.fromMm, bar.toMm));
        for (int mm = 0; mm <= int(sheet::kRulerMm); ++mm) {
            const double len = mm % 10 == 0 ? 3 : (mm % 5 == 0 ? 2 : 1);
            const QPointF at = bar.fromMm + dir * mm;
            p.drawLine(QLineF(at, at + side * len));
        }
    }

    // Fold scales on both centre lines, at both ends of each: fold the
    // sheet edge to edge and read where the crease crosses the scale.
    for (const FoldScale &f : foldScales(paperMm))
        drawFoldScale(p, f.centre, f.along, f.across);

    const QString text = QStringLiteral("較正シート  %1 / %2 / %3 / %4")
                             .arg(label.queue.isEmpty() ? QStringLiteral("-") : label.queue,
                                  label.tray.isEmpty() ? QStringLiteral("自動選択") : label.tray, label.paper,
                                  label.date);
    drawTextMm(p, labelBand(paperMm), text, 3.5, Qt::AlignCenter | Qt::TextWordWrap);
    p.restore();
}
