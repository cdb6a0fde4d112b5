// Geometry of pictures: turns by right angles, free rotation with a white
// fill, smooth stretching, unscaled copies and captures of a surface.
// Angles are counter-clockwise, as the page shows them.
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace imaging {

// Turns by 90, 180 or 270 degrees (-90 is 270); other angles return a copy.
// Resolution follows the turn (x and y swap on a quarter turn).
QImage Turn(const QImage &image, int degrees);

// Rotates by hundredths of a degree. The result is the rotated picture's
// bounding box, 24-bit, with the uncovered corners white. `smooth` filters
// the pixels; without it the nearest pixel is taken.
QImage Rotate(const QImage &image, int hundredths, bool smooth = true);
// Size of that bounding box for a picture of `size`.
QSize RotatedSize(QSize size, int hundredths);

// Scales to exactly `size` (aspect not kept), smoothed or nearest-pixel.
QImage Stretch(const QImage &image, QSize size, bool smooth = true);

// Draws `source` (the part `sourceRect`, whole picture when null) into
// `target` on the painter, stretched, smoothed when `smooth`.
void DrawStretched(QPainter &painter, const QRect &target, const QImage &source,
                   const QRect &sourceRect = {}, bool smooth = true);

// Copies `sourceRect` of `source` 1:1 to `at` on `target`, replacing what was there.
void CopyUnscaled(QImage &target, QPoint at, const QImage &source, const QRect &sourceRect);

// A new picture of the area `areaPx` of a surface: 24 bits per pixel, or
// 8-bit grey when `bitsPerPixel` is 8. Parts outside the surface are white.
QImage CaptureArea(const QImage &surface, const QRect &areaPx, int bitsPerPixel = 24);

}  // namespace imaging
