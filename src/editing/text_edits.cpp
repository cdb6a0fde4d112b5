#include "text_edits.h"

#include "shell.h"
#include "workspace.h"

namespace text_edits {

namespace {

bool valid(const Workspace &ws, int index) { return index >= 0 && index < ws.doc.textBoxes.size(); }

// The first line stays centred where it was as the size changes.
int topAfterResize(const TextBox &box, double newSizePt)
{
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
    pending.fontSize = style.fontSize;
}

bool CommitNewText(Workspace &ws, const Shell &shell, const QString &text, const TextStyle &style)
{
    if (text.isEmpty() || ws.doc.textBoxes.isEmpty()) {
        DropPendingText(ws);
        return false;
    }
    const int k = int(ws.doc.textBoxes.size()) - 1;
    TextBox &box = ws.doc.textBoxes[k];
    box.topTw = topAfterResize(box, style.fontSize);
    box.style() = style;
    box.caption = text;
    ws.undo.label2Caption = shell.StatusText(StatusReadout::Label2);
    ws.undo.lblEndCaption = shell.StatusText(StatusReadout::lblEnd);
    ws.undo.textIndex = k;
    ws.undo.lastOperation = undo_code::TextAdded;
    ws.textUnderEdit = k;
    ws.doc.modified = true;
    return true;
}

void DropPendingText(Workspace &ws)
{
    if (!ws.doc.textBoxes.isEmpty())
        ws.doc.textBoxes.removeLast();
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
    ws.undo.editedText = box;
    ws.undo.lastOperation = undo_code::TextEdited;
    ws.doc.modified = true;
    if (!text.isEmpty())
        return EditOutcome::Edited;
    if (ws.doc.textBoxes.size() > 1) {
        ws.doc.textBoxes.removeAt(e);
        ws.undo.lastOperation = undo_code::TextErased;
        return EditOutcome::Erased;
    }
    ws.doc.textBoxes.clear();
    ws.undo.lastOperation = undo_code::LastTextErased;
    return EditOutcome::LastErased;
}

void TurnText(Workspace &ws, int index, int angle)
{
    if (!valid(ws, index))
        return;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    ws.doc.textBoxes[index].rotationAngle = ((angle % 360) + 360) % 360;
    ws.undo.lastOperation = undo_code::TextRotated;
    ws.doc.modified = true;
}

void ChangeFont(Workspace &ws, int index, const TextStyle &style)
{
    if (!valid(ws, index))
        return;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    ws.doc.textBoxes[index].style() = style;
    ws.undo.lastOperation = undo_code::TextEdited;
    ws.doc.modified = true;
}

}  // namespace text_edits
