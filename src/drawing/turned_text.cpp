/*
 * Works out where a turned text box lies and paints its turned picture. PlaceTurnedText measures
 * the upright box in pixels, takes the turned size from the imaging layer, and derives the text's
 * corner and the picture's place in twips from both. RenderRotatedText uses that placement to size
 * the image, draw the text and report where it goes.
 */
#include "turned_text.h"

#include "text_render.h"

#include "image_transform.h"

#include <QPainter>
#include <cmath>

QSize RotatedSizePx(QSize sizePx, int angle)
{
    // Angles above 180 turn the other way, as the rotation routine takes them.
    const int signedAngle = angle > 180 ? angle - 360 : angle;
    return imaging::RotatedSize(sizePx, signedAngle * 100);
}

// The text's corner touches a different picture edge in each quarter turn: left up to 90 degrees,
// bottom up to 180, right up to 270, then top. For w = 1000 at 30 degrees it lies about 500 twips
// down the left edge.
QPointF RotationOriginTw(int angle, double w, double h, double wr, double hr)
{
    const double a = angle;
    if (angle <= 90)
        return {0, w * std::sin(LayoutRadians(a))};
    if (angle <= 180)
        return {w * std::cos(LayoutRadians(180 - a)), hr};
    if (angle <= 270)
        return {wr, h * std::cos(LayoutRadians(a - 180))};
    return {h * std::cos(LayoutRadians(a - 270)), 0};
}

QPointF RotatedPictureTopLeftTw(int angle, double left, double top, double w, double h, double wr, double hr)
{
    const double a = angle;
    if (angle <= 90)
        return {left, top - w * std::cos(LayoutRadians(90 - a))};
    if (angle <= 180)
        return {left - w * std::cos(LayoutRadians(180 - a)), top - hr};
    // With 3.14 for pi, cos(a + 180) is not quite cos(a - 180): for h = 1000 and a = 225 they give
    // about 710 and 707, so rewriting the angle moves the picture.
    if (angle <= 270)
        return {left - wr, top - h * std::cos(LayoutRadians(a + 180))};
    return {left - h * std::sin(LayoutRadians(-a)), top};
}

TurnedPlacement PlaceTurnedText(const TextBox &box, int angle, const units::PixelScale &scale)
{
    const QSize boxPx = TextBoxSizePx(box, scale);
    const double w = boxPx.width() * scale.tppX, h = boxPx.height() * scale.tppY;
    TurnedPlacement p;
    p.pictureSizePx = RotatedSizePx(boxPx, angle);
    const double wr = p.pictureSizePx.width() * scale.tppX, hr = p.pictureSizePx.height() * scale.tppY;
    const QPointF origin = RotationOriginTw(angle, w, h, wr, hr);
    p.originXTw = int(units::roundHalfEven(origin.x()));
    p.originYTw = int(units::roundHalfEven(origin.y()));
    const QPointF at = RotatedPictureTopLeftTw(angle, box.leftTw, box.topTw, w, h, wr, hr);
    p.pictureLeftTw = int(units::roundHalfEven(at.x()));
    p.pictureTopTw = int(units::roundHalfEven(at.y()));
    return p;
}

RotatedText RenderRotatedText(const TextBox &box, int angle, const units::PixelScale &scale,
                              const QColor &background)
{
    // The angle argument decides; box.rotationAngle is not read here.
    const TurnedPlacement at = PlaceTurnedText(box, angle, scale);
    RotatedText out;
    out.image = QImage(at.pictureSizePx, background.alpha() == 255 ? QImage::Format_RGB32
                                                                   : QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill must come before the text.
    out.image.fill(background);
    {
        QPainter p(&out.image);
        DrawRotatedText(p, SurfaceScale::screenOf(scale), at.originXTw, at.originYTw, box.fontName,
                        int(units::roundHalfEven(box.fontSize)), box.bold, box.italic, box.strikethru,
                        box.underline, box.foreColor, box.caption, angle);
    }
    out.leftTw = at.pictureLeftTw;
    out.topTw = at.pictureTopTw;
    return out;
}
