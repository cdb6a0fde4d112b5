// Turned text boxes: the text is rendered into a picture with a transparent
// white background and shown in place of the label, turned counter-clockwise
// about the box's top-left corner.
#pragma once

#include "workspace.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

class TextBoxViews;

// Size of a w x h pixel picture turned by angle degrees (0..359): the
// bounding box the imaging layer's rotation gives.
QSize RotatedSizePx(QSize sizePx, int angle);

// Where the text's top-left corner lies on the turned picture, in twips from
// the picture's top-left; w, h: the upright box, wr, hr: the turned picture.
QPointF RotationOriginTw(int angle, double w, double h, double wr, double hr);
// Top-left of the turned picture on the page, so that the text's corner lands on (left, top).
QPointF RotatedPictureTopLeftTw(int angle, double left, double top, double w, double h, double wr, double hr);

struct RotatedText {
    QImage image;      // white background, text drawn at the angle
    int leftTw = 0;    // where the picture goes on the page
    int topTw = 0;
};
// Renders box at angle (1..359) as RotateText3 shows it.
RotatedText RenderRotatedText(const TextBox &box, int angle, const units::PixelScale &scale);

// Renders text box index at angle into its picture widget (which the caller
// has made exist) through the work file "TMP.gif" of the temporary folder,
// hides its label and places the picture. The caller stores the angle.
// False when the work file failed; the picture is then made in memory.
bool RotateText3(Workspace &ws, TextBoxViews &views, int index, int angle);

// Makes sure the text under edit has a visible picture widget before it is turned.
void LoadRotate(Workspace &ws, TextBoxViews &views);
