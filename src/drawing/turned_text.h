// Turned text boxes: where the bounding box of a box turned counter-clockwise
// about its top-left corner lies, and the turned picture the canvas shows in
// place of the box's label.
#pragma once

#include "document.h"
#include "units.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

// Size of a w x h pixel picture turned by angle degrees (0..359): the
// bounding box the imaging layer's rotation gives.
QSize RotatedSizePx(QSize sizePx, int angle);

// Where the text's top-left corner lies on the turned picture, in twips from
// the picture's top-left; w, h: the upright box, wr, hr: the turned picture.
QPointF RotationOriginTw(int angle, double w, double h, double wr, double hr);
// Top-left of the turned picture on the page, so that the text's corner lands on (left, top).
QPointF RotatedPictureTopLeftTw(int angle, double left, double top, double w, double h, double wr, double hr);

// A turned box laid out at the screen's scale: the picture's place on the
// page and the text's corner on the picture, each in whole twips.
struct TurnedPlacement {
    QSize pictureSizePx;
    int pictureLeftTw = 0;
    int pictureTopTw = 0;
    int originXTw = 0;
    int originYTw = 0;
};
TurnedPlacement PlaceTurnedText(const TextBox &box, int angle, const units::PixelScale &scale);

struct RotatedText {
    QImage image;      // the text drawn at the angle on the background colour
    int leftTw = 0;    // where the picture goes on the page
    int topTw = 0;
};
// Renders box at angle (1..359) into its turned picture. A transparent
// background gives the picture the live canvas shows; white gives the
// picture of the work file, whose white is made transparent.
RotatedText RenderRotatedText(const TextBox &box, int angle, const units::PixelScale &scale,
                              const QColor &background = Qt::white);
