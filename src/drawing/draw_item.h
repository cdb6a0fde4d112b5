// DrawItem: the one routine that draws a row of the item table, shapes and
// pictures alike, onto any surface: the canvas, a page bitmap, the printer
// or the preview, each described by its PageTarget.
#pragma once

#include "page_render.h"

#include <QImage>

class QPainter;

// Draws row `row` of doc's item table through the target's transform.
// Drawing follows the pixel rules of the canvas: no antialiasing, end
// points drawn, rectangle corners inclusive. A row that cannot be drawn
// (an unknown kind, a colour or picture index out of range, a size no page
// has) draws nothing; only the part inside the painter's clip is worked on.
void DrawItem(QPainter &painter, const Document &doc, int row, const PageTarget &target);

// The picture with every pixel of the key colour (RGB) made transparent.
QImage KeyedPicture(const QImage &picture, QRgb key);
// A masked picture ready to be composited (premultiplied ARGB). The picture
// is stored whitened where it is transparent, P' = a P + (1 - a) 255, with
// the mask's grey levels as a (255 opaque); taking the white back out gives
// a P, so drawing lays exactly a P + (1 - a) F over the form F. Where the
// mask is 0 or 255 this is the plain masked copy.
QImage MaskedPicture(const QImage &picture, const QImage &mask);
