#include "picture_tool.h"

#include "command_host.h"
#include "picture_edits.h"
#include "tool_host.h"
#include "tool_switch.h"
#include "workspace.h"

PictureTool::PictureTool(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools, Prompts &prompts)
    : ws_(ws), host_(host), commands_(commands), tools_(tools), prompts_(prompts)
{
}

void PictureTool::press(const PagePointer &p)
{
    placed_ = false;
    if (p.button != Qt::LeftButton)
        return;
    const ToolState armed = ws_.tool();
    if (ws_.pendingPicture.isNull()) {
        // Nothing to place (a source that handed over nothing): back to text.
        tools_.select(ToolState::Text, ToolOrigin::Command);
        return;
    }
    if (picture_edits::PlacePicture(ws_, prompts_, ws_.pendingPicture, p.xTw, p.yTw) < 0)
        return;
    // Placed once: the page holds the pixels now, the tool holds nothing.
    ws_.pendingPicture = PendingPicture();
    placed_ = true;
    commands_.EnableDataCommands();
    if (armed == ToolState::Seal)
        host_.ShowShapePalette(false);
}

void PictureTool::release(const PagePointer &)
{
    if (!placed_)
        return;
    placed_ = false;
    tools_.select(ToolState::Select, ToolOrigin::Tool);
}
