/*
 * Works out how large a picture stands on the canvas and builds the pending value from a scan or a
 * drawing. The three size functions turn away unusable input with an empty size, find a wanted
 * size, then pass it through one shared limiter. The scan path resamples its pixels to that size,
 * while a drawing keeps its pixels and carries a magnification instead.
 */
#include "pending_picture.h"

#include <algorithm>

namespace pending_size {
namespace {

// A very flat picture still keeps one pixel: 10000 x 1 cut to width 561 gives height 0.06, which
// rounds to 0 and becomes 1.
int atLeastOne(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 1, 1 << 30)); }

// The width limit keeps the height in proportion to the pixel size; the
// height limit, a guard against pictures hundreds of pages tall, keeps the
// width in proportion likewise.
QSize limited(QSize size, QSize pixels, const units::PixelScale &scale)
{
    const double w = pixels.width(), h = pixels.height();
    // The product is taken in 64 bits because a side may be as large as 2^30. At 15 twips a pixel,
    // 1000 x 500 is 15000 twips wide, so it becomes 561 x 280 (280.5 rounds to even).
    if (qint64(size.width()) * scale.tppX > kMaxWidthTw) {
        const int width = int(units::roundHalfEven(double(kMaxWidthTw) / scale.tppX));
        size = QSize(width, atLeastOne(units::roundHalfEven(width * h / w)));
    }
    if (qint64(size.height()) * scale.tppY > kMaxHeightTw) {
        // Rounded down, so the height stays within the limit: 16840 / 15 gives 1122.
        const int height = kMaxHeightTw / scale.tppY;
        size = QSize(atLeastOne(units::roundHalfEven(height * w / h)), height);
    }
    return size;
}

bool usable(QSize pixels, const units::PixelScale &scale)
{
    return pixels.width() > 0 && pixels.height() > 0 && scale.tppX > 0 && scale.tppY > 0;
}

}  // namespace

QSize ForPixels(QSize pixels, const units::PixelScale &scale)
{
    if (!usable(pixels, scale))
        return {};
    return limited(pixels, pixels, scale);
}

QSize ForFile(QSize pixels, double dpi, const units::PixelScale &scale)
{
    if (!usable(pixels, scale))
        return {};
    if (dpi >= 1) {
        const std::int64_t width = units::roundHalfEven(pixels.width() * 1440.0 / (dpi * scale.tppX));
        if (width >= 1) {
            // Taken from the rounded width, so the pixel proportions hold even where tppX and tppY
            // differ.
            const int height = atLeastOne(units::roundHalfEven(double(width) * pixels.height() / pixels.width()));
            return limited(QSize(int(std::min<std::int64_t>(width, 1 << 30)), height), pixels, scale);
        }
    }
    return ForPixels(pixels, scale);
}

QSize ForScan(QSize pixels, double dpi, const units::PixelScale &scale)
{
    if (!usable(pixels, scale))
        return {};
    // Written as a negation so that NaN also falls back to 300.
    if (!(dpi >= 1))
        dpi = 300;
    const std::int64_t width = units::roundHalfEven(pixels.width() * 1440.0 / (dpi * scale.tppX));
    const std::int64_t height = units::roundHalfEven(pixels.height() * 1440.0 / (dpi * scale.tppY));
    if (width < 1 || height < 1)
        return {};
    return limited(QSize(int(std::min<std::int64_t>(width, 1 << 30)), int(std::min<std::int64_t>(height, 1 << 30))),
                   pixels, scale);
}

}  // namespace pending_size

PendingPicture PendingPictureFromScan(const QImage &page, double dpi, const units::PixelScale &scale)
{
    PendingPicture p;
    if (page.isNull())
        return p;
    const QSize size = pending_size::ForScan(page.size(), dpi, scale);
    if (size.isEmpty())
        return p;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    p.picture = rgb.size() == size ? rgb : rgb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.kind = ItemKind::Picture;
    return p;
}

PendingPicture PendingDrawing(const QImage &drawing, double magnification)
{
    PendingPicture p;
    if (drawing.isNull())
        return p;
    p.picture = drawing.convertToFormat(QImage::Format_RGB32);
    p.magnification = magnification;
    p.kind = ItemKind::Freehand;
    p.key = qRgb(255, 255, 255);
    return p;
}
