// Scans of the printed calibration sheet, made in the tests from the
// sheet's own PDF: rasterised at 300 dpi, put through a known printer map,
// laid on a dark glass at a slant, blurred and noised, optionally with a
// scanner's own error.
#pragma once

#include "affine_map.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <algorithm>
#include <cmath>

namespace synthetic {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kScanDpi = 300;
inline constexpr double kPxPerMm = kScanDpi / 25.4;
inline const QSizeF kA4Mm(210, 297);

inline QImage rasterise(const QString &pdf, int dpi)
{
    const QString base = pdf + QStringLiteral(".raster");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-gray", "-singlefile", pdf, base});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QImage img(base + QStringLiteral(".pgm"));
    QFile::remove(base + QStringLiteral(".pgm"));
    return img.convertToFormat(QImage::Format_Grayscale8);
}

inline AffineMap printer(double dx, double dy, double sx, double sy, double degrees)
{
    const double t = degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
    return {c * sx, -s * sy, dx, s * sx, c * sy, dy};
}

// 1.2 mm right, 0.8 mm up, 0.4 % longer in the feed, turned 0.15°.
inline AffineMap typicalPrinter() { return printer(1.2, -0.8, 1, 1.004, 0.15); }

// Where the glass sees the paper: turned by `degrees` about the paper's
// corner, which lies at `cornerPx`.
struct Glass {
    double degrees = 0;
    QPointF cornerPx;
    QSize sizePx{2900, 3900};
};

inline double sampleSheet(const QImage &sheet, QPointF mm)
{
    const double x = mm.x() * kPxPerMm - 0.5, y = mm.y() * kPxPerMm - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const auto at = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= sheet.width() || py >= sheet.height())
            return 255.0;
        return double(sheet.constScanLine(py)[px]);
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy)
           + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// The same sheet turned half a turn about its centre, which stays where it was.
inline Glass turned(const Glass &glass)
{
    const double t = glass.degrees * kPi / 180;
    const QPointF half(kA4Mm.width() / 2 * kPxPerMm, kA4Mm.height() / 2 * kPxPerMm);
    const QPointF centre = glass.cornerPx + QPointF(std::cos(t) * half.x() - std::sin(t) * half.y(),
                                                    std::sin(t) * half.x() + std::cos(t) * half.y());
    return {glass.degrees + 180, 2 * centre - glass.cornerPx, glass.sizePx};
}

// A scanner's own error, tied to its glass: the lamp's shadow covering the
// paper's edge that faces the top of the glass, and a carriage that bows
// along its travel (`bowMm` at 150 mm from the glass's middle, quadratic).
struct ScannerFault {
    double shadowMm = 0;
    double bowMm = 0;
};

// The printed sheet as the scanner sees it.
inline QImage scanOf(const QImage &sheet, const AffineMap &printerMap, const Glass &glass, ScannerFault fault = {},
              QSizeF paperMm = kA4Mm)
{
    const AffineMap toPage = *printerMap.inverse();
    const double t = glass.degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
    // The glass's up in paper millimetres.
    const QPointF up(-s, -c);
    const double middleMm = glass.sizePx.height() / 2 / kPxPerMm;
    QImage scan(glass.sizePx, QImage::Format_Grayscale8);
    constexpr double kGlass = 25, kPaper = 236, kInk = 18;
    const auto inside = [&](QPointF mm) {
        return std::min({mm.x(), paperMm.width() - mm.x(), mm.y(), paperMm.height() - mm.y()});
    };
    for (int y = 0; y < scan.height(); ++y) {
        uchar *row = scan.scanLine(y);
        // Where on the glass the carriage really was for this row.
        const double readMm = (y + 0.5) / kPxPerMm;
        const double glassY = (readMm - fault.bowMm * std::pow((readMm - middleMm) / 150, 2)) * kPxPerMm;
        for (int x = 0; x < scan.width(); ++x) {
            // Paper millimetres under this pixel's centre.
            const double dx = x + 0.5 - glass.cornerPx.x(), dy = glassY - glass.cornerPx.y();
            const QPointF mm((c * dx + s * dy) / kPxPerMm, (-s * dx + c * dy) / kPxPerMm);
            const double seen = std::min(inside(mm), inside(mm + fault.shadowMm * up));
            const double cover = std::clamp(seen * kPxPerMm + 0.5, 0.0, 1.0);
            double v = kGlass;
            if (cover > 0) {
                const double ink = sampleSheet(sheet, toPage.apply(mm)) / 255;
                v = cover * (kInk + (kPaper - kInk) * ink) + (1 - cover) * kGlass;
            }
            row[x] = uchar(std::lround(v));
        }
    }
    // A scanner's blur (3 x 3), then its noise (±6 levels, the same every run).
    QImage blurred = scan;
    for (int y = 1; y + 1 < scan.height(); ++y) {
        uchar *out = blurred.scanLine(y);
        for (int x = 1; x + 1 < scan.width(); ++x) {
            int sum = 0;
            for (int k = -1; k <= 1; ++k) {
                const uchar *in = scan.constScanLine(y + k);
                sum += in[x - 1] + in[x] + in[x + 1];
            }
            out[x] = uchar(sum / 9);
        }
    }
    quint32 seed = 12345;
    for (int y = 0; y < blurred.height(); ++y) {
        uchar *row = blurred.scanLine(y);
        for (int x = 0; x < blurred.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = uchar(std::clamp(int(row[x]) + int(seed >> 28) - 6 + int((seed >> 24) & 3) - 1, 0, 255));
        }
    }
    const int dpm = int(std::lround(kScanDpi / 0.0254));
    blurred.setDotsPerMeterX(dpm);
    blurred.setDotsPerMeterY(dpm);
    return blurred;
}

// The largest distance between the two maps over the page.
inline double largestDifferenceMm(const AffineMap &a, const AffineMap &b)
{
    double worst = 0;
    for (double x = 0; x <= kA4Mm.width(); x += 5)
        for (double y = 0; y <= kA4Mm.height(); y += 5) {
            const QPointF d = a.apply({x, y}) - b.apply({x, y});
            worst = std::max(worst, std::hypot(d.x(), d.y()));
        }
    return worst;
}

}  // namespace synthetic
