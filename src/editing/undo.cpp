#include "undo.h"

#include "canvas_repaint.h"
#include "cursor_numbers.h"
#include "empty_document_rule.h"
#include "shell.h"
#include "status_line.h"
#include "text_selection.h"
#include "workspace.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using namespace undo_code;

bool validText(const Workspace &ws, int i) { return i >= 0 && i < ws.doc.textBoxes.size(); }
bool validRow(const Workspace &ws, int r) { return r >= 0 && r < ws.doc.items.count(); }

// ---- Status readouts -------------------------------------------------------

void describe(Shell &shell, const TextBox &box)
{
    StatusLine(shell).describeText(box.caption);
    shell.ShowPoint(box.leftTw, box.topTw);
}

// Label2 and lblEnd trade places with the captions the record saved.
void swapSavedCaptions(Workspace &ws, Shell &shell)
{
    StatusLine status(shell);
    const QString label2 = status.label2();
    const QString lblEnd = status.lblEnd();
    status.setLabel2(ws.undo.label2Caption);
    status.setLblEnd(ws.undo.lblEndCaption);
    ws.undo.label2Caption = label2;
    ws.undo.lblEndCaption = lblEnd;
}

// ---- Text boxes ------------------------------------------------------------

// The views and, while text is baked, the canvas follow the model: one box
// changed or added in place, or several at once.
void showTexts(Shell &shell, int index, int count = 1)
{
    if (count == 1)
        shell.TextBoxChanged(index);
    else if (count > 1)
        shell.OverlayChanged();
}

// Appends a kept box (its angle included) and gives its index.
int appendText(Workspace &ws, const TextBox &box)
{
    ws.doc.textBoxes.append(box);
    return int(ws.doc.textBoxes.size()) - 1;
}

// The last `count` boxes go. Indices of the selection might point at them,
// so the selection is dropped first.
void removeLastTexts(Workspace &ws, Shell &shell, int count)
{
    ClearTextSelection(ws, shell);
    ws.doc.textBoxes.resize(ws.doc.textBoxes.size() - count);
    shell.OverlayChanged();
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
void dataAgain(Shell &shell, bool wasEmpty)
{
    if (wasEmpty)
        shell.EnableDataCommands();
}

// Code 1: the committed box was appended last; it goes again, and the
// readouts show what they showed before it was typed.
void undoNewText(Workspace &ws, Shell &shell)
{
    if (ws.doc.textBoxes.isEmpty())
        return;
    const int k = int(ws.doc.textBoxes.size()) - 1;
    ws.undo.keepText(k, ws.doc.textBoxes.at(k));
    removeLastTexts(ws, shell, 1);
    StatusLine status(shell);
    status.setLabel2(ws.undo.label2Caption);
    status.setLblEnd(ws.undo.lblEndCaption);
    if (ws.undo.label2Caption.isEmpty())
        status.setLabel4(QStringLiteral("始点"));
    ws.undo.lastOperation = TextAddedUndone;
}

void redoNewText(Workspace &ws, Shell &shell)
{
    const int k = appendText(ws, ws.undo.text);
    ws.undo.textIndex = k;
    showTexts(shell, k);
    shell.EnableDataCommands();
    describe(shell, ws.doc.textBoxes.at(k));
    ws.undo.lastOperation = TextAdded;
}

// Codes 2 and 102: the dragged box and the place it had trade places. A
// turned box is placed by its box too; its picture follows.
void swapTextPlace(Workspace &ws, Shell &shell)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    swapPlace(ws.doc.textBoxes[i], ws.undo.text.leftTw, ws.undo.text.topTw);
    showTexts(shell, i);
}

// Code 3 puts the kept content back and keeps the edited one for the redo;
// code 33 is that redo.
void undoEdit(Workspace &ws, Shell &shell)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    TextBox &box = ws.doc.textBoxes[i];
    ws.undo.editedText = box;
    takeContent(box, ws.undo.text);
    showTexts(shell, i);
    ws.undo.lastOperation = TextEditedUndone;
}

void redoEdit(Workspace &ws, Shell &shell)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    takeContent(ws.doc.textBoxes[i], ws.undo.editedText);
    showTexts(shell, i);
    ws.undo.lastOperation = TextEdited;
}

// Codes 4 and 24: the erased box comes back as the last box, where it was
// and at its angle. After an erase with the erase tool that tool is armed
// again, so the user can go on erasing.
void undoTextErase(Workspace &ws, Shell &shell)
{
    const int code = ws.undo.lastOperation;
    const bool wasEmpty = !ws.doc.hasOverlayItems();
    const int k = appendText(ws, ws.undo.text);
    if (code == TextErased) {
        shell.EnableDataCommands();
        ws.toolState = tool::Erase;
        shell.SetCanvasCursor(cursor::Erase);
    } else {
        dataAgain(shell, wasEmpty);
    }
    // The erase tool shows text live; baked text is taken out of the canvas.
    if (ws.textBaked && tool::KeepsTextLive(ws.toolState))
        ForString2(ws, shell);
    else
        showTexts(shell, k);
    ws.undo.lastOperation = code == TextErased ? TextErasedUndone : LastTextErasedUndone;
}

void redoTextErase(Workspace &ws, Shell &shell)
{
    if (ws.doc.textBoxes.isEmpty())
        return;
    const int code = ws.undo.lastOperation;
    ws.undo.text = ws.doc.textBoxes.last();
    removeLastTexts(ws, shell, 1);
    if (!ws.doc.hasOverlayItems()) {
        ApplyEmptyDocumentRule(ws, shell);
        shell.ShapeFlag0();
    }
    StatusLine(shell).setLabel4(QStringLiteral("始点"));
    ws.undo.lastOperation = code == TextErasedUndone ? TextErased : LastTextErased;
}

// Code 10: the angle and the kept angle trade places; back at 0 the box is
// shown upright by its label again, its turned picture gone.
void swapAngle(Workspace &ws, Shell &shell)
{
    const int i = ws.undo.textIndex;
    if (!validText(ws, i))
        return;
    std::swap(ws.doc.textBoxes[i].rotationAngle, ws.undo.text.rotationAngle);
    showTexts(shell, i);
}

// Code 9: every box of the moved selection and the place it had before the
// move trade places.
void swapGroupPlaces(Workspace &ws, Shell &shell)
{
    int shown = 0;
    int first = -1;
    for (UndoGroupEntry &e : ws.undo.group) {
        if (!validText(ws, e.textIndex))
            continue;
        swapPlace(ws.doc.textBoxes[e.textIndex], e.leftTw, e.topTw);
        if (first < 0)
            first = e.textIndex;
        ++shown;
    }
    showTexts(shell, first, shown);
    if (first >= 0)
        describe(shell, ws.doc.textBoxes.at(first));
}

// Code 201: the copies of a selection were appended last; they go again,
// kept as they are for the redo.
void undoGroupCopy(Workspace &ws, Shell &shell)
{
    const int n = int(ws.undo.copies.size());
    const int count = int(ws.doc.textBoxes.size());
    if (n == 0 || n > count)
        return;
    for (int c = 0; c < n; ++c)
        ws.undo.copies[c] = ws.doc.textBoxes.at(count - n + c);
    removeLastTexts(ws, shell, n);
    swapSavedCaptions(ws, shell);
    ws.undo.lastOperation = SelectionCopiedUndone;
}

void redoGroupCopy(Workspace &ws, Shell &shell)
{
    const int first = int(ws.doc.textBoxes.size());
    for (const TextBox &box : std::as_const(ws.undo.copies))
        appendText(ws, box);
    showTexts(shell, first, int(ws.undo.copies.size()));
    swapSavedCaptions(ws, shell);
    ws.undo.lastOperation = SelectionCopied;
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
void repaintBox(Shell &shell, const Box &b)
{
    PartialErase3(shell, b[0], b[1], b[2], b[3]);
}

void repaintKeptRow(Workspace &ws, Shell &shell)
{
    const auto &k = ws.undo.item;
    PartialErase3(shell, k[colX1], k[colY1], k[colX2], k[colY2]);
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
void undoDrawn(Workspace &ws, Shell &shell)
{
    if (ws.doc.items.isEmpty())
        return;
    ws.undo.lastOperation = ItemDrawnUndone;
    const int r = ws.doc.items.count() - 1;
    keepRow(ws, r);
    ws.doc.items.remove(r);
    repaintKeptRow(ws, shell);
    ApplyEmptyDocumentRule(ws, shell);
}

void redoDrawn(Workspace &ws, Shell &shell)
{
    const int r = ws.doc.items.append();
    if (r < 0)
        return;
    putRow(ws, r);
    ws.undo.itemIndex = r;
    repaintKeptRow(ws, shell);
    shell.EnableDataCommands();
    ws.undo.lastOperation = ItemDrawn;
}

// Codes 6 and 66: the item's box and the kept box trade places. Under 6 the
// record's row holds the box before the move and the second box the moved
// one; under 66 the other way round.
void swapItemBox(Workspace &ws, Shell &shell)
{
    const int r = ws.undo.itemIndex;
    if (!validRow(ws, r))
        return;
    const bool undoing = ws.undo.lastOperation == ItemGrabbed;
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
    repaintBox(shell, current);
    repaintBox(shell, cornersOf(t, r));
    ws.undo.lastOperation = undoing ? ItemGrabbedUndone : ItemGrabbed;
}

// Code 7: the erased row goes back to its index, the later rows one down,
// so the drawing order is what it was.
void undoItemErase(Workspace &ws, Shell &shell)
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
    repaintKeptRow(ws, shell);
    dataAgain(shell, wasEmpty);
    ws.undo.lastOperation = ItemErasedUndone;
}

void redoItemErase(Workspace &ws, Shell &shell)
{
    const int r = ws.undo.itemIndex;
    if (!validRow(ws, r))
        return;
    ws.undo.lastOperation = ItemErased;
    keepRow(ws, r);
    ws.doc.items.remove(r);
    repaintKeptRow(ws, shell);
    if (ws.doc.items.isEmpty()) {
        ApplyEmptyDocumentRule(ws, shell);
        shell.ShapeFlag0();
    }
}

}  // namespace

void Undo(Workspace &ws, Shell &shell)
{
    const int code = ws.undo.lastOperation;
    switch (code) {
    case TextAdded: undoNewText(ws, shell); break;
    case TextAddedUndone: redoNewText(ws, shell); break;
    case TextMoved:
    case RotatedTextMoved: swapTextPlace(ws, shell); break;
    case TextEdited: undoEdit(ws, shell); break;
    case TextEditedUndone: redoEdit(ws, shell); break;
    case TextErased:
    case LastTextErased: undoTextErase(ws, shell); break;
    case TextErasedUndone:
    case LastTextErasedUndone: redoTextErase(ws, shell); break;
    case TextRotated: swapAngle(ws, shell); break;
    case ItemDrawn:
    case PicturePlaced: undoDrawn(ws, shell); break;
    case ItemDrawnUndone: redoDrawn(ws, shell); break;
    case ItemGrabbed:
    case ItemGrabbedUndone: swapItemBox(ws, shell); break;
    case ItemErased: undoItemErase(ws, shell); break;
    case ItemErasedUndone: redoItemErase(ws, shell); break;
    case SelectionMoved: swapGroupPlaces(ws, shell); break;
    case SelectionCopied: undoGroupCopy(ws, shell); break;
    case SelectionCopiedUndone: redoGroupCopy(ws, shell); break;
    default: return;  // nothing recorded
    }
    ws.doc.modified = true;
}
