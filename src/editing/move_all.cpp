#include "move_all.h"

#include "workspace.h"

void MoveEverything(Workspace &ws, int direction)
{
    if (direction < move_all::Up || direction > move_all::Right || !ws.doc.hasOverlayItems())
        return;
    const bool vertical = direction == move_all::Up || direction == move_all::Down;
    const int sign = direction == move_all::Up || direction == move_all::Left ? -1 : 1;

    // A turned box's picture is placed from the box's corner, so moving the
    // box moves its picture by the same whole twips.
    for (TextBox &box : ws.doc.textBoxes) {
        int &at = vertical ? box.topTw : box.leftTw;
        at = units::HalfMmStep(at, sign);
    }
    ItemTable &items = ws.doc.items;
    for (int r = 0; r < items.count(); ++r) {
        const ItemColumn first = vertical ? colY1 : colX1;
        const ItemColumn second = vertical ? colY2 : colX2;
        items.at(r, first) = units::HalfMmStep(items.at(r, first), sign);
        items.at(r, second) = units::HalfMmStep(items.at(r, second), sign);
    }

    // An undo record written before the move would put its one box or item
    // back where it was before the move, out of register with the rest.
    ws.undo.clear();
    ws.doc.modified = true;
    ws.damage.allTextBoxes();
    ws.damage.page();
}
