// The canvas tools of one main window: which of them the tool state hands
// the pointer to, and the one place that chooses the tool. Every pointer
// event of the canvas comes through here, and so do the toolbar keys and
// palette buttons that choose a tool.
#pragma once

#include "canvas_tool.h"
#include "erase_tool.h"
#include "picture_tool.h"
#include "select_tool.h"
#include "shape_tool.h"
#include "text_box_commands.h"
#include "text_box_pointer.h"
#include "text_tool.h"
#include "tool_switch.h"
#include "placement_edits.h"

#include <QPointer>

class CommandHost;
class MoveAllWindow;
class Prompts;
class TextItems;
class ToolHost;
struct Workspace;

class CanvasTools : public ToolSwitch {
public:
    CanvasTools(Workspace &ws, ToolHost &host, CommandHost &commands, Prompts &prompts, TextItems &text);

    TextTool &textTool() { return textTool_; }
    TextBoxCommands &boxCommands() { return boxCommands_; }
    ShapeTool &shapeTool() { return shapeTool_; }
    SelectTool &selectTool() { return selectTool_; }
    EraseTool &eraseTool() { return eraseTool_; }
    PictureTool &pictureTool() { return pictureTool_; }
    // Presses and drags on the live text boxes, under whichever tool keeps them live.
    TextBoxPointer &textBoxPointer() { return textBoxPointer_; }

    // Where new shapes take their width, line kind and colour (the style
    // palette); without one they are one dot, solid, black.
    void setShapeStyle(ShapeTool::StyleSource source) { shapeTool_.setStyleSource(std::move(source)); }

    // ToolSwitch: the one writer of the tool state.
    void select(ToolState state, ToolOrigin origin) override;
    // Back to the text tool with nothing selected (a layout read, erased or
    // begun anew, a print command).
    void reset();

    // The tool the current tool state gives the pointer to; null when the
    // state has no pointer action.
    CanvasTool *current() { return toolFor(ws_.tool()); }

    // False when no tool took the event.
    bool press(const PagePointer &p);
    bool move(const PagePointer &p);
    bool release(const PagePointer &p);
    bool doubleClick(const PagePointer &p);
    // "位置とサイズ" for whatever lies at a page point (Alt+double-click), or
    // for the text under edit (the text box's menu); false when nothing is there.
    bool typePlacementAt(const PagePointer &p);
    void typeTextBoxPlacement();
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void keyRelease(int key, Qt::KeyboardModifiers modifiers);

    // A file-open dialog closed over the canvas: the release that follows
    // without a press is not the user's.
    void ignoreNextRelease();

    // Toolbar keys: the select tool, when there is an item to move;
    void chooseSelectTool();
    // the erase tool, when there is a text box or an item;
    void chooseEraseTool();
    // the shape palette (the tool stays until a shape is chosen);
    void openShapePalette();
    // the move-all window, when there is a text box or an item: the tool
    // state is MoveAll while it is open.
    void openMoveAll();
    // The move-all window the main window owns; openMoveAll opens nothing without one.
    void setMoveAllWindow(MoveAllWindow *window);

private:
    CanvasTool *toolFor(ToolState state);
    template <typename Call>
    bool toCurrent(Call call)
    {
        CanvasTool *t = current();
        if (t)
            call(*t);
        return t != nullptr;
    }
    void rightPress();
    // Text live on top of the canvas or baked into it.
    void setTextBaked(bool baked);
    void typePlacement(const PlacementTarget &target);

    Workspace &ws_;
    ToolHost &host_;
    CommandHost &commands_;
    QPointer<MoveAllWindow> moveAll_;
    TextBoxCommands boxCommands_;
    TextTool textTool_;
    ShapeTool shapeTool_;
    SelectTool selectTool_;
    EraseTool eraseTool_;
    PictureTool pictureTool_;
    TextBoxPointer textBoxPointer_;
    TextItems &text_;
};

// The canvas pointer of a tool state (cursor numbers, 0 the default arrow).
int ToolCursor(ToolState state);
