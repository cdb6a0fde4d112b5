// Reading a 300-dpi scan of the A4 calibration sheet and fitting the
// printer's map from it (target: 1 s). The scan is drawn here: the sheet
// through a printer 1.2 mm right, 0.8 mm up, 0.4 % long in the feed and
// turned 0.15 degrees, lying 2 degrees askew on a dark glass; then the
// same sheet turned 180° for the second scan, and the fit of the pair.
#include "bench_common.h"
#include "calibration_sheet.h"
#include "sheet_scan.h"
#include "turned_scans.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QSizeF a4(210, 297);
    const double pxPerMm = 300 / 25.4;
    // The sheet on the glass, and again turned half a turn about its centre.
    const auto scanAt = [&](double degrees, QPointF cornerPx) {
        QImage scan(2900, 3900, QImage::Format_Grayscale8);
        scan.fill(25);
        QPainter p(&scan);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(cornerPx);
        p.rotate(degrees);
        p.scale(pxPerMm, pxPerMm);
        p.fillRect(QRectF(QPointF(0, 0), a4), QColor(236, 236, 236));
        const double t = 0.15 * M_PI / 180;
        p.setTransform(QTransform(std::cos(t), std::sin(t), -std::sin(t) * 1.004, std::cos(t) * 1.004, 1.2, -0.8)
                       * p.transform());
        DrawCalibrationSheet(p, a4, {QStringLiteral("Office"), QStringLiteral("Tray2"), QStringLiteral("A4"),
                                     QStringLiteral("2027-01-02")});
        p.end();
        scan.setDotsPerMeterX(11811);
        scan.setDotsPerMeterY(11811);
        return scan;
    };
    const QPointF corner(250, 100);
    const QImage scan = scanAt(2, corner);
    const QPointF centre = QTransform().translate(corner.x(), corner.y()).rotate(2).scale(pxPerMm, pxPerMm)
                               .map(QPointF(a4.width() / 2, a4.height() / 2));
    const QImage turnedScan = scanAt(182, 2 * centre - corner);

    std::vector<double> ms;
    SheetScan read;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        read = ReadSheetScan(scan, a4);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("read and fit a 300-dpi A4 scan (%dx%d): median %.0f ms over %zu runs (target 1000 ms); "
                "%s, %lld of %d marks, largest residual %.3f mm\n",
                scan.width(), scan.height(), bench::Median(ms), ms.size(), read.ok() ? "fitted" : "REFUSED",
                qlonglong(read.marks.size()), read.marksExpected, read.fit.maxMm);

    // Both scans, the second turned 180°, read and fitted as one pair.
    std::vector<double> pairMs;
    SheetScan both;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        both = CombineTurnedScans(ReadSheetScan(scan, a4), ReadSheetScan(turnedScan, a4));
        pairMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("read both scans (the second turned 180°) and fit the pair: median %.0f ms over %zu runs (target 1000 ms); "
                "%s, %lld of %d marks, largest residual %.3f mm\n",
                bench::Median(pairMs), pairMs.size(), both.ok() ? "fitted" : "REFUSED",
                qlonglong(both.marks.size()), both.marksExpected, both.fit.maxMm);
    return read.ok() && both.ok() ? 0 : 1;
}
