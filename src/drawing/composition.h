// The canvas raster, composed from the model: the form picture, the graphic
// items and, when text is baked, the text boxes. It is always recomposed,
// whole or one rectangle at a time, never painted over old pixels.
#pragma once

#include "page_render.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

// The whole page at the target's scale, sizePx pixels large.
QImage ComposeCanvas(const Document &doc, const PageTarget &target, QSize sizePx);

// Whether the target would paint nothing but white: no form picture and
// nothing of the document it draws.
bool PageIsBlank(const Document &doc, const PageTarget &target);

// Recomposes the pixels of one page rectangle (twips, corners in any order)
// in place; pixels outside it are not touched.
void RecomposeCanvasRect(QImage &raster, const Document &doc, const PageTarget &target, const QRectF &rectTw);

// The pixels a page rectangle covers: left and top, width and height each
// divided by the twips per pixel and rounded (halves to even).
QRect CanvasPixelRect(const QRectF &rectTw, const units::PixelScale &scale);

// The canvas rectangle under a graphic item's box: the two corners in any
// order with a margin of 60 twips on every side for the pen and its edge.
QRectF ItemRepaintRectTw(double x1, double y1, double x2, double y2);
