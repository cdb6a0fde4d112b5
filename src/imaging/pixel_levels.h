// The pixel array and the brightness / contrast arithmetic shared by the
// form correction and the seals. A pixel is 32 bits: blue, green, red and a
// fourth byte that no routine here reads or writes.
#pragma once

#include <QImage>
#include <QtGlobal>

#include <array>
#include <vector>

namespace imaging {

struct PixelArray {
    int width = 0;
    int height = 0;
    std::vector<quint32> pixels;  // x fastest, top row first

    quint32 &at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    quint32 at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// The whole surface as 32-bit pixels, top row first.
PixelArray ReadPixels(const QImage &surface);
// The array drawn at (0, 0) of the surface at its own size (clipped to the
// surface); the surface becomes 24-bit (Format_RGB32) if it was not.
void WritePixels(QImage &surface, const PixelArray &array);

// What one colour byte becomes for contrast c and brightness b (each limited
// to -100 ... 100 first). The mid level is 170; rounding is to nearest,
// halves to even.
using LevelTable = std::array<uchar, 256>;
LevelTable LevelTableFor(int contrast, int brightness);

// The colour bytes of the region recomputed through LevelTableFor; a width
// or height of 0 reaches the end of the array. The fourth byte is left alone.
void AdjustPixels(PixelArray &array, int contrast, int brightness, int firstX = 0, int firstY = 0,
                  int width = 0, int height = 0);

// The same arithmetic over a whole picture in place: grey pictures through
// their grey byte, others through their colour bytes (alpha and the unused
// byte untouched). Indexed pictures are made 24-bit first.
void AdjustPicture(QImage &picture, int contrast, int brightness);
// Any 256-entry tone table applied the same way.
void ApplyLevelTable(QImage &picture, const LevelTable &table);

}  // namespace imaging
