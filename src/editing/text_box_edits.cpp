/*
 * Applies moves, copies, nudges and erasures to the text boxes. Where a single box changes, its
 * old state is saved first; group moves rely on the selection entries, which already hold the
 * earlier places. Indexes that no longer name a box are skipped, so a selection may outlive some
 * of its boxes.
 */
#include "text_box_edits.h"

#include "tool_host.h"
#include "workspace.h"

#include <cmath>

namespace text_box_edits {

namespace {

constexpr int kMaxTextBoxes = 32767;

bool valid(const Workspace &ws, int index) { return index >= 0 && index < ws.doc.textBoxes.size(); }

void keepCaptions(Workspace &ws, const ToolHost &host)
{
    ws.undo.startOwnerCaption = host.StatusText(StatusReadout::StartPointOwner);
    ws.undo.startPointCaption = host.StatusText(StatusReadout::StartPoint);
}

// Steps one at a time because each step rounds: three steps from 1000 give 1084, while a single
// move of 85.05 would give 1085. The sign of steps sets the direction.
int nudged(int valueTw, int steps)
{
    for (int s = 0; s < std::abs(steps); ++s)
        valueTw = units::HalfMmStep(valueTw, steps);
    return valueTw;
}

}  // namespace

void MoveText(Workspace &ws, const ToolHost &host, int index, int leftTw, int topTw)
{
    if (!valid(ws, index))
        return;
    TextBox &box = ws.doc.textBoxes[index];
    // Has to precede the new coordinates, or Undo would hold the place moved to.
    ws.undo.keepText(index, box);
    keepCaptions(ws, host);
    box.leftTw = leftTw;
    box.topTw = topTw;
    ws.textUnderEdit = index;
    ws.undo.lastOperation = box.rotationAngle == 0 ? UndoOp::TextMoved : UndoOp::RotatedTextMoved;
    ws.doc.modified = true;
    ws.damage.textBox(index);
}

void MoveSelection(Workspace &ws, int dxTw, int dyTw)
{
    for (const UndoGroupEntry &e : ws.selection) {
        if (!valid(ws, e.textIndex))
            continue;
        TextBox &box = ws.doc.textBoxes[e.textIndex];
        box.leftTw += dxTw;
        box.topTw += dyTw;
        ws.damage.textBox(e.textIndex);
    }
    ws.undo.group = ws.selection;
    ws.undo.lastOperation = UndoOp::SelectionMoved;
    ws.doc.modified = true;
}

int CopySelection(Workspace &ws, int dxTw, int dyTw, const QString &startOwnerCaption, const QString &startPointCaption)
{
    QVector<TextBox> copies;
    for (const UndoGroupEntry &e : ws.selection) {
        if (!valid(ws, e.textIndex))
            continue;
        // Tested for each box, so a copy may be partial: with 32766 boxes and three selected, one
        // copy is made and 1 returned.
        if (ws.doc.textBoxes.size() >= kMaxTextBoxes)
            break;
        // Copied by value first, since append may move the array's storage. Appending leaves the
        // indexes in the selection valid.
        TextBox copy = ws.doc.textBoxes.at(e.textIndex);
        copy.leftTw += dxTw;
        copy.topTw += dyTw;
        ws.doc.textBoxes.append(copy);
        copies.append(copy);
    }
    // Returns before the undo record and the modified flag are touched.
    if (copies.isEmpty())
        return 0;
    ws.undo.copies = copies;
    ws.undo.startOwnerCaption = startOwnerCaption;
    ws.undo.startPointCaption = startPointCaption;
    ws.undo.lastOperation = UndoOp::SelectionCopied;
    ws.doc.modified = true;
    ws.damage.allTextBoxes();
    return int(copies.size());
}

void EraseText(Workspace &ws, const ToolHost &host, int index)
{
    if (!valid(ws, index))
        return;
    // Once the box is removed this index names the box that followed it, if there is one.
    ws.textUnderEdit = index;
    ws.undo.keepText(index, ws.doc.textBoxes.at(index));
    keepCaptions(ws, host);
    ws.doc.textBoxes.removeAt(index);
    ws.undo.lastOperation = UndoOp::TextErased;
    ws.doc.modified = true;
    // Later boxes have changed index, so redrawing one box would not do. Selection entries are not
    // renumbered here; the caller has to drop them.
    ws.damage.allTextBoxes();
}

void NudgeSelection(Workspace &ws, int stepsX, int stepsY)
{
    // Without this test a nudge by nothing would replace the undo record.
    if (stepsX == 0 && stepsY == 0)
        return;
    for (const UndoGroupEntry &e : ws.selection) {
        if (!valid(ws, e.textIndex))
            continue;
        TextBox &box = ws.doc.textBoxes[e.textIndex];
        box.leftTw = nudged(box.leftTw, stepsX);
        box.topTw = nudged(box.topTw, stepsY);
        ws.damage.textBox(e.textIndex);
    }
    ws.undo.group = ws.selection;
    ws.undo.lastOperation = UndoOp::SelectionMoved;
    ws.doc.modified = true;
}

}  // namespace text_box_edits
