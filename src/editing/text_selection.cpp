#include "text_selection.h"

#include "hit_test.h"
#include "shape_tool.h"
#include "shell.h"
#include "workspace.h"

bool IsTextSelected(const Workspace &ws, int index) { return SelectionEntryOf(ws, index) >= 0; }

int SelectionEntryOf(const Workspace &ws, int index)
{
    for (int n = 0; n < ws.selection.size(); ++n)
        if (ws.selection.at(n).textIndex == index)
            return n;
    return -1;
}

int SelectText(Workspace &ws, int index)
{
    ws.SelectMozi = select_mode::Building;
    if (const int n = SelectionEntryOf(ws, index); n >= 0)
        return n;
    const TextBox &box = ws.doc.textBoxes.at(index);
    // The box's own corner, for a turned box too: Undo puts it back there
    // and its picture follows.
    ws.selection.append({box.rotationAngle == 0, index, box.leftTw, box.topTw});
    return int(ws.selection.size()) - 1;
}

QVector<QLineF> SelectionFrames(const Workspace &ws, int dxTw, int dyTw)
{
    QVector<QLineF> segments;
    for (const UndoGroupEntry &e : ws.selection) {
        if (e.textIndex < 0 || e.textIndex >= ws.doc.textBoxes.size())
            continue;
        const QRect r = TextBoxRectTw(ws.doc.textBoxes.at(e.textIndex), ws.scale).translated(dxTw, dyTw);
        segments += FrameSegments(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
    }
    return segments;
}

void ShowSelectionFrames(const Workspace &ws, Shell &shell, int dxTw, int dyTw)
{
    shell.SetCanvasOutline(SelectionFrames(ws, dxTw, dyTw));
}

void ClearTextSelection(Workspace &ws, Shell &shell)
{
    // The outline is shared with the item tools: it is only ours to hide
    // while it shows a selection.
    if (!ws.selection.isEmpty())
        shell.SetCanvasOutline({});
    ws.SelectMozi = select_mode::None;
    ws.selection.clear();
}
