// The canvas tools of one main window, and which of them the tool state
// hands the pointer to. Every pointer event of the canvas comes through here,
// and so do the toolbar keys that choose a tool.
#pragma once

#include "canvas_tool.h"
#include "erase_tool.h"
#include "select_tool.h"
#include "shape_tool.h"
#include "text_box_commands.h"
#include "text_box_pointer.h"
#include "text_tool.h"

#include <QPointer>

class MoveAllWindow;
class Prompts;
class Shell;
class TextItems;
struct Workspace;

class CanvasTools {
public:
    CanvasTools(Workspace &ws, Shell &shell, Prompts &prompts, TextItems &text);

    TextTool &textTool() { return textTool_; }
    TextBoxCommands &boxCommands() { return boxCommands_; }
    ShapeTool &shapeTool() { return shapeTool_; }
    SelectTool &selectTool() { return selectTool_; }
    EraseTool &eraseTool() { return eraseTool_; }
    // Presses and drags on the live text boxes, under whichever tool keeps them live.
    TextBoxPointer &textBoxPointer() { return textBoxPointer_; }

    // Where new shapes take their width, line kind and colour (the style
    // palette); without one they are one dot, solid, black.
    void setShapeStyle(ShapeTool::StyleSource source) { shapeTool_.setStyleSource(std::move(source)); }

    // The tool the current tool state gives the pointer to; null when the
    // state has no pointer action.
    CanvasTool *current();

    // False when no tool took the event.
    bool press(const PagePointer &p);
    bool move(const PagePointer &p);
    bool release(const PagePointer &p);
    bool doubleClick(const PagePointer &p);
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void keyRelease(int key, Qt::KeyboardModifiers modifiers);

    // A file-open dialog closed over the canvas: the release that follows
    // without a press is not the user's.
    void ignoreNextRelease();

    // Toolbar keys. "Idou": the select tool, when there is an item to move.
    void Idou();
    // "Erease": the erase tool, when there is a text box or an item.
    void Erease();
    // "Figure": the shape palette.
    void Figure();
    // "AllMove": the move-all window, when there is a text box or an item;
    // the tool state is MoveAll while it is open.
    void AllMove();
    // The move-all window the main window owns; AllMove opens nothing without one.
    void setMoveAllWindow(MoveAllWindow *window);

private:
    template <typename Call>
    bool toCurrent(Call call)
    {
        CanvasTool *t = current();
        if (t)
            call(*t);
        return t != nullptr;
    }
    void rightPress();

    Workspace &ws_;
    Shell &shell_;
    QPointer<MoveAllWindow> moveAll_;
    TextBoxCommands boxCommands_;
    TextTool textTool_;
    ShapeTool shapeTool_;
    SelectTool selectTool_;
    EraseTool eraseTool_;
    TextBoxPointer textBoxPointer_;
};
