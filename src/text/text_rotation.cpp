/*
 * Renders a text box turned by an angle into a picture and puts it on the page in place of the
 * box's label. RotateText3 drives the work: it has RenderRotatedText size and paint a white
 * picture, sends that through a GIF work file to make the white transparent, and hands the result
 * to the view. The geometry is worked out in twips from a box first rounded to whole pixels, so
 * the picture and its offsets fit each other.
 */
#include "text_rotation.h"

#include "text_box_views.h"
#include "text_layout.h"

#include "gif_file.h"
#include "image_transform.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

QSize RotatedSizePx(QSize sizePx, int angle)
{
    // Angles above 180 turn the other way, as the rotation routine takes them.
    const int signedAngle = angle > 180 ? angle - 360 : angle;
    // 270 becomes -90 and goes on as -9000, while 180 itself stays positive.
    return imaging::RotatedSize(sizePx, signedAngle * 100);
}

QPointF RotationOriginTw(int angle, double w, double h, double wr, double hr)
{
    // For 90 degrees the corner lies at (0, w), the bottom left of the picture; for 180 at (w,
    // hr).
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
    // Each branch is (left, top) less the point RotationOriginTw gives for the same angle, only
    // written with other sines and cosines, so the two functions must change together.
    const double a = angle;
    if (angle <= 90)
        return {left, top - w * std::cos(LayoutRadians(90 - a))};
    if (angle <= 180)
        return {left - w * std::cos(LayoutRadians(180 - a)), top - hr};
    if (angle <= 270)
        return {left - wr, top - h * std::cos(LayoutRadians(a + 180))};
    return {left - h * std::sin(LayoutRadians(-a)), top};
}

RotatedText RenderRotatedText(const TextBox &box, int angle, const units::PixelScale &scale)
{
    const QSize boxPx = TextBoxSizePx(box, scale);
    const double w = boxPx.width() * scale.tppX, h = boxPx.height() * scale.tppY;
    const QSize turnedPx = RotatedSizePx(boxPx, angle);
    const double wr = turnedPx.width() * scale.tppX, hr = turnedPx.height() * scale.tppY;

    RotatedText out;
    out.image = QImage(turnedPx, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and this white is also what RotateText3 later makes
    // transparent.
    out.image.fill(Qt::white);
    const QPointF origin = RotationOriginTw(angle, w, h, wr, hr);
    {
        QPainter p(&out.image);
        DrawRotatedText(p, scale, double(units::roundHalfEven(origin.x())), double(units::roundHalfEven(origin.y())),
                        box.fontName, int(units::roundHalfEven(box.fontSize)), box.bold, box.italic,
                        box.strikethru, box.underline, box.foreColor, box.caption, angle);
    }
    const QPointF at = RotatedPictureTopLeftTw(angle, box.leftTw, box.topTw, w, h, wr, hr);
    out.leftTw = int(units::roundHalfEven(at.x()));
    out.topTw = int(units::roundHalfEven(at.y()));
    return out;
}

bool RotateText3(Workspace &ws, TextBoxViews &views, int index, int angle)
{
    if (index < 0 || index >= ws.doc.textBoxes.size())
        return false;
    if (TextLabelView *label = views.label(index))
        label->hide();
    const RotatedText r = RenderRotatedText(ws.doc.textBoxes.at(index), angle, ws.scale);

    // The name is appended as it stands, so tempDir must end with a separator.
    const QString path = ws.tempDir + QStringLiteral("TMP.gif");
    QImage shown;
    const bool fromFile = !ws.tempDir.isEmpty()
                          && imaging::SaveGifWithTransparentColour(path, r.image, qRgb(255, 255, 255))
                          && shown.load(path, "GIF");
    if (!fromFile) {
        // No work file: the same picture, made transparent in memory.
        shown = r.image.convertToFormat(QImage::Format_ARGB32);
        // Only exact white is cleared, so blended pixels at the edges of the letters stay opaque.
        for (int y = 0; y < shown.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if ((row[x] & 0xffffffu) == 0xffffffu)
                    row[x] = 0;
        }
    }
    // Runs on both paths, so a result of false still leaves the turned picture in place.
    views.setPicture(index, QPixmap::fromImage(shown), r.leftTw, r.topTw);
    return fromFile;
}

void LoadRotate(Workspace &ws, TextBoxViews &views)
{
    const int i = ws.textUnderEdit;
    if (i < 0 || i >= ws.doc.textBoxes.size())
        return;
    if (ws.doc.textBoxes.at(i).rotationAngle == 0)
        views.ensurePicture(i)->show();
}
