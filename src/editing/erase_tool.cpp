#include "erase_tool.h"

#include "canvas_repaint.h"
#include "empty_document_rule.h"
#include "hit_test.h"
#include "item_edits.h"
#include "shell.h"
#include "workspace.h"

EraseTool::EraseTool(Workspace &ws, Shell &shell) : ws_(ws), shell_(shell) {}

void EraseTool::press(const PagePointer &p)
{
    if (TextBoxAt(ws_.doc, ws_.scale, p.xTw, p.yTw) >= 0)
        return;
    const int r = ItemAt(ws_.doc, p.xTw, p.yTw);
    if (r < 0)
        return;
    const ItemCorners c = item_edits::CornersOf(ws_, r);
    item_edits::EraseItem(ws_, r);
    PartialErase3(shell_, c.x1, c.y1, c.x2, c.y2);
    if (ws_.doc.items.isEmpty()) {
        ApplyEmptyDocumentRule(ws_, shell_);
        shell_.ShapeFlag0();
    }
}
