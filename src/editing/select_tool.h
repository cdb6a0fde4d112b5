// The select tool: a press grabs the topmost item under the pointer, the
// drag shows its frame following the pointer, the release puts it there (or,
// with Ctrl, a copy of it). A double click scales the item last grabbed.
#pragma once

#include "canvas_tool.h"
#include "item_edits.h"

#include <QPointF>

class Prompts;
class ToolHost;
class ToolSwitch;
struct Workspace;

class SelectTool : public CanvasTool {
public:
    SelectTool(Workspace &ws, ToolHost &host, ToolSwitch &tools, Prompts &prompts);

    void press(const PagePointer &p) override;
    void move(const PagePointer &p) override;
    void release(const PagePointer &p) override;
    void doubleClick(const PagePointer &p) override;
    void cancel() override;

    // The shape palette is raised over every window when an item is
    // grabbed (it was opened for drawing, not closed for moving).
    void setRaisePaletteOnGrab(bool raise) { raisePalette_ = raise; }

    // The item being dragged, or -1.
    int grabbed() const { return grabbed_; }
    // The item the next double click scales: the one the last press grabbed, or -1.
    int itemUnderEdit() const { return underEdit_; }

private:
    // Where the grabbed item's corners go with the pointer at pointTw.
    ItemCorners cornersAt(QPointF pointTw) const;
    void finishMove(bool copy);

    Workspace &ws_;
    ToolHost &host_;
    ToolSwitch &tools_;
    Prompts &prompts_;
    bool raisePalette_ = false;

    int grabbed_ = -1;
    int underEdit_ = -1;
    ItemCorners grabbedAt_;  // the item's corners at the press
    QPointF pressTw_;
    QPointF lastTw_;                      // where the frame was last shown
};
