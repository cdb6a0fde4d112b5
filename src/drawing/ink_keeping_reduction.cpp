/*
 * Shrinks a picture by giving each result pixel the darkest non-key pixel of its source block.
 * Column ranges are worked out once; the source is then read row by row, with the darkest value so
 * far kept per result column.
 */
#include "ink_keeping_reduction.h"

#include <algorithm>
#include <vector>

QImage ReduceKeepingInk(const QImage &picture, QRgb key, QSize to)
{
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    // An empty picture has sides of 0; std::max keeps the upper bound at 1, since std::clamp needs
    // it no lower than the first.
    const int w = std::clamp(to.width(), 1, std::max(1, sw)), h = std::clamp(to.height(), 1, std::max(1, sh));
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(0);
    if (src.isNull())
        return out;
    key &= 0xffffffu;
    // The source columns of each result column: [first, end), blocks that
    // share a partly covered pixel both take it.
    std::vector<int> colFirst(static_cast<std::size_t>(w)), colEnd(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        // From 10 columns to 4, result 0 takes columns 0 to 2 and result 1 takes 2 to 4, sharing
        // column 2.
        colFirst[std::size_t(x)] = int(qint64(x) * sw / w);
        colEnd[std::size_t(x)] = std::max(colFirst[std::size_t(x)] + 1, int((qint64(x + 1) * sw + w - 1) / w));
    }
    std::vector<int> darkness(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const int yFirst = int(qint64(y) * sh / h);
        const int yEnd = std::max(yFirst + 1, int((qint64(y + 1) * sh + h - 1) / h));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        // -1 lies below white's darkness of 0, so a white pixel that is not the key still counts
        // as ink.
        std::fill(darkness.begin(), darkness.end(), -1);
        for (int sy = yFirst; sy < yEnd; ++sy) {
            const auto *row = reinterpret_cast<const QRgb *>(src.constScanLine(sy));
            for (int x = 0; x < w; ++x) {
                for (int sx = colFirst[std::size_t(x)]; sx < colEnd[std::size_t(x)]; ++sx) {
                    const QRgb px = row[sx] & 0xffffffu;
                    if (px == key)
                        continue;
                    const int dark = 765 - (qRed(px) + qGreen(px) + qBlue(px));
                    if (dark > darkness[std::size_t(x)]) {
                        darkness[std::size_t(x)] = dark;
                        line[x] = px | 0xff000000u;
                    }
                }
            }
        }
    }
    return out;
}
