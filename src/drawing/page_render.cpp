#include "page_render.h"

#include <QPainter>

PageTarget PageTarget::canvas(const units::PixelScale &scale, const QImage &form, QSize pageTw)
{
    PageTarget t;
    t.scale = SurfaceScale::screenOf(scale);
    t.formPicture = form;
    t.formRectTw = QRectF(0, 0, pageTw.width(), pageTw.height());
    return t;
}

QVector<int> ItemPaintOrder(const ItemTable &items, PaintOrder order)
{
    QVector<int> rows;
    rows.reserve(items.count());
    if (order == PaintOrder::WhiteFirst) {
        for (int r = 0; r < items.count(); ++r)
            if (items.ColorOrKey(r) == 15)
                rows.append(r);
    }
    for (int r = 0; r < items.count(); ++r)
        if (order == PaintOrder::Table || items.ColorOrKey(r) != 15)
            rows.append(r);
    return rows;
}

namespace {

// A page rectangle in device units, each edge rounded to whole units, so
// that a picture fills exactly the pixels the canvas gives it.
QRect deviceRect(const PageTarget &t, const QRectF &rectTw)
{
    const SurfaceScale &s = t.scale;
    const double x = s.unitsX(rectTw.x() - t.originTw.x());
    const double y = s.unitsY(rectTw.y() - t.originTw.y());
    return QRect(int(x), int(y), int(s.unitsX(rectTw.width())), int(s.unitsY(rectTw.height())));
}

}  // namespace

void RenderPage(QPainter &painter, const Document &doc, const PageTarget &target)
{
    const SurfaceScale &s = target.scale;
    painter.save();
    if (target.fillWhite)
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height())),
                         Qt::white);
    if (!target.formPicture.isNull() && !target.formRectTw.isEmpty()) {
        const QRect to = deviceRect(target, target.formRectTw);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, to.size() != target.formPicture.size());
        painter.drawImage(to, target.formPicture);
    }

    // Graphic items come here, in ItemPaintOrder, once they are drawn.

    if (target.texts == TextBoxes::All) {
        // Text positions are page twips; the origin moves by whole device units.
        painter.translate(-s.unitsX(target.originTw.x()), -s.unitsY(target.originTw.y()));
        for (const TextBox &box : doc.textBoxes)
            if (!box.caption.isEmpty())
                DrawTextBox(painter, s, box);
    }
    painter.restore();
}
