/*
 * Turns a picture about its centre by a wrapped angle, keeping its size and resolution.
 * TiltPicture walks the output pixels, maps each back to a point in the source and blends the four
 * pixels around it. Bands of rows run on separate threads, which share the source read-only and
 * write to separate output rows, so they need no lock.
 */
#include "picture_tilt.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace imaging {

int WrapTiltHundredths(int hundredths)
{
    // The remainder keeps the sign of its input, so both ends need folding: 18500 becomes -17500
    // and -18500 becomes 17500. Exactly 18000 and -18000 both stay as they are.
    int t = hundredths % 36000;
    if (t > 18000)
        t -= 36000;
    else if (t < -18000)
        t += 36000;
    return t;
}

QImage TiltPicture(const QImage &picture, int hundredths)
{
    if (picture.isNull())
        return {};
    QImage src = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int tilt = WrapTiltHundredths(hundredths);
    if (tilt == 0)
        return src;

    const int w = src.width();
    const int h = src.height();
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());

    const double a = tilt / 100.0 * M_PI / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    // The centre lies between pixel centres when a side is even: a width of 4 gives 1.5.
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const uchar *sbits = src.constBits();
    const qsizetype sstride = src.bytesPerLine();
    // bits() may detach the image, so it is called once here, before the threads start.
    uchar *obits = out.bits();
    const qsizetype ostride = out.bytesPerLine();

    // Each output pixel takes the source point it came from: the output
    // turned back by the tilt. Neighbours outside the picture count as white.
    auto rows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const double dy = y - cy;
            // This is the source point for x = 0; each step right then adds (cs, sn), which saves
            // a full rotation per pixel.
            double sx = cx - cx * cs - dy * sn;
            double sy = cy - cx * sn + dy * cs;
            quint32 *o = reinterpret_cast<quint32 *>(obits + y * ostride);
            for (int x = 0; x < w; ++x, sx += cs, sy += sn) {
                const double fx = std::floor(sx), fy = std::floor(sy);
                const int ix = int(fx), iy = int(fy);
                // An index of -1 is let through because its right or lower neighbour may still be
                // in the picture, which blends the edge into white.
                if (ix < -1 || iy < -1 || ix >= w || iy >= h) {
                    o[x] = 0xffffffffu;
                    continue;
                }
                const double wx = sx - fx, wy = sy - fy;
                const bool inX0 = ix >= 0, inX1 = ix + 1 < w, inY0 = iy >= 0, inY1 = iy + 1 < h;
                const quint32 *r0 = reinterpret_cast<const quint32 *>(sbits + (inY0 ? iy : 0) * sstride);
                const quint32 *r1 = reinterpret_cast<const quint32 *>(sbits + (inY1 ? iy + 1 : 0) * sstride);
                const quint32 p00 = inX0 && inY0 ? r0[ix] : 0xffffffffu;
                const quint32 p10 = inX1 && inY0 ? r0[ix + 1] : 0xffffffffu;
                const quint32 p01 = inX0 && inY1 ? r1[ix] : 0xffffffffu;
                const quint32 p11 = inX1 && inY1 ? r1[ix + 1] : 0xffffffffu;
                const double w00 = (1 - wx) * (1 - wy), w10 = wx * (1 - wy), w01 = (1 - wx) * wy, w11 = wx * wy;
                quint32 result = 0xff000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const double v = w00 * ((p00 >> shift) & 0xff) + w10 * ((p10 >> shift) & 0xff)
                        + w01 * ((p01 >> shift) & 0xff) + w11 * ((p11 >> shift) & 0xff);
                    // Adding 0.5 rounds to nearest, and the limit stops a rounding excess from
                    // spilling into the next channel.
                    result |= quint32(std::min(255, int(v + 0.5))) << shift;
                }
                o[x] = result;
            }
        }
    };
    // hardware_concurrency() may return 0, which the clamp raises to 1.
    const int threads = qint64(w) * h < 1'000'000 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> pool;
    // Rounded up so that the bands cover all rows: 10 rows on 4 threads give 3, 3, 3 and 1.
    const int band = (h + threads - 1) / threads;
    for (int y0 = 0; y0 < h; y0 += band)
        pool.emplace_back(rows, y0, std::min(h, y0 + band));
    for (std::thread &t : pool)
        t.join();
    return out;
}

}  // namespace imaging
