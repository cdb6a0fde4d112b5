/*
 * Finds what a page point hits by walking the boxes or item rows from last to first and stopping
 * at the first match. Text boxes are tested against their canvas rectangle, which follows the
 * pixel scale, while items are tested on their stored corners alone.
 */
#include "hit_test.h"

#include "data_attachment.h"
#include "document.h"
#include "text_render.h"
#include "turned_text.h"

QRect TextBoxRectTw(const TextBox &box, const units::PixelScale &scale)
{
    if (box.rotationAngle == 0) {
        const QSize size = TextBoxSizeTw(box, scale);
        // Where the label stands: its corner on whole pixels.
        return QRect(scale.pxFromTwX(box.leftTw) * scale.tppX, scale.pxFromTwY(box.topTw) * scale.tppY,
                     size.width(), size.height());
    }
    const TurnedPlacement at = PlaceTurnedText(box, box.rotationAngle, scale);
    return QRect(scale.pxFromTwX(at.pictureLeftTw) * scale.tppX, scale.pxFromTwY(at.pictureTopTw) * scale.tppY,
                 at.pictureSizePx.width() * scale.tppX, at.pictureSizePx.height() * scale.tppY);
}

namespace {

template <typename Shown>
int topmostBoxAt(const Document &doc, const units::PixelScale &scale, double xTw, double yTw, Shown shown)
{
    for (int i = int(doc.textBoxes.size()) - 1; i >= 0; --i) {
        const TextBox &box = shown(doc.textBoxes.at(i));
        // Tested after the record is filled in, so a box whose filled caption is empty is passed
        // over too.
        if (box.caption.isEmpty())
            continue;
        const QRect r = TextBoxRectTw(box, scale);
        // Right and bottom edges are exclusive; QRect::right() would be one twip short of left +
        // width.
        if (xTw >= r.left() && xTw < r.left() + r.width() && yTw >= r.top() && yTw < r.top() + r.height())
            return i;
    }
    return -1;
}

}  // namespace

int TextBoxAt(const Document &doc, const units::PixelScale &scale, double xTw, double yTw)
{
    return topmostBoxAt(doc, scale, xTw, yTw, [](const TextBox &box) -> const TextBox & { return box; });
}

int TextBoxAt(const Document &doc, const DataAttachment &shown, const units::PixelScale &scale, double xTw,
              double yTw)
{
    if (!shown.record())
        return TextBoxAt(doc, scale, xTw, yTw);
    // Holds the filled copy that the lambda returns by reference; each box overwrites it, so a
    // result must be used before the next call.
    TextBox filled;
    return topmostBoxAt(doc, scale, xTw, yTw, [&](const TextBox &box) -> const TextBox & {
        filled = TextBoxWithRecord(box, shown);
        return filled;
    });
}

int ItemAt(const Document &doc, double xTw, double yTw)
{
    constexpr double kToleranceTw2 = -10000;
    const ItemTable &t = doc.items;
    for (int r = t.count() - 1; r >= 0; --r) {
        // The products come out the same with the corners swapped, so lines drawn backwards need
        // no sorting. A box 1000 twips tall is still hit 9 twips outside (-9081) but not 10
        // (-10100).
        if ((xTw - t.X1(r)) * (t.X2(r) - xTw) >= kToleranceTw2 && (yTw - t.Y1(r)) * (t.Y2(r) - yTw) >= kToleranceTw2)
            return r;
    }
    return -1;
}
