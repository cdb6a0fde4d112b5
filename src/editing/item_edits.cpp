/*
 * Changes rows of the item table and keeps the undo record, modified flag and canvas damage in
 * step. Drawing a shape takes two calls: AppendShapeRow adds a bare row without an undo record,
 * then FinishShape completes and records it, or DropShapeRow removes it. The other edits are
 * complete in one call. The undo record has room for one row, so each recorded edit replaces the
 * item kept before it. A row index outside the table changes nothing.
 */
#include "item_edits.h"

#include "item_kind.h"
#include "prompts.h"
#include "shape_styles.h"
#include "workspace.h"

namespace item_edits {

namespace {

bool valid(const Workspace &ws, int row) { return row >= 0 && row < ws.doc.items.count(); }

int rounded(double v) { return int(units::roundHalfEven(v)); }

// The item table counts its rows in 16 bits, as the overlay file does.
int appendOrTell(Workspace &ws, Prompts &prompts)
{
    // A negative index means the table is full; callers must return before they use it as a row.
    const int r = ws.doc.items.append();
    if (r < 0)
        prompts.message(kProgramTitle, ItemLimitText(), Prompts::Icon::Warning);
    return r;
}

// The canvas under row r as it stands.
void damageRow(Workspace &ws, int r)
{
    // Reads the corners the row holds now, so a move calls this before and after setting them, to
    // cover both the old and the new place.
    const ItemTable &t = ws.doc.items;
    ws.damage.itemBox(t.X1(r), t.Y1(r), t.X2(r), t.Y2(r));
}

void setCorners(ItemTable &items, int row, const ItemCorners &c)
{
    items.X1(row) = c.x1;
    items.Y1(row) = c.y1;
    items.X2(row) = c.x2;
    items.Y2(row) = c.y2;
}

// Columns from `columns` on keep what an earlier record left there, so lastOperation has to tell
// how much of the kept row counts.
void keepRow(Workspace &ws, int row, int columns)
{
    ws.undo.itemIndex = row;
    for (int c = 0; c < columns; ++c)
        ws.undo.item[std::size_t(c)] = ws.doc.items.at(row, ItemColumn(c));
}

// Undo of a drawing removes the row again; of a move or resize puts the
// geometry back.
void recordDrawn(Workspace &ws, int row)
{
    keepRow(ws, row, kItemColumns);
    ws.undo.lastOperation = UndoOp::ItemDrawn;
}

void recordGeometry(Workspace &ws, int row)
{
    keepRow(ws, row, colY2 + 1);
    ws.undo.lastOperation = UndoOp::ItemGrabbed;
}

}  // namespace

QString ItemLimitText()
{
    return QStringLiteral("図形の数が上限（%1個）に達しました。\nこれ以上図形を追加できません。")
        .arg(ItemTable::kMaxRows);
}

ItemCorners CornersOf(const Workspace &ws, int row)
{
    // A bad row gives all-zero corners, which a real item could also have; a caller that must tell
    // them apart checks the row itself, as SelectTool::finishMove does.
    if (!valid(ws, row))
        return {};
    const ItemTable &t = ws.doc.items;
    return {t.X1(row), t.Y1(row), t.X2(row), t.Y2(row)};
}

int AppendShapeRow(Workspace &ws, Prompts &prompts, int kind, double xTw, double yTw)
{
    const int r = appendOrTell(ws, prompts);
    if (r < 0)
        return r;
    ItemTable &t = ws.doc.items;
    t.Kind(r) = kind;
    // Both corners start at the press, so the row is a box of no size until FinishShape.
    t.X1(r) = t.X2(r) = rounded(xTw);
    t.Y1(r) = t.Y2(r) = rounded(yTw);
    ws.doc.modified = true;
    return r;
}

void FinishShape(Workspace &ws, int row, const ItemCorners &corners, const ShapeStyle &style, bool correctionPen)
{
    if (!valid(ws, row))
        return;
    ItemTable &t = ws.doc.items;
    setCorners(t, row, corners);
    t.PenWidth(row) = style.width;
    t.StyleOrSlot(row) = style.lineKind;
    t.ColorOrKey(row) = style.colorIndex;
    // The kind is read before the correction pen replaces it. The pen's own settings come last,
    // and of the chosen style only the width survives them.
    const int kind = t.Kind(row);
    if (kind >= int(ItemKind::HorizontalHatch) && kind <= int(ItemKind::FilledBox))
        t.StyleOrSlot(row) = 0;
    if (correctionPen) {
        t.Kind(row) = int(ItemKind::FilledBox);
        t.StyleOrSlot(row) = 0;
        t.ColorOrKey(row) = kWhiteColorIndex;
    }
    // Recorded after the last column is set, so the undo record holds the finished row.
    recordDrawn(ws, row);
    ws.doc.modified = true;
    // Wide pens and hatches reach past the box's margin.
    ws.damage.page();
}

void DropShapeRow(Workspace &ws, int row)
{
    if (!valid(ws, row))
        return;
    // Must come before the removal: afterwards the index names the next row, or none.
    damageRow(ws, row);
    ws.doc.items.remove(row);
    ws.doc.modified = true;
}

int PlaceCheckMark(Workspace &ws, Prompts &prompts, double xTw, double yTw)
{
    const int r = appendOrTell(ws, prompts);
    if (r < 0)
        return r;
    ItemTable &t = ws.doc.items;
    t.Kind(r) = int(ItemKind::CheckMark);
    // A press at (1000, 1000) gives the box (940, 820) to (1180, 1045).
    setCorners(t, r, {rounded(xTw - 60), rounded(yTw - 180), rounded(xTw + 180), rounded(yTw + 45)});
    t.PenWidth(r) = 4;
    t.StyleOrSlot(r) = 0;
    t.ColorOrKey(r) = 255;
    t.KeyGreen(r) = 255;
    t.KeyBlue(r) = 255;
    recordDrawn(ws, r);
    ws.doc.modified = true;
    damageRow(ws, r);
    return r;
}

void MoveItem(Workspace &ws, int row, const ItemCorners &corners)
{
    if (!valid(ws, row))
        return;
    // Recorded before the corners change, since Undo needs the old ones.
    recordGeometry(ws, row);
    damageRow(ws, row);
    setCorners(ws.doc.items, row, corners);
    damageRow(ws, row);
    ws.doc.modified = true;
}

int CopyItem(Workspace &ws, Prompts &prompts, int row, const ItemCorners &corners)
{
    if (!valid(ws, row))
        return -1;
    const int r = appendOrTell(ws, prompts);
    if (r < 0)
        return r;
    ItemTable &t = ws.doc.items;
    // Takes over every column, kind and style included; only the corners are then replaced.
    for (int c = 0; c < kItemColumns; ++c)
        t.at(r, ItemColumn(c)) = t.at(row, ItemColumn(c));
    setCorners(t, r, corners);
    recordDrawn(ws, r);
    ws.doc.modified = true;
    damageRow(ws, r);
    return r;
}

void EraseItem(Workspace &ws, int row)
{
    if (!valid(ws, row))
        return;
    // The whole row is kept, not just its geometry, because after the removal the undo record is
    // what still holds it.
    keepRow(ws, row, kItemColumns);
    ws.undo.lastOperation = UndoOp::ItemErased;
    damageRow(ws, row);
    ws.doc.items.remove(row);
    ws.doc.modified = true;
}

void ResizeItem(Workspace &ws, int row, double factor)
{
    if (!valid(ws, row))
        return;
    recordGeometry(ws, row);
    damageRow(ws, row);
    ItemTable &t = ws.doc.items;
    // Width and height keep their sign, so the first corner stays fixed whichever way the item was
    // drawn: X1 = 900, X2 = 300 and factor 0.5 give X2 = 600.
    const double widthTw = t.X2(row) - t.X1(row);
    const double heightTw = t.Y2(row) - t.Y1(row);
    t.X2(row) = rounded(t.X1(row) + factor * widthTw);
    t.Y2(row) = rounded(t.Y1(row) + factor * heightTw);
    damageRow(ws, row);
    ws.doc.modified = true;
}

}  // namespace item_edits
