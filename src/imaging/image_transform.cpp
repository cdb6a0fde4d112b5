/*
 * Turns, rotates, scales and copies QImages, giving new pictures or drawing into a target. Rotate
 * hands right angles to Turn, which needs no resampling, and paints other angles onto a white
 * canvas sized by RotatedSize. DrawStretched relies on Stretch for its smooth case. Results
 * painted onto a fresh image need their resolution copied explicitly.
 */
#include "image_transform.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace imaging {
namespace {

// The remainder keeps the sign in C++, so -90 stays -90 and is lifted to 270; 450 becomes 90.
int normalisedQuarter(int degrees)
{
    int d = degrees % 360;
    if (d < 0)
        d += 360;
    return d;
}

void copyResolution(const QImage &from, QImage &to, bool swap)
{
    to.setDotsPerMeterX(swap ? from.dotsPerMeterY() : from.dotsPerMeterX());
    to.setDotsPerMeterY(swap ? from.dotsPerMeterX() : from.dotsPerMeterY());
}

}  // namespace

QImage Turn(const QImage &image, int degrees)
{
    const int d = normalisedQuarter(degrees);
    if (image.isNull() || (d != 90 && d != 180 && d != 270))
        return image;
    // QTransform turns clockwise on a y-down image; the page turns the other way.
    QImage out = image.transformed(QTransform().rotate(360 - d));
    // A quarter turn exchanges the axes, so their densities swap too; a half turn keeps them.
    copyResolution(image, out, d != 180);
    return out;
}

QSize RotatedSize(QSize size, int hundredths)
{
    const double a = hundredths / 100.0 * M_PI / 180.0;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // A hair below a whole number is that number (cos 90 degrees is not exactly 0).
    const auto whole = [](double v) { return std::max(1, int(std::ceil(v - 1e-6))); };
    // The bounding box of the turned rectangle: 100 x 50 at 30 degrees gives 111.6 x 93.3, rounded
    // up to 112 x 94 so that no edge is cut.
    return {whole(size.width() * c + size.height() * s), whole(size.width() * s + size.height() * c)};
}

QImage Rotate(const QImage &image, int hundredths, bool smooth)
{
    if (image.isNull())
        return {};
    if (hundredths % 9000 == 0) {
        QImage turned = Turn(image, hundredths / 100);
        // Keeps the promise of a 24-bit result on this path too: other formats are painted onto
        // white.
        if (turned.format() != QImage::Format_RGB32 || turned.hasAlphaChannel()) {
            QImage flat(turned.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, turned);
            p.end();
            copyResolution(turned, flat, false);
            return flat;
        }
        return turned;
    }
    const QSize size = RotatedSize(image.size(), hundredths);
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    copyResolution(image, out, false);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // The painter applies the last transform first: the image is drawn centred on the origin,
    // turned, then moved to the canvas centre. The angle is negated because QPainter turns
    // clockwise.
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(-hundredths / 100.0);
    p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    return out;
}

QImage Stretch(const QImage &image, QSize size, bool smooth)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

void DrawStretched(QPainter &painter, const QRect &target, const QImage &source, const QRect &sourceRect, bool smooth)
{
    if (source.isNull() || target.isEmpty())
        return;
    // A null rectangle means the whole source; a part reaching beyond the source is clipped to it.
    const QRect from = sourceRect.isNull() ? source.rect() : sourceRect & source.rect();
    if (from.isEmpty())
        return;
    // The painter belongs to the caller, so its hint is put back at the end.
    const bool old = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Qt's smooth drawing filters bilinearly, which aliases when shrinking;
    // the area-averaging scale keeps thin lines of a scanned form.
    if (smooth)
        painter.drawImage(target.topLeft(),
                          Stretch(from == source.rect() ? source : source.copy(from), target.size(), true));
    else
        painter.drawImage(target, source, from);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, old);
}

void CopyUnscaled(QImage &target, QPoint at, const QImage &source, const QRect &sourceRect)
{
    if (target.isNull() || source.isNull())
        return;
    QPainter p(&target);
    // Source mode overwrites the target's pixels, alpha included; the default mode would blend
    // transparent ones with what was there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, source, sourceRect.isNull() ? source.rect() : sourceRect);
}

QImage CaptureArea(const QImage &surface, const QRect &areaPx, int bitsPerPixel)
{
    if (areaPx.isEmpty())
        return {};
    QImage out(areaPx.size(), QImage::Format_RGB32);
    // White shows wherever the surface does not cover the area, and everywhere when it is null.
    out.fill(Qt::white);
    if (!surface.isNull()) {
        QPainter p(&out);
        p.drawImage(QPoint(0, 0), surface, areaPx);
        p.end();
        copyResolution(surface, out, false);
    }
    return bitsPerPixel == 8 ? out.convertToFormat(QImage::Format_Grayscale8) : out;
}

}  // namespace imaging
