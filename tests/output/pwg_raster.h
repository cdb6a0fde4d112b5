// The first page of a PWG raster file (what a driverless printer is sent
// when it takes no PDF), as a grey picture, and its resolution. Enough of
// the format for the tests: 8-bit grey or 24-bit colour, PWG's run-length
// coding.
#pragma once

#include <QFile>
#include <QImage>
#include <QtEndian>

struct PwgPage {
    QImage grey;        // null when the file is no PWG raster the reader knows
    int dpi = 0;
    QSize pageSizePt;   // the header's whole points
};

inline PwgPage ReadPwgRasterPage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    constexpr int kHeader = 1796;
    if (bytes.size() < 4 + kHeader || !bytes.startsWith("RaS2"))
        return {};
    const auto *h = reinterpret_cast<const uchar *>(bytes.constData()) + 4;
    const auto field = [h](int offset) { return qFromBigEndian<quint32>(h + offset); };
    PwgPage page;
    page.dpi = int(field(276));
    page.pageSizePt = QSize(int(field(352)), int(field(356)));
    const quint32 width = field(372), height = field(376), bitsPerPixel = field(388);
    if (bitsPerPixel != 8 && bitsPerPixel != 24)
        return {};
    if (width == 0 || height == 0 || width > 20000 || height > 20000 || field(384) != 8)
        return {};
    const int bpp = int(bitsPerPixel / 8);
    QImage grey(int(width), int(height), QImage::Format_Grayscale8);
    QByteArray line(int(width) * bpp, char(0xff));
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + 4 + kHeader;
    const auto *end = reinterpret_cast<const uchar *>(bytes.constData()) + bytes.size();
    quint32 y = 0;
    while (y < height) {
        if (p >= end)
            return {};
        const int repeat = *p++ + 1;
        int x = 0;   // pixels of the line done
        auto *out = reinterpret_cast<uchar *>(line.data());
        while (x < int(width)) {
            if (p >= end)
                return {};
            const int c = *p++;
            if (c == 128) {   // the rest of the line is white
                std::fill(out + x * bpp, out + int(width) * bpp, uchar(0xff));
                x = int(width);
            } else if (c < 128) {   // c + 1 copies of one pixel
                const int n = std::min(c + 1, int(width) - x);
                if (end - p < bpp)
                    return {};
                for (int i = 0; i < n; ++i)
                    std::copy(p, p + bpp, out + (x + i) * bpp);
                p += bpp;
                x += n;
            } else {   // 257 - c pixels as they are
                const int n = std::min(257 - c, int(width) - x);
                if (end - p < n * bpp)
                    return {};
                std::copy(p, p + n * bpp, out + x * bpp);
                p += n * bpp;
                x += n;
            }
        }
        for (int r = 0; r < repeat && y < height; ++r, ++y) {
            uchar *dst = grey.scanLine(int(y));
            for (quint32 i = 0; i < width; ++i) {
                const uchar *px = out + i * bpp;
                dst[i] = bpp == 1 ? px[0] : uchar((px[0] * 11 + px[1] * 16 + px[2] * 5) / 32);
            }
        }
    }
    page.grey = grey;
    return page;
}
