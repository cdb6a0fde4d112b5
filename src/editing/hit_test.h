// What lies under a point of the page, found from the model.
#pragma once

#include "units.h"

#include <QRect>

class DataAttachment;
struct Document;
struct TextBox;

// The rectangle a text box covers on the canvas, in page twips: its label,
// or its turned picture.
QRect TextBoxRectTw(const TextBox &box, const units::PixelScale &scale);

// The topmost text box at (xTw, yTw), or -1. Later boxes lie over earlier
// ones; the empty box of an entry in progress is never hit.
int TextBoxAt(const Document &doc, const units::PixelScale &scale, double xTw, double yTw);
// The same with the boxes as the canvas draws them: the fields filled in
// from the record shown, which may make a box larger or smaller.
int TextBoxAt(const Document &doc, const DataAttachment &shown, const units::PixelScale &scale, double xTw,
              double yTw);

// The graphic item at (xTw, yTw), or -1. Later rows lie over earlier ones.
// A point counts up to about 100 twips outside a thin line or a flat box:
// along each axis the product of its distances to the two edges may be as
// low as -10000 twips².
int ItemAt(const Document &doc, double xTw, double yTw);
