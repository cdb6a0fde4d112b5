// The erase tool: a press takes away the topmost graphic item under the
// pointer. Text boxes stay live over the page under this tool, and a press
// on one is theirs, never the items' beneath.
#pragma once

#include "canvas_tool.h"

class CommandHost;
class ToolSwitch;
struct Workspace;

class EraseTool : public CanvasTool {
public:
    EraseTool(Workspace &ws, CommandHost &commands, ToolSwitch &tools);

    void press(const PagePointer &p) override;

private:
    Workspace &ws_;
    CommandHost &commands_;
    ToolSwitch &tools_;
};
