// The one page renderer: the canvas, a page bitmap, the printer and the
// preview all draw the page through RenderPage, each with its own target.
#pragma once

#include "document.h"
#include "text_render.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QVector>

class QPainter;

// The order the graphic items are painted in.
enum class PaintOrder {
    Table,       // row after row
    WhiteFirst,  // rows whose ColorOrKey is 15 (white areas) first, then the others
};

// Which text boxes a rendering draws.
enum class TextBoxes { All, None };

struct PageTarget {
    // Twips per device unit, and the screen scale text is laid out at.
    SurfaceScale scale;
    // The page twips that land on device (0, 0): the printer's hardware
    // offset less the print shift, or a region's top-left corner.
    QPointF originTw{0, 0};
    // Page white under everything (screen and bitmaps; not on paper).
    bool fillWhite = true;
    // The form picture, stretched over formRectTw; null draws none.
    QImage formPicture;
    QRectF formRectTw;
    bool drawItems = true;
    TextBoxes texts = TextBoxes::All;
    PaintOrder order = PaintOrder::WhiteFirst;
    // Hatches: lines this many twips apart (the preview spreads them four
    // times as far), straight ones this many dots wide.
    double hatchStepTw = 60;
    int straightHatchDots = 1;

    // The canvas at the screen's scale: the form picture covers the page.
    static PageTarget canvas(const units::PixelScale &scale, const QImage &form, QSize pageTw);
};

// Rows of the item table in the order a target paints them. White first
// takes the white shapes (correction areas) only: a mask index or a key
// colour that happens to be 15 is no white area.
QVector<int> ItemPaintOrder(const ItemTable &items, PaintOrder order);

// Draws the page onto the painter's device: page white, the form picture,
// the graphic items in paint order, then the text boxes. Only what falls in
// the painter's clip is touched.
void RenderPage(QPainter &painter, const Document &doc, const PageTarget &target);
