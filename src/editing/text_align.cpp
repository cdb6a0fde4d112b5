/*
 * Lines up the selected text boxes on one edge of the first entry. Entries whose index is out of
 * range are set aside, the rest are shifted by the gap between their visible edge and the target,
 * and then the undo record, status readouts and selection are brought up to date.
 */
#include "text_align.h"

#include "status_line.h"
#include "text_selection.h"
#include "tool_host.h"
#include "turned_text.h"
#include "workspace.h"

namespace {

// An entry marked as shown by its label is measured by the box corner even if the box is turned.
bool shownByPicture(const UndoGroupEntry &entry, const TextBox &box)
{
    return !entry.shownAsLabel && box.rotationAngle != 0;
}

// The edge the entry is aligned by: its label's left or top, or its turned
// picture's, as placed on the page.
int edgeOf(const Workspace &ws, const UndoGroupEntry &entry, bool left)
{
    const TextBox &box = ws.doc.textBoxes.at(entry.textIndex);
    if (!shownByPicture(entry, box))
        return left ? box.leftTw : box.topTw;
    const TurnedPlacement at = PlaceTurnedText(box, box.rotationAngle, ws.scale);
    return left ? at.pictureLeftTw : at.pictureTopTw;
}

void align(Workspace &ws, ToolHost &host, bool left)
{
    const int count = int(ws.doc.textBoxes.size());
    QVector<UndoGroupEntry> entries;
    for (const UndoGroupEntry &e : ws.selection)
        if (e.textIndex >= 0 && e.textIndex < count)
            entries.append(e);
    if (entries.isEmpty())
        return;

    // Fixed before the loop starts moving boxes; the first entry itself then moves by 0.
    const int target = edgeOf(ws, entries.first(), left);
    for (const UndoGroupEntry &e : entries) {
        // With the target at 1000 and a picture at 1300, a box at 1450 moves by -300 to 1150.
        const int by = target - edgeOf(ws, e, left);
        TextBox &box = ws.doc.textBoxes[e.textIndex];
        (left ? box.leftTw : box.topTw) += by;
        ws.damage.textBox(e.textIndex);
    }

    // Has to be taken before ClearTextSelection drops the selection.
    ws.undo.group = ws.selection;
    const TextBox &first = ws.doc.textBoxes.at(entries.first().textIndex);
    StatusLine(host).describeText(first.caption);
    host.ShowPoint(first.leftTw, first.topTw);
    ClearTextSelection(ws, host);
    ws.undo.lastOperation = UndoOp::SelectionMoved;
    ws.doc.modified = true;
}

}  // namespace

void AlignLeft(Workspace &ws, ToolHost &host) { align(ws, host, true); }
void AlignTop(Workspace &ws, ToolHost &host) { align(ws, host, false); }
