/*
 * Erases at most one item per press; if that empties the item table, the empty-document rule runs
 * before the text tool is selected.
 */
#include "erase_tool.h"

#include "empty_document_rule.h"
#include "hit_test.h"
#include "item_edits.h"
#include "tool_switch.h"
#include "workspace.h"

EraseTool::EraseTool(Workspace &ws, CommandHost &commands, ToolSwitch &tools)
    : ws_(ws), commands_(commands), tools_(tools)
{
}

void EraseTool::press(const PagePointer &p)
{
    // Tested with the record's fields filled in, so the area shielding the items matches the box
    // as drawn.
    if (TextBoxAt(ws_.doc, ws_.data, ws_.scale, p.xTw, p.yTw) >= 0)
        return;
    const int r = ItemAt(ws_.doc, p.xTw, p.yTw);
    if (r < 0)
        return;
    item_edits::EraseItem(ws_, r);
    if (ws_.doc.items.isEmpty()) {
        ApplyEmptyDocumentRule(ws_, commands_);
        tools_.select(ToolState::Text, ToolOrigin::Tool);
    }
}
