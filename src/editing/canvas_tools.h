// The canvas tools of one main window, and which of them the tool state
// hands the pointer to. Every pointer event of the canvas comes through here.
#pragma once

#include "canvas_tool.h"
#include "text_box_commands.h"
#include "text_tool.h"

class Prompts;
class Shell;
class TextItems;
struct Workspace;

class CanvasTools {
public:
    CanvasTools(Workspace &ws, Shell &shell, Prompts &prompts, TextItems &text);

    TextTool &textTool() { return textTool_; }
    TextBoxCommands &boxCommands() { return boxCommands_; }

    // The tool the current tool state gives the pointer to; null when the
    // state has no pointer action.
    CanvasTool *current();

    // False when no tool took the event.
    bool press(const PagePointer &p);
    bool move(const PagePointer &p);
    bool release(const PagePointer &p);
    bool doubleClick(const PagePointer &p);
    bool key(int key, Qt::KeyboardModifiers modifiers);

private:
    template <typename Call>
    bool toCurrent(Call call)
    {
        CanvasTool *t = current();
        if (t)
            call(*t);
        return t != nullptr;
    }

    Workspace &ws_;
    Shell &shell_;
    TextBoxCommands boxCommands_;
    TextTool textTool_;
};
