#include "text_selection.h"

#include "hit_test.h"
#include "outline.h"
#include "tool_host.h"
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
    ws.selectionMode = SelectionMode::Building;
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
        const QRect r = TextBoxRectTw(TextBoxWithRecord(ws.doc.textBoxes.at(e.textIndex), ws.data), ws.scale).translated(dxTw, dyTw);
        segments += FrameSegments(r);
    }
    return segments;
}

void ShowSelectionFrames(const Workspace &ws, ToolHost &host, int dxTw, int dyTw)
{
    host.SetCanvasOutline(SelectionFrames(ws, dxTw, dyTw));
}

void ClearTextSelection(Workspace &ws, ToolHost &host)
{
    // The outline is shared with the item tools: it is only ours to hide
    // while it shows a selection.
    if (!ws.selection.isEmpty())
        host.SetCanvasOutline({});
    ws.selectionMode = SelectionMode::None;
    ws.selection.clear();
}
