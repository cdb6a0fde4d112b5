// Choosing the tool. One implementation (CanvasTools) is the only writer of
// the tool state; tools, palettes, keys and commands all come through it.
#pragma once

#include "tool_state.h"

// Who chose the tool. A command (toolbar, menu, key, a command of the main
// window) closes the palettes; a palette keeps itself open; a tool handing
// over to the next (a drawn shape to the select tool) leaves them as they are.
enum class ToolOrigin { Command, Palette, Tool };

class ToolSwitch {
public:
    virtual ~ToolSwitch() = default;
    // The old tool is cancelled, a text box selection the new one cannot use
    // is dropped, the pointer is set and text is made live or baked.
    virtual void select(ToolState state, ToolOrigin origin) = 0;
};
