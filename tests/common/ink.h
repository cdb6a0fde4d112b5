// Where the ink lies on a rendered page, in millimetres, measured the same
// way on a screen raster and on a rasterised PDF page.
#pragma once

#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cmath>

struct Ink {
    double leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;
    double centreXMm = 0, centreYMm = 0;  // coverage-weighted
    bool found = false;
    double heightMm() const { return bottomMm - topMm; }
};

// The ink inside regionMm of a picture whose pixels are mmPerPx large.
// Each edge is placed inside its outermost inked pixel row or column by
// that pixel's coverage, so that a 0.26 mm screen pixel and a 0.04 mm
// print pixel can be compared finer than the screen pixel.
inline Ink MeasureInk(const QImage &picture, double mmPerPx, const QRectF &regionMm, double threshold = 0.2)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int x0 = std::max(0, int(regionMm.left() / mmPerPx)), y0 = std::max(0, int(regionMm.top() / mmPerPx));
    const int x1 = std::min(grey.width(), int(regionMm.right() / mmPerPx));
    const int y1 = std::min(grey.height(), int(regionMm.bottom() / mmPerPx));
    const auto cover = [&](int x, int y) { return (255 - grey.constScanLine(y)[x]) / 255.0; };
    const auto colMax = [&](int x) {
        double m = 0;
        for (int y = y0; y < y1; ++y)
            m = std::max(m, cover(x, y));
        return m;
    };
    const auto rowMax = [&](int y) {
        double m = 0;
        for (int x = x0; x < x1; ++x)
            m = std::max(m, cover(x, y));
        return m;
    };
    Ink ink;
    int l = x0, r = x1 - 1, t = y0, b = y1 - 1;
    while (l < x1 && colMax(l) < threshold)
        ++l;
    if (l == x1)
        return ink;
    while (colMax(r) < threshold)
        --r;
    while (rowMax(t) < threshold)
        ++t;
    while (rowMax(b) < threshold)
        --b;
    ink.found = true;
    double sum = 0, sx = 0, sy = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double c = cover(x, y);
            sum += c;
            sx += c * (x + 0.5);
            sy += c * (y + 0.5);
        }
    ink.centreXMm = sx / sum * mmPerPx;
    ink.centreYMm = sy / sum * mmPerPx;
    ink.leftMm = (l + 1 - colMax(l)) * mmPerPx;
    ink.rightMm = (r + colMax(r)) * mmPerPx;
    ink.topMm = (t + 1 - rowMax(t)) * mmPerPx;
    ink.bottomMm = (b + rowMax(b)) * mmPerPx;
    return ink;
}
