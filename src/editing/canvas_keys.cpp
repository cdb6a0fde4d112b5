#include "canvas_keys.h"

#include "cursor_numbers.h"
#include "shell.h"
#include "status_line.h"
#include "text_box_edits.h"
#include "text_selection.h"
#include "workspace.h"

namespace {

// The selection's first box in the status readouts, its start point at the
// middle of its first line.
void describeFirstEntry(const Workspace &ws, Shell &shell)
{
    const int i = ws.selection.first().textIndex;
    if (i < 0 || i >= ws.doc.textBoxes.size())
        return;
    const TextBox &box = ws.doc.textBoxes.at(i);
    StatusLine status(shell);
    status.describeText(box.caption);
    status.setLblEnd(units::PositionText(box.leftTw, box.topTw + box.fontSize * 10));
}

}  // namespace

bool CanvasKeyDown(Workspace &ws, Shell &shell, int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = (modifiers & Qt::ControlModifier) || key == Qt::Key_Control;
    if (!ctrl)
        return false;
    if (ws.SelectMozi == select_mode::Building && !ws.selection.isEmpty()) {
        int stepsX = 0, stepsY = 0;
        switch (key) {
        case Qt::Key_Left: stepsX = -1; break;
        case Qt::Key_Right: stepsX = 1; break;
        case Qt::Key_Up: stepsY = -1; break;
        case Qt::Key_Down: stepsY = 1; break;
        default: break;
        }
        text_box_edits::NudgeSelection(ws, stepsX, stepsY);
        if (stepsX != 0 || stepsY != 0) {
            for (const UndoGroupEntry &e : ws.selection)
                shell.TextBoxChanged(e.textIndex);
            ShowSelectionFrames(ws, shell);
        }
        describeFirstEntry(ws, shell);
        return stepsX != 0 || stepsY != 0;
    }
    if (ws.toolState == tool::Select)
        shell.SetCanvasCursor(cursor::Copy);
    return false;
}

void CanvasKeyUp(Workspace &ws, Shell &shell, int, Qt::KeyboardModifiers)
{
    if (ws.toolState == tool::Select)
        shell.SetCanvasCursor(cursor::Select);
}
