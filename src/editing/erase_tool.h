// The erase tool: a press takes away the topmost graphic item under the
// pointer. Text boxes stay live over the page under this tool, and a press
// on one is theirs, never the items' beneath.
#pragma once

#include "canvas_tool.h"

class Shell;
struct Workspace;

class EraseTool : public CanvasTool {
public:
    EraseTool(Workspace &ws, Shell &shell);

    void press(const PagePointer &p) override;

private:
    Workspace &ws_;
    Shell &shell_;
};
