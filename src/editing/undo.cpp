#include "undo.h"

#include "cursor_numbers.h"
#include "empty_document_rule.h"
#include "command_host.h"
#include "status_line.h"
#include "text_selection.h"
#include "tool_host.h"
#include "tool_switch.h"
#include "workspace.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// What Undo reaches besides the workspace.
struct Hosts {
    ToolHost &tools;
    CommandHost &commands;
    ToolSwitch &toolSwitch;
};

bool validText(const Workspace &ws, int i) { return i >= 0 && i < ws.doc.textBoxes.size(); }
bool validRow(const Workspace &ws, int r) { return r >= 0 && r < ws.doc.items.count(); }

// ---- Status readouts -------------------------------------------------------

void describe(ToolHost &host, const TextBox &box)
{
    StatusLine(host).describeText(box.caption);
    host.ShowPoint(box.leftTw, box.topTw);
}

// The start-point readouts trade places with the captions the record saved.
void swapSavedCaptions(Workspace &ws, ToolHost &host)
{
    StatusLine status(host);
    const QString owner = status.startOwner();
    const QString point = status.startPoint();
    status.setStartOwner(ws.undo.startOwnerCaption);
    status.setStartPoint(ws.undo.startPointCaption);
    ws.undo.startOwnerCaption = owner;
    ws.undo.startPointCaption = point;
}

// ---- Text boxes ------------------------------------------------------------

// Appends a kept box (its angle included) and gives its index.
int appendText(Workspace &ws, const TextBox &box)
{
    ws.doc.textBoxes.append(box);
    ws.damage.allTextBoxes();
    return int(ws.doc.textBoxes.size()) - 1;
}

// The last `count` boxes go. Indices of the selection might point at them,
// so the selection is dropped first.
void removeLastTexts(Workspace &ws, ToolHost &host, int count)
{
    ClearTextSelection(ws, host);
    ws.doc.textBoxes.resize(ws.doc.textBoxes.size() - count);
    ws.damage.allTextBoxes();
}

void swapPlace(TextBox &box, int &leftTw, int &topTw)
{
    std::swap(box.leftTw, leftTw);
    std::swap(box.topTw, topTw);
}

// Caption, style and top: what an edit changes (a bigger font moves the
// top so that the first line stays where it was).
void takeContent(TextBox &box, const TextBox &from)
{
    box.caption = from.caption;
    box.style() = from.style();
    box.topTw = from.topTw;
}

// A layout that was empty has data again.
void dataAgain(CommandHost &commands, bool wasEmpty)
{
    if (wasEmpty)
        commands.EnableDataCommands();
}

// Code 1: the committed box was appended last; it goes again, and the
// readouts show what they showed before it was typed.
void undoNewText(Workspace &ws, Hosts &h)
{
    if (ws.doc.textBoxes.isEmpty())
        return;
    const int k = int(ws.doc.textBoxes.size()) - 1;
    ws.undo.keepText(k, ws.doc.textBoxes.at(k));
    removeLastTexts(ws, h.tools, 1);
    StatusLine status(h.tools);
    status.setStartOwner(ws.undo.startOwnerCaption);
    status.setStartPoint(ws.undo.startPointCaption);
    if (ws.undo.startOwnerCaption.isEmpty())
        status.setStartCaption(QStringLiteral("始点"));
    ws.undo.lastOperation = UndoOp::TextAddedUndone;
}

void redoNewText(Workspace &ws, Hosts &h)
{
    const int k = appendText(ws, ws.undo.text);
    ws.undo.textIndex = k;
    h.commands.EnableDataCommands();
    describe(h.tools, ws.doc.textBoxes.at(k));
    ws.undo.lastOperation = UndoOp::TextAdded;
}

// Codes 2 and 102: the dragged box and the place it had trade places. A
// turned box is placed by its box too; its picture follows.
void swapTextPlace(Workspace &ws, Hosts &h)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    swapPlace(ws.doc.textBoxes[i], ws.undo.text.leftTw, ws.undo.text.topTw);
    ws.damage.textBox(i);
    StatusLine(h.tools).describeBox(ws.doc.textBoxes.at(i));
}

// Code 3 puts the kept content back and keeps the edited one for the redo;
// code 33 is that redo.
void undoEdit(Workspace &ws, Hosts &h)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    TextBox &box = ws.doc.textBoxes[i];
    ws.undo.editedText = box;
    takeContent(box, ws.undo.text);
    ws.damage.textBox(i);
    ws.undo.lastOperation = UndoOp::TextEditedUndone;
}

void redoEdit(Workspace &ws, Hosts &h)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    takeContent(ws.doc.textBoxes[i], ws.undo.editedText);
    ws.damage.textBox(i);
    ws.undo.lastOperation = UndoOp::TextEdited;
}

// Codes 4 and 24: the erased box comes back as the last box, where it was
// and at its angle. After an erase with the erase tool that tool is armed
// again, so the user can go on erasing.
void undoTextErase(Workspace &ws, Hosts &h)
{
    const UndoOp code = ws.undo.lastOperation;
    const bool wasEmpty = !ws.doc.hasOverlayItems();
    appendText(ws, ws.undo.text);
    if (code == UndoOp::TextErased) {
        h.commands.EnableDataCommands();
        h.toolSwitch.select(ToolState::Erase, ToolOrigin::Tool);
    } else {
        dataAgain(h.commands, wasEmpty);
    }
    ws.undo.lastOperation = code == UndoOp::TextErased ? UndoOp::TextErasedUndone : UndoOp::LastTextErasedUndone;
}

void redoTextErase(Workspace &ws, Hosts &h)
{
    if (ws.doc.textBoxes.isEmpty())
        return;
    const UndoOp code = ws.undo.lastOperation;
    ws.undo.text = ws.doc.textBoxes.last();
    removeLastTexts(ws, h.tools, 1);
    if (!ws.doc.hasOverlayItems()) {
        ApplyEmptyDocumentRule(ws, h.commands);
        h.toolSwitch.select(ToolState::Text, ToolOrigin::Tool);
    }
    StatusLine(h.tools).setStartCaption(QStringLiteral("始点"));
    ws.undo.lastOperation = code == UndoOp::TextErasedUndone ? UndoOp::TextErased : UndoOp::LastTextErased;
}

// Code 10: the angle and the kept angle trade places; back at 0 the box is
// shown upright by its label again, its turned picture gone.
void swapAngle(Workspace &ws, Hosts &h)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    std::swap(ws.doc.textBoxes[i].rotationAngle, ws.undo.text.rotationAngle);
    ws.damage.textBox(i);
}

// Code 9: every box of the moved selection and the place it had before the
// move trade places.
void swapGroupPlaces(Workspace &ws, Hosts &h)
{
    int first = -1;
    for (UndoGroupEntry &e : ws.undo.group) {
        if (!validText(ws, e.textIndex))
            continue;
        swapPlace(ws.doc.textBoxes[e.textIndex], e.leftTw, e.topTw);
        ws.damage.textBox(e.textIndex);
        if (first < 0)
            first = e.textIndex;
    }
    if (first >= 0)
        describe(h.tools, ws.doc.textBoxes.at(first));
}

// Code 201: the copies of a selection were appended last; they go again,
// kept as they are for the redo.
void undoGroupCopy(Workspace &ws, Hosts &h)
{
    const int n = int(ws.undo.copies.size());
    const int count = int(ws.doc.textBoxes.size());
    if (n == 0 || n > count)
        return;
    for (int c = 0; c < n; ++c)
        ws.undo.copies[c] = ws.doc.textBoxes.at(count - n + c);
    removeLastTexts(ws, h.tools, n);
    swapSavedCaptions(ws, h.tools);
    ws.undo.lastOperation = UndoOp::SelectionCopiedUndone;
}

void redoGroupCopy(Workspace &ws, Hosts &h)
{
    const int first = int(ws.doc.textBoxes.size());
    for (const TextBox &box : std::as_const(ws.undo.copies))
        appendText(ws, box);
    swapSavedCaptions(ws, h.tools);
    ws.undo.lastOperation = UndoOp::SelectionCopied;
}

// ---- Graphic items ---------------------------------------------------------

void keepRow(Workspace &ws, int row)
{
    ws.undo.itemIndex = row;
    for (int c = 0; c < kItemColumns; ++c)
        ws.undo.item[std::size_t(c)] = ws.doc.items.at(row, ItemColumn(c));
}

void putRow(Workspace &ws, int row)
{
    for (int c = 0; c < kItemColumns; ++c)
        ws.doc.items.at(row, ItemColumn(c)) = ws.undo.item[std::size_t(c)];
}

// The canvas under a box of four corners, X1, Y1, X2, Y2.
template <typename Box>
void damageBox(Workspace &ws, const Box &b)
{
    ws.damage.itemBox(b[0], b[1], b[2], b[3]);
}

void damageKeptRow(Workspace &ws)
{
    const auto &k = ws.undo.item;
    ws.damage.itemBox(k[colX1], k[colY1], k[colX2], k[colY2]);
}

std::array<std::int32_t, 4> cornersOf(const ItemTable &t, int r) { return {t.X1(r), t.Y1(r), t.X2(r), t.Y2(r)}; }

void setCorners(ItemTable &t, int r, const std::array<std::int32_t, 4> &c)
{
    t.X1(r) = c[0];
    t.Y1(r) = c[1];
    t.X2(r) = c[2];
    t.Y2(r) = c[3];
}

// Codes 5 and 8: the drawn, copied or placed item is the last row; the row
// goes, its picture buffer stays (copies of the row and the redo share it).
void undoDrawn(Workspace &ws, Hosts &h)
{
    if (ws.doc.items.isEmpty())
        return;
    ws.undo.lastOperation = UndoOp::ItemDrawnUndone;
    const int r = ws.doc.items.count() - 1;
    keepRow(ws, r);
    ws.doc.items.remove(r);
    damageKeptRow(ws);
    ApplyEmptyDocumentRule(ws, h.commands);
}

void redoDrawn(Workspace &ws, Hosts &h)
{
    const int r = ws.doc.items.append();
    if (r < 0)
        return;
    putRow(ws, r);
    ws.undo.itemIndex = r;
    damageKeptRow(ws);
    h.commands.EnableDataCommands();
    ws.undo.lastOperation = UndoOp::ItemDrawn;
}

// Codes 6 and 66: the item's box and the kept box trade places. Under 6 the
// record's row holds the box before the move and the second box the moved
// one; under 66 the other way round.
void swapItemBox(Workspace &ws, Hosts &h)
{
    const int r = ws.undo.itemIndex;
    if (!validRow(ws, r))
        return;
    const bool undoing = ws.undo.lastOperation == UndoOp::ItemGrabbed;
    ItemTable &t = ws.doc.items;
    const auto current = cornersOf(t, r);
    auto &k = ws.undo.item;
    if (undoing) {
        setCorners(t, r, {k[colX1], k[colY1], k[colX2], k[colY2]});
        ws.undo.otherBox = current;
    } else {
        setCorners(t, r, ws.undo.otherBox);
        k[colX1] = current[0];
        k[colY1] = current[1];
        k[colX2] = current[2];
        k[colY2] = current[3];
    }
    damageBox(ws, current);
    damageBox(ws, cornersOf(t, r));
    ws.undo.lastOperation = undoing ? UndoOp::ItemGrabbedUndone : UndoOp::ItemGrabbed;
}

// Code 7: the erased row goes back to its index, the later rows one down,
// so the drawing order is what it was.
void undoItemErase(Workspace &ws, Hosts &h)
{
    ItemTable &t = ws.doc.items;
    const bool wasEmpty = !ws.doc.hasOverlayItems();
    const int r = std::clamp(ws.undo.itemIndex, 0, t.count());
    const int last = t.append();
    if (last < 0)
        return;
    for (int row = last; row > r; --row)
        for (int c = 0; c < kItemColumns; ++c)
            t.at(row, ItemColumn(c)) = t.at(row - 1, ItemColumn(c));
    putRow(ws, r);
    ws.undo.itemIndex = r;
    damageKeptRow(ws);
    dataAgain(h.commands, wasEmpty);
    ws.undo.lastOperation = UndoOp::ItemErasedUndone;
}

void redoItemErase(Workspace &ws, Hosts &h)
{
    const int r = ws.undo.itemIndex;
    if (!validRow(ws, r))
        return;
    ws.undo.lastOperation = UndoOp::ItemErased;
    keepRow(ws, r);
    ws.doc.items.remove(r);
    damageKeptRow(ws);
    if (ws.doc.items.isEmpty()) {
        ApplyEmptyDocumentRule(ws, h.commands);
        h.toolSwitch.select(ToolState::Text, ToolOrigin::Tool);
    }
}

}  // namespace

void Undo(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools)
{
    Hosts h{host, commands, tools};
    const UndoOp code = ws.undo.lastOperation;
    switch (code) {
    case UndoOp::TextAdded: undoNewText(ws, h); break;
    case UndoOp::TextAddedUndone: redoNewText(ws, h); break;
    case UndoOp::TextMoved:
    case UndoOp::RotatedTextMoved: swapTextPlace(ws, h); break;
    case UndoOp::TextEdited: undoEdit(ws, h); break;
    case UndoOp::TextEditedUndone: redoEdit(ws, h); break;
    case UndoOp::TextErased:
    case UndoOp::LastTextErased: undoTextErase(ws, h); break;
    case UndoOp::TextErasedUndone:
    case UndoOp::LastTextErasedUndone: redoTextErase(ws, h); break;
    case UndoOp::TextRotated: swapAngle(ws, h); break;
    case UndoOp::ItemDrawn:
    case UndoOp::PicturePlaced: undoDrawn(ws, h); break;
    case UndoOp::ItemDrawnUndone: redoDrawn(ws, h); break;
    case UndoOp::ItemGrabbed:
    case UndoOp::ItemGrabbedUndone: swapItemBox(ws, h); break;
    case UndoOp::ItemErased: undoItemErase(ws, h); break;
    case UndoOp::ItemErasedUndone: redoItemErase(ws, h); break;
    case UndoOp::SelectionMoved: swapGroupPlaces(ws, h); break;
    case UndoOp::SelectionCopied: undoGroupCopy(ws, h); break;
    case UndoOp::SelectionCopiedUndone: redoGroupCopy(ws, h); break;
    default: return;  // nothing recorded
    }
    ws.doc.modified = true;
}
