/*
 * Converts between stored twips and millimetres in tenths, and moves a text box or item to typed
 * values. A target found by TargetAt is read with PlacementOf and later handed to ApplyPlacement,
 * which checks it again and passes the change to the text box or item edits. Nothing is written to
 * the document here directly.
 */
#include "placement_edits.h"

#include "hit_test.h"
#include "item_edits.h"
#include "text_box_edits.h"
#include "text_render.h"
#include "workspace.h"

#include <cmath>

namespace placement_edits {

namespace {

double tenths(double mm) { return std::round(mm * 10) / 10; }
double mmOf(double tw) { return tenths(tw / units::kTwipsPerMm); }
// Rounded to a tenth first, so 10.04 mm counts as 10.0 and gives 567 twips.
int twOf(double mm) { return int(units::roundHalfEven(tenths(mm) * units::kTwipsPerMm)); }

// Checks the range alone. A target is just a kind and an index, so after an erase the same index
// can name a different thing.
bool exists(const Workspace &ws, const PlacementTarget &t)
{
    const int n = t.kind == PlacementTarget::Kind::TextBox ? int(ws.doc.textBoxes.size()) : ws.doc.items.count();
    return t.index >= 0 && t.index < n;
}

}  // namespace

std::optional<PlacementTarget> TargetAt(const Workspace &ws, double xTw, double yTw)
{
    // Text boxes come first, as under the erase tool, so a box hides an item beneath it.
    if (const int box = TextBoxAt(ws.doc, ws.data, ws.scale, xTw, yTw); box >= 0)
        return PlacementTarget{PlacementTarget::Kind::TextBox, box};
    if (const int row = ItemAt(ws.doc, xTw, yTw); row >= 0)
        return PlacementTarget{PlacementTarget::Kind::Item, row};
    return std::nullopt;
}

bool SizeTypable(const PlacementTarget &target) { return target.kind == PlacementTarget::Kind::Item; }

PlacementMm PlacementOf(const Workspace &ws, const PlacementTarget &target)
{
    if (!exists(ws, target))
        return {};
    if (target.kind == PlacementTarget::Kind::TextBox) {
        const TextBox &box = ws.doc.textBoxes.at(target.index);
        // Measured from the box as stored, without the record's fields that TargetAt fills in.
        const QSize size = TextBoxSizeTw(box, ws.scale);
        return {mmOf(box.leftTw), mmOf(box.topTw), mmOf(size.width()), mmOf(size.height())};
    }
    const QRectF r = item_edits::CornersOf(ws, target.index).rectTw();
    return {mmOf(r.left()), mmOf(r.top()), mmOf(r.width()), mmOf(r.height())};
}

bool ApplyPlacement(Workspace &ws, const ToolHost &host, const PlacementTarget &target, const PlacementMm &mm)
{
    // Compared in tenths, because the conversion does not round-trip: 100 twips shows as 1.8 mm,
    // which converts back to 102. Without this test, accepting unchanged values would shift the
    // target and write an undo record.
    if (!exists(ws, target) || PlacementOf(ws, target) == PlacementMm{tenths(mm.left), tenths(mm.top),
                                                                      tenths(mm.width), tenths(mm.height)})
        return false;
    if (target.kind == PlacementTarget::Kind::TextBox) {
        // The typed width and height are ignored for a text box.
        text_box_edits::MoveText(ws, host, target.index, twOf(mm.left), twOf(mm.top));
        return true;
    }
    const ItemCorners was = item_edits::CornersOf(ws, target.index);
    // Each far edge is converted from the sum, not by adding converted parts: left 0.1 and width
    // 0.1 give 6 and 11 twips, where 6 + 6 would make 12. A negative size counts as 0.
    const int left = twOf(mm.left), top = twOf(mm.top);
    // The far edges land on their own typed millimetre as well.
    const int right = twOf(mm.left + std::max(0.0, mm.width)), bottom = twOf(mm.top + std::max(0.0, mm.height));
    ItemCorners to;
    // The first corner stays the one the drawing began at.
    std::tie(to.x1, to.x2) = was.x1 <= was.x2 ? std::pair(left, right) : std::pair(right, left);
    // Each axis is decided by itself: a line drawn from bottom left to top right has x1 < x2 but
    // y1 > y2, so its first corner becomes (left, bottom).
    std::tie(to.y1, to.y2) = was.y1 <= was.y2 ? std::pair(top, bottom) : std::pair(bottom, top);
    item_edits::MoveItem(ws, target.index, to);
    return true;
}

}  // namespace placement_edits
