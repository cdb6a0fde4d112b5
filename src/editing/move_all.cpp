#include "move_all.h"

#include "canvas_repaint.h"
#include "shell.h"
#include "workspace.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void step(std::int32_t &valueTw, int sign)
{
    const double moved = std::floor(valueTw + sign * move_all::kStepTw + 0.5);
    if (moved >= std::numeric_limits<std::int32_t>::min() && moved <= std::numeric_limits<std::int32_t>::max())
        valueTw = std::int32_t(moved);
}

}  // namespace

void AllMove(Workspace &ws, Shell &shell, int direction)
{
    if (direction < move_all::Up || direction > move_all::Right || !ws.doc.hasOverlayItems())
        return;
    const bool vertical = direction == move_all::Up || direction == move_all::Down;
    const int sign = direction == move_all::Up || direction == move_all::Left ? -1 : 1;

    // A turned box's picture is placed from the box's corner, so moving the
    // box moves its picture by the same whole twips.
    for (TextBox &box : ws.doc.textBoxes) {
        step(vertical ? box.topTw : box.leftTw, sign);
    }
    ItemTable &items = ws.doc.items;
    for (int r = 0; r < items.count(); ++r) {
        const ItemColumn first = vertical ? colY1 : colX1;
        const ItemColumn second = vertical ? colY2 : colX2;
        step(items.at(r, first), sign);
        step(items.at(r, second), sign);
    }

    // An undo record written before the move would put its one box or item
    // back where it was before the move, out of register with the rest.
    ws.undo.clear();
    ws.doc.modified = true;
    if (!ws.textBaked)
        for (int i = 0; i < ws.doc.textBoxes.size(); ++i)
            shell.TextBoxChanged(i);
    AfterForm(ws, shell);
}
