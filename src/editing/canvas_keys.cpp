/*
 * Handles Ctrl with the arrow keys and the pointer shape that goes with Ctrl. A press first goes
 * to a multiple selection, if one is being built; otherwise it only changes the pointer, and only
 * under the select tool. CanvasTools::key passes the press on to the current tool when the result
 * is false.
 */
#include "canvas_keys.h"

#include "cursor_numbers.h"
#include "status_line.h"
#include "text_box_edits.h"
#include "text_selection.h"
#include "tool_host.h"
#include "workspace.h"

namespace {

// The selection's first box in the status readouts, at the start point
// every other readout of a box shows.
void describeFirstEntry(const Workspace &ws, ToolHost &host)
{
    const int i = ws.selection.first().textIndex;
    if (i >= 0 && i < ws.doc.textBoxes.size())
        StatusLine(host).describeBox(ws.doc.textBoxes.at(i));
}

}  // namespace

bool CanvasKeyDown(Workspace &ws, ToolHost &host, int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = (modifiers & Qt::ControlModifier) || key == Qt::Key_Control;
    if (!ctrl)
        return false;
    if (ws.selectionMode == SelectionMode::Building && !ws.selection.isEmpty()) {
        int stepsX = 0, stepsY = 0;
        switch (key) {
        case Qt::Key_Left: stepsX = -1; break;
        case Qt::Key_Right: stepsX = 1; break;
        case Qt::Key_Up: stepsY = -1; break;
        case Qt::Key_Down: stepsY = 1; break;
        default: break;
        }
        const bool moves = stepsX != 0 || stepsY != 0;
        if (moves) {
            text_box_edits::NudgeSelection(ws, stepsX, stepsY);
            ShowSelectionFrames(ws, host);
        }
        // Runs after the nudge, so it reads the box's new position, and for other Ctrl presses
        // too. The selection is known not to be empty here, as first() requires.
        describeFirstEntry(ws, host);
        return moves;
    }
    if (ws.tool() == ToolState::Select)
        host.SetCanvasCursor(cursor::Copy);
    return false;
}

void CanvasKeyUp(Workspace &ws, ToolHost &host, int, Qt::KeyboardModifiers)
{
    if (ws.tool() == ToolState::Select)
        host.SetCanvasCursor(cursor::Select);
}
