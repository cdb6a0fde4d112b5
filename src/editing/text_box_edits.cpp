#include "text_box_edits.h"

#include "shell.h"
#include "workspace.h"

#include <cmath>

namespace text_box_edits {

namespace {

constexpr int kMaxTextBoxes = 32767;

bool valid(const Workspace &ws, int index) { return index >= 0 && index < ws.doc.textBoxes.size(); }

void keepCaptions(Workspace &ws, const Shell &shell)
{
    ws.undo.label2Caption = shell.StatusText(StatusReadout::Label2);
    ws.undo.lblEndCaption = shell.StatusText(StatusReadout::lblEnd);
}

int nudged(int valueTw, int steps)
{
    for (int s = 0; s < std::abs(steps); ++s)
        valueTw = units::HalfMmStep(valueTw, steps);
    return valueTw;
}

}  // namespace

void MoveText(Workspace &ws, const Shell &shell, int index, int leftTw, int topTw)
{
    if (!valid(ws, index))
        return;
    TextBox &box = ws.doc.textBoxes[index];
    ws.undo.keepText(index, box);
    keepCaptions(ws, shell);
    box.leftTw = leftTw;
    box.topTw = topTw;
    ws.textUnderEdit = index;
    ws.undo.lastOperation = box.rotationAngle == 0 ? undo_code::TextMoved : undo_code::RotatedTextMoved;
    ws.doc.modified = true;
}

void MoveSelection(Workspace &ws, int dxTw, int dyTw)
{
    for (const UndoGroupEntry &e : ws.selection) {
        if (!valid(ws, e.textIndex))
            continue;
        TextBox &box = ws.doc.textBoxes[e.textIndex];
        box.leftTw += dxTw;
        box.topTw += dyTw;
    }
    ws.undo.group = ws.selection;
    ws.undo.lastOperation = undo_code::SelectionMoved;
    ws.doc.modified = true;
}

int CopySelection(Workspace &ws, int dxTw, int dyTw, const QString &label2Caption, const QString &lblEndCaption)
{
    QVector<TextBox> copies;
    for (const UndoGroupEntry &e : ws.selection) {
        if (!valid(ws, e.textIndex))
            continue;
        if (ws.doc.textBoxes.size() >= kMaxTextBoxes)
            break;
        TextBox copy = ws.doc.textBoxes.at(e.textIndex);
        copy.leftTw += dxTw;
        copy.topTw += dyTw;
        ws.doc.textBoxes.append(copy);
        copies.append(copy);
    }
    if (copies.isEmpty())
        return 0;
    ws.undo.copies = copies;
    ws.undo.label2Caption = label2Caption;
    ws.undo.lblEndCaption = lblEndCaption;
    ws.undo.lastOperation = undo_code::SelectionCopied;
    ws.doc.modified = true;
    return int(copies.size());
}

void EraseText(Workspace &ws, const Shell &shell, int index)
{
    if (!valid(ws, index))
        return;
    ws.textUnderEdit = index;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    keepCaptions(ws, shell);
    ws.doc.textBoxes.removeAt(index);
    ws.undo.lastOperation = undo_code::TextErased;
    ws.doc.modified = true;
}

void NudgeSelection(Workspace &ws, int stepsX, int stepsY)
{
    for (const UndoGroupEntry &e : ws.selection) {
        if (!valid(ws, e.textIndex))
            continue;
        TextBox &box = ws.doc.textBoxes[e.textIndex];
        box.leftTw = nudged(box.leftTw, stepsX);
        box.topTw = nudged(box.topTw, stepsY);
    }
    ws.undo.group = ws.selection;
    ws.undo.lastOperation = undo_code::SelectionMoved;
    if (stepsX != 0 || stepsY != 0)
        ws.doc.modified = true;
}

}  // namespace text_box_edits
