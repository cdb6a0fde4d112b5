/*
 * Draws the page into the canvas raster, whole or one rectangle at a time, with RenderPage doing
 * the painting in both cases. For a partial repaint, a rectangle in twips is converted to pixels,
 * cut to the raster and set as the clip.
 */
#include "composition.h"

#include <QPainter>
#include <cmath>

QImage ComposeCanvas(const Document &doc, const PageTarget &target, QSize sizePx)
{
    QImage raster(sizePx, QImage::Format_RGB32);  // RenderPage paints every pixel
    QPainter p(&raster);
    RenderPage(p, doc, target);
    return raster;
}

bool PageIsBlank(const Document &doc, const PageTarget &target)
{
    // Judged by content, not by pixels: a single item counts even if it leaves no visible mark.
    return target.fillWhite && target.formPicture.isNull() && (!target.drawItems || doc.items.count() == 0)
           && (target.texts == TextBoxes::None || doc.textBoxes.isEmpty());
}

QRect CanvasPixelRect(const QRectF &rectTw, const units::PixelScale &scale)
{
    const QRectF r = rectTw.normalized();
    // Width is rounded apart from the left edge, so a box keeps its pixel size wherever it stands.
    return QRect(scale.pxFromTwX(r.left()), scale.pxFromTwY(r.top()), scale.pxFromTwX(r.width()),
                 scale.pxFromTwY(r.height()));
}

void RecomposeCanvasRect(QImage &raster, const Document &doc, const PageTarget &target, const QRectF &rectTw)
{
    const QRect px = CanvasPixelRect(rectTw, target.scale.screen).intersected(raster.rect());
    if (px.isEmpty())
        return;
    QPainter p(&raster);
    p.setClipRect(px);
    RenderPage(p, doc, target);
}

QRectF ItemRepaintRectTw(double x1, double y1, double x2, double y2)
{
    // Corners may come in any order; 60 twips are added on each side, 4 pixels at 15 twips each. X
    // from 100 to 40 gives left -20, width 180.
    return QRectF(std::min(x1, x2) - 60, std::min(y1, y2) - 60, std::abs(x1 - x2) + 120, std::abs(y1 - y2) + 120);
}
