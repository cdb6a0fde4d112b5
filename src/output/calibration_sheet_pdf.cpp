/*
 * Draws the calibration sheet as a single PDF page and writes it to a file or prints it on a
 * queue. The page is built in memory, given its exact page box and only then stored. Printing
 * hands the same writing step to the general print routine, so both ways give the same sheet.
 */
#include "calibration_sheet_pdf.h"

#include "paper_names.h"
#include "pdf_media_box.h"

#include <QBuffer>
#include <QDate>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
constexpr double kMmPerPoint = 25.4 / 72;
}

PrintResult WriteCalibrationSheetPdf(const QString &path, QSizeF paperPt, bool landscape, const SheetLabel &label)
{
    PrintResult r;
    // Failure is assumed until the file is committed. An early return with no error text means the
    // page itself could not be made.
    r.status = PrintResult::Status::CannotWrite;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, which completes the PDF; the bytes
        // may be taken from the buffer only after that.
        QPdfWriter writer(&pdf);
        writer.setResolution(1440);
        writer.setCreator(QStringLiteral("Pelorin"));
        writer.setTitle(QStringLiteral("較正シート"));
        // ExactMatch stops Qt from swapping in a standard size close to this one. The size is
        // given upright and the orientation turns it.
        writer.setPageLayout(QPageLayout(QPageSize(paperPt, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return r;
        // Makes one drawing unit a millimetre: at 1440 dots per inch that is about 56.7 dots, so a
        // 10 mm line covers about 567.
        painter.scale(1440 / 25.4, 1440 / 25.4);
        const QSizeF lyingPt = landscape ? paperPt.transposed() : paperPt;
        DrawCalibrationSheet(painter, lyingPt * kMmPerPoint, label);
    }
    QByteArray bytes = pdf.buffer();
    SetExactMediaBox(bytes, landscape ? paperPt.transposed() : paperPt);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        r.error = file.errorString();
        return r;
    }
    r.status = PrintResult::Status::Written;
    r.pages = 1;
    return r;
}

SheetLabel SheetLabelFor(const QString &queue, const QString &trayText, int paperCode, bool landscape)
{
    return {queue, trayText,
            PaperName(paperCode) + (landscape ? QStringLiteral(" 横") : QString()),
            QDate::currentDate().toString(Qt::ISODate)};
}

PrintRunResult PrintCalibrationSheet(const QueueDescription &queue, const PrinterSettings &settings,
                                     const QString &workDir)
{
    // Changes a copy, so the caller's own number of copies stays as it was.
    PrinterSettings one = settings;
    one.dmCopies = 1;
    const PrintPage page = PaperPageFor(settings, &queue);
    const auto write = [&](const PrintPage &p, const QString &pdfPath) {
        // The label names the tray the job chose (the printer is asked once).
        const SheetLabel label = SheetLabelFor(queue.name, p.trayText, p.paperCode, p.landscape());
        return WriteCalibrationSheetPdf(pdfPath, p.paperPt, p.landscape(), label);
    };
    return PrintPagesToQueue(write, QStringLiteral("較正シート"), page, queue, one, workDir, nullptr);
}
