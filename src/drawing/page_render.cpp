#include "page_render.h"

#include "draw_item.h"
#include "item_kind.h"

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
    const auto white = [&](int r) { return IsShapeKind(KindOf(items.Kind(r))) && items.ColorOrKey(r) == 15; };
    if (order == PaintOrder::WhiteFirst) {
        for (int r = 0; r < items.count(); ++r)
            if (white(r))
                rows.append(r);
    }
    for (int r = 0; r < items.count(); ++r)
        if (order == PaintOrder::Table || !white(r))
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

// A square about the box's corner that holds it at any angle, without
// measuring its text: no glyph is wider than 1.2 line pitches.
QRectF generousReachTw(const TextBox &box)
{
    const QStringList lines = SplitTextLines(box.caption);
    qsizetype longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    const double pitchTw = (box.fontSize + 1) * units::kTwipsPerPoint;
    const double reach = (double(longest) * 1.2 + double(lines.size())) * pitchTw;
    return QRectF(box.leftTw - reach, box.topTw - reach, 2 * reach, 2 * reach);
}

}  // namespace

void RenderPage(QPainter &painter, const Document &doc, const PageTarget &target)
{
    const SurfaceScale &s = target.scale;
    painter.save();
    // A form picture over the whole device leaves no pixel for the white.
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    const bool formCovers = !target.formPicture.isNull() && !target.formPicture.hasAlphaChannel()
                            && deviceRect(target, target.formRectTw).contains(device);
    if (target.fillWhite && !formCovers)
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height())),
                         Qt::white);
    if (!target.formPicture.isNull() && !target.formRectTw.isEmpty()) {
        const QRect to = deviceRect(target, target.formRectTw);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, to.size() != target.formPicture.size());
        painter.drawImage(to, target.formPicture);
    }

    if (target.drawItems)
        for (int row : ItemPaintOrder(doc.items, target.order))
            DrawItem(painter, doc, row, target);

    if (target.texts == TextBoxes::All) {
        // Only boxes that can reach the clip are laid out: a small repaint
        // stays small however many boxes the page holds.
        QRectF clipTw;
        if (painter.hasClipping()) {
            const QRectF c = painter.clipBoundingRect();
            clipTw = QRectF(c.x() * s.twipsPerUnitX + target.originTw.x(), c.y() * s.twipsPerUnitY + target.originTw.y(),
                            c.width() * s.twipsPerUnitX, c.height() * s.twipsPerUnitY);
        }
        // Text positions are page twips; the origin moves by whole device units.
        painter.translate(-s.unitsX(target.originTw.x()), -s.unitsY(target.originTw.y()));
        for (const TextBox &box : doc.textBoxes)
            if (!box.caption.isEmpty() && (clipTw.isNull() || generousReachTw(box).intersects(clipTw)))
                DrawTextBox(painter, s, box);
    }
    painter.restore();
}
