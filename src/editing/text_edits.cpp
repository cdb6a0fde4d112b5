/*
 * Applies text box changes to the workspace model. New text lives as the last entry of
 * ws.doc.textBoxes from BeginNewText until CommitNewText fills it or DropPendingText removes it,
 * so no other box may be appended in between. An edit runs BeginEdit, which keeps the old box for
 * Undo, then EditText, which finds its box through ws.textUnderEdit. An index out of range leaves
 * the workspace unchanged.
 */
#include "text_edits.h"

#include "tool_host.h"
#include "workspace.h"

namespace text_edits {

namespace {

bool valid(const Workspace &ws, int index) { return index >= 0 && index < ws.doc.textBoxes.size(); }

// The first line stays centred where it was as the size changes.
int topAfterResize(const TextBox &box, double newSizePt)
{
    // A point is 20 twips, so 10 per point is half the change in height. From 12 to 18 pt the top
    // rises 60 twips, and the middle stays 120 below the old top.
    return int(units::roundHalfEven(box.topTw - 10 * (newSizePt - box.fontSize)));
}

}  // namespace

int BeginNewText(Workspace &ws, const TextStyle &style, double xTw, double yTw)
{
    TextBox pending;
    pending.style() = style;
    const double heightTw = style.fontSize * units::kTwipsPerPoint;
    pending.leftTw = int(units::roundHalfEven(xTw));
    pending.topTw = int(units::roundHalfEven(yTw - heightTw / 2));
    ws.doc.textBoxes.append(pending);
    ws.doc.modified = true;
    return int(ws.doc.textBoxes.size()) - 1;
}

void RestylePendingText(Workspace &ws, const TextStyle &style)
{
    if (ws.doc.textBoxes.isEmpty())
        return;
    TextBox &pending = ws.doc.textBoxes.last();
    const double height = pending.fontSize * units::kTwipsPerPoint;
    pending.topTw = int(units::roundHalfEven(pending.topTw - (style.fontSize * units::kTwipsPerPoint - height) / 2));
    // Only the size is taken here; the rest of the style waits for the commit.
    pending.fontSize = style.fontSize;
}

bool CommitNewText(Workspace &ws, const ToolHost &host, const QString &text, const TextStyle &style)
{
    if (text.isEmpty() || ws.doc.textBoxes.isEmpty()) {
        DropPendingText(ws);
        return false;
    }
    const int k = int(ws.doc.textBoxes.size()) - 1;
    TextBox &box = ws.doc.textBoxes[k];
    // The box must still hold its old size here, so this comes before the style is replaced. After
    // RestylePendingText with the same size the difference is 0 and the top stays.
    box.topTw = topAfterResize(box, style.fontSize);
    box.style() = style;
    box.caption = text;
    // Read before TextTool shows the new box's start point over them.
    ws.undo.startOwnerCaption = host.StatusText(StatusReadout::StartPointOwner);
    ws.undo.startPointCaption = host.StatusText(StatusReadout::StartPoint);
    ws.undo.textIndex = k;
    ws.undo.lastOperation = UndoOp::TextAdded;
    ws.textUnderEdit = k;
    ws.doc.modified = true;
    ws.damage.textBox(k);
    return true;
}

void DropPendingText(Workspace &ws)
{
    if (!ws.doc.textBoxes.isEmpty())
        ws.doc.textBoxes.removeLast();
    ws.damage.allTextBoxes();
}

void BeginEdit(Workspace &ws, int index)
{
    if (!valid(ws, index))
        return;
    ws.textUnderEdit = index;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    ws.doc.modified = true;
}

EditOutcome EditText(Workspace &ws, const QString &text, const TextStyle &style)
{
    const int e = ws.textUnderEdit;
    if (!valid(ws, e))
        return EditOutcome::Edited;
    TextBox &box = ws.doc.textBoxes[e];
    box.caption = text;
    box.topTw = topAfterResize(box, style.fontSize);
    box.style() = style;
    // Copied before the box can be removed below, which ends the reference.
    ws.undo.editedText = box;
    ws.undo.lastOperation = UndoOp::TextEdited;
    ws.doc.modified = true;
    if (!text.isEmpty()) {
        ws.damage.textBox(e);
        return EditOutcome::Edited;
    }
    // Removal shifts the indices of later boxes, so noting one index would not do.
    ws.damage.allTextBoxes();
    if (ws.doc.textBoxes.size() > 1) {
        ws.doc.textBoxes.removeAt(e);
        ws.undo.lastOperation = UndoOp::TextErased;
        return EditOutcome::Erased;
    }
    ws.doc.textBoxes.clear();
    ws.undo.lastOperation = UndoOp::LastTextErased;
    return EditOutcome::LastErased;
}

void TurnText(Workspace &ws, int index, int angle)
{
    if (!valid(ws, index))
        return;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    // C++ remainders keep the sign, so 360 is added: -90 gives 270, 450 gives 90.
    ws.doc.textBoxes[index].rotationAngle = ((angle % 360) + 360) % 360;
    ws.undo.lastOperation = UndoOp::TextRotated;
    ws.doc.modified = true;
    ws.damage.textBox(index);
}

void ChangeFont(Workspace &ws, int index, const TextStyle &style)
{
    if (!valid(ws, index))
        return;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    ws.doc.textBoxes[index].style() = style;
    ws.undo.lastOperation = UndoOp::TextEdited;
    ws.doc.modified = true;
    ws.damage.textBox(index);
}

}  // namespace text_edits
