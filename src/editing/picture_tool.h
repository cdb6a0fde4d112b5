// The tools that place the pending picture: a left press puts it on the
// page with its top-left corner at the press point, and the release hands
// over to the select tool, so the picture can be dragged into place at once.
#pragma once

#include "canvas_tool.h"

class CommandHost;
class Prompts;
class ToolHost;
class ToolSwitch;
struct Workspace;

class PictureTool : public CanvasTool {
public:
    PictureTool(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools, Prompts &prompts);

    void press(const PagePointer &p) override;
    void release(const PagePointer &p) override;
    void cancel() override { placed_ = false; }

private:
    Workspace &ws_;
    ToolHost &host_;
    CommandHost &commands_;
    ToolSwitch &tools_;
    Prompts &prompts_;
    bool placed_ = false;  // the press placed a picture; its release hands over
};
