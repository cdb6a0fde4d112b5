// An independent turn for tests: bilinear sampling through Qt's own
// transform, white outside the picture, and the largest difference of two
// pictures' colour bytes.
#pragma once

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>

// Bilinear sampling, white outside, through Qt's own transform: where the
// output pixel comes from in the picture.
inline QImage referenceTilt(const QImage &src, double degreesCcw)
{
    const int w = src.width(), h = src.height();
    QTransform back;
    back.translate((w - 1) / 2.0, (h - 1) / 2.0);
    back.rotate(degreesCcw);
    back.translate(-(w - 1) / 2.0, -(h - 1) / 2.0);
    auto at = [&](int x, int y, int shift) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 255 : int((src.pixel(x, y) >> shift) & 0xff);
    };
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QPointF q = back.map(QPointF(x, y));
            const int x0 = int(std::floor(q.x())), y0 = int(std::floor(q.y()));
            const double fx = q.x() - x0, fy = q.y() - y0;
            int c[3];
            for (int k = 0; k < 3; ++k) {
                const int s = 16 - 8 * k;
                c[k] = int(std::lround((1 - fx) * (1 - fy) * at(x0, y0, s) + fx * (1 - fy) * at(x0 + 1, y0, s)
                                       + (1 - fx) * fy * at(x0, y0 + 1, s) + fx * fy * at(x0 + 1, y0 + 1, s)));
            }
            out.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return out;
}

inline int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int s : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a.pixel(x, y) >> s) & 0xff) - int((b.pixel(x, y) >> s) & 0xff)));
    return worst;
}

