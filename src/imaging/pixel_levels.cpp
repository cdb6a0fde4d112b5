/*
 * Changes contrast and brightness through a 256-entry table applied to each colour byte.
 * LevelTableFor builds the table, which then serves two routes: AdjustPixels works on part of a
 * PixelArray, filled by ReadPixels and put back by WritePixels, and ApplyLevelTable works directly
 * on a whole QImage, splitting large ones among threads. Alpha bytes pass through both routes
 * unmapped.
 */
#include "pixel_levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace imaging {

namespace {

// The level that contrast leaves in place: lower levels and higher levels move towards it or away
// from it.
constexpr int kMid = 170;

int clampByte(double v) { return int(std::clamp(v, 0.0, 255.0)); }

// n / 100 rounded to the nearest integer, halves to even.
int roundHalfEvenOver100(int n)
{
    // Division in C++ truncates towards zero, so negatives are floored by hand to keep the
    // remainder in 0 ... 99: -150 gives q = -2 and r = 50.
    const int q = n >= 0 ? n / 100 : -((-n + 99) / 100);  // floor
    const int r = n - 100 * q;                              // 0 ... 99
    // A tie goes to the even neighbour: 8550 gives 86, and so does 8650.
    if (r > 50 || (r == 50 && (q & 1)))
        return q + 1;
    return q;
}

// Rows split among a few threads; the work per row is tiny and even.
template <typename RowFn>
void forRows(int height, qint64 pixels, RowFn fn)
{
    const int threads = pixels < 2'000'000 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads == 1) {
        fn(0, height);
        return;
    }
    std::vector<std::thread> pool;
    const int band = (height + threads - 1) / threads;
    for (int y0 = 0; y0 < height; y0 += band)
        pool.emplace_back(fn, y0, std::min(height, y0 + band));
    // fn may hold references to the caller's locals, so every thread must finish before this
    // returns.
    for (std::thread &t : pool)
        t.join();
}

}  // namespace

PixelArray ReadPixels(const QImage &surface)
{
    PixelArray a;
    if (surface.isNull())
        return a;
    // ARGB32 is taken as it is, so its alpha bytes land in the array; other formats are converted
    // first.
    const QImage rgb = surface.format() == QImage::Format_RGB32 || surface.format() == QImage::Format_ARGB32
        ? surface
        : surface.convertToFormat(QImage::Format_RGB32);
    a.width = rgb.width();
    a.height = rgb.height();
    a.pixels.resize(std::size_t(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        std::memcpy(&a.pixels[std::size_t(y) * a.width], rgb.constScanLine(y), std::size_t(a.width) * 4);
    return a;
}

void WritePixels(QImage &surface, const PixelArray &array)
{
    if (surface.isNull())
        return;
    if (surface.format() != QImage::Format_RGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    // Only the area common to both is written; the rest of the surface keeps its pixels.
    const int w = std::min(surface.width(), array.width);
    const int h = std::min(surface.height(), array.height);
    for (int y = 0; y < h; ++y)
        std::memcpy(surface.scanLine(y), &array.pixels[std::size_t(y) * array.width], std::size_t(w) * 4);
}

LevelTable LevelTableFor(int contrast, int brightness)
{
    const int c = std::clamp(contrast, -100, 100);
    const int b = std::clamp(brightness, -100, 100);
    LevelTable table{};
    if (c <= 0) {
        // v + |g| (M - v) with g = c / 100, exactly: ties are true ties.
        for (int v = 0; v < 256; ++v) {
            // At contrast -50, level 0 becomes 85, halfway to 170; at -100 every level becomes
            // 170. Brightness is added only after this rounding and clamping.
            const int u = std::clamp(roundHalfEvenOver100(100 * v + -c * (kMid - v)), 0, 255);
            table[v] = uchar(std::clamp(u + b, 0, 255));
        }
        return table;
    }
    // lo and hi are the ends of the input range that is stretched over the full scale. Contrast 50
    // gives 85 and 212, so t is 256 / 128 = 2, and level 200 becomes 230.
    const int lo = roundHalfEvenOver100(c * kMid);
    const int hi = roundHalfEvenOver100(25500 - c * (255 - kMid));
    // Single precision, as the steepness has always been computed.
    const float t = 256.0f / float(hi - lo + 1);
    for (int v = 0; v < 256; ++v) {
        const float x = t * float(v - kMid) + float(kMid);
        const int u = clampByte(std::nearbyint(double(x)));
        table[v] = uchar(std::clamp(u + b, 0, 255));
    }
    return table;
}

void AdjustPixels(PixelArray &array, int contrast, int brightness, int firstX, int firstY, int width, int height)
{
    const LevelTable table = LevelTableFor(contrast, brightness);
    const int x0 = std::clamp(firstX, 0, array.width);
    const int y0 = std::clamp(firstY, 0, array.height);
    // A width of 0 means up to the right edge, and a negative one leaves nothing to do; height
    // works the same way.
    const int x1 = width == 0 ? array.width : std::clamp(x0 + width, x0, array.width);
    const int y1 = height == 0 ? array.height : std::clamp(y0 + height, y0, array.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const quint32 p = array.at(x, y);
            array.at(x, y) = (p & 0xff000000u) | (quint32(table[(p >> 16) & 0xff]) << 16)
                | (quint32(table[(p >> 8) & 0xff]) << 8) | table[p & 0xff];
        }
    }
}

void ApplyLevelTable(QImage &picture, const LevelTable &table)
{
    if (picture.isNull())
        return;
    int channels = 0;   // bytes a pixel
    int colours = 0;    // of which the first `colours` are mapped (in memory order)
    switch (picture.format()) {
    case QImage::Format_Grayscale8:
        channels = 1, colours = 1;
        break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        channels = 3, colours = 3;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // Little-endian memory order B, G, R, then the byte left alone.
        channels = 4, colours = 3;
        break;
    default:
        // The caller's picture changes format here, palette pictures included. Premultiplied alpha
        // is also undone by this, so the table sees the real colour levels.
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                    : QImage::Format_RGB32);
        channels = 4, colours = 3;
        break;
    }
    const int w = picture.width();
    uchar *bits = picture.bits();  // detaches once, before the threads start
    const qsizetype stride = picture.bytesPerLine();
    // The threads use the raw pointer because calling scanLine() on the shared QImage from several
    // threads could detach it.
    forRows(picture.height(), qint64(w) * picture.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uchar *row = bits + y * stride;
            for (int x = 0; x < w; ++x, row += channels)
                for (int k = 0; k < colours; ++k)
                    row[k] = table[row[k]];
        }
    });
}

void AdjustPicture(QImage &picture, int contrast, int brightness)
{
    ApplyLevelTable(picture, LevelTableFor(contrast, brightness));
}

}  // namespace imaging
