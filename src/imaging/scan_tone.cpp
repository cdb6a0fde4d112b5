/*
 * Maps levels through a computed 256-entry table and, independently, packs a grey page into 1 bit
 * a pixel; neither function keeps state.
 */
#include "scan_tone.h"

#include <algorithm>
#include <cmath>

namespace imaging {

LevelTable ScanToneTable(int shownBrightness, int shownContrast)
{
    const double factor = 1.0 + std::clamp(shownContrast, -10, 10) / 10.0;
    const int offset = 5 * std::clamp(shownBrightness, -51, 51);
    LevelTable table{};
    // Contrast 10 and brightness 1 take level 100 to -28 * 2 + 128 + 5 = 77.
    for (int v = 0; v < 256; ++v)
        table[v] = uchar(std::clamp(int(std::lround((v - 128) * factor)) + 128 + offset, 0, 255));
    return table;
}

QImage ThresholdPage(const QImage &grey, int threshold)
{
    const QImage g = grey.format() == QImage::Format_Grayscale8 ? grey : grey.convertToFormat(QImage::Format_Grayscale8);
    QImage out(g.width(), g.height(), QImage::Format_Mono);
    // An empty or null page ends here too, as a null image.
    if (out.isNull())
        return {};
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    out.setDotsPerMeterX(grey.dotsPerMeterX());
    out.setDotsPerMeterY(grey.dotsPerMeterY());
    const int w = g.width();
    for (int y = 0; y < g.height(); ++y) {
        const uchar *in = g.constScanLine(y);
        uchar *o = out.scanLine(y);
        // QImage leaves new pixels uninitialised, and the loop below only sets bits: pixel 10 is
        // 0x20 in byte 1.
        std::fill(o, o + out.bytesPerLine(), uchar(0));
        for (int x = 0; x < w; ++x)
            if (in[x] < threshold)
                o[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return out;
}

}  // namespace imaging
