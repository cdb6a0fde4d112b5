// The drawing tools: a press starts a shape (or a correction-pen box) at the
// pointer, the drag shows it as a rubber band, the release puts it on the
// page in the style palette's style and hands over to the select tool. The
// check mark is placed whole by a press.
#pragma once

#include "canvas_tool.h"
#include "shape_style.h"
#include "tool_state.h"

#include <QLineF>
#include <QPoint>
#include <QVector>
#include <functional>

class CommandHost;
class Prompts;
class ToolHost;
class ToolSwitch;
struct Workspace;

class ShapeTool : public CanvasTool {
public:
    // The style a new shape of a kind is drawn with (the style palette's choice).
    using StyleSource = std::function<ShapeStyle(int kind)>;

    ShapeTool(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools, Prompts &prompts);

    void setStyleSource(StyleSource source) { style_ = std::move(source); }

    void press(const PagePointer &p) override;
    void move(const PagePointer &p) override;
    void release(const PagePointer &p) override;
    // A shape still being drawn is dropped.
    void cancel() override;

    bool drawing() const { return row_ >= 0; }

private:
    void pressCheckMark(const PagePointer &p);
    // The pointer as the shape takes it: snapped with Shift, mirrored about
    // the press with Ctrl, kept on the page.
    QPointF adjust(QPointF pointTw, Qt::KeyboardModifiers modifiers);
    QPointF onPage(QPointF pointTw) const;
    void dropUnfinished();
    void endDrag();

    Workspace &ws_;
    ToolHost &host_;
    CommandHost &commands_;
    ToolSwitch &tools_;
    Prompts &prompts_;
    StyleSource style_;

    ToolState kind_ = ToolState::Text;  // the tool the drag began with
    int row_ = -1;       // the row being drawn
    QPoint start_;       // its first corner (moves while Ctrl mirrors the drag)
    QPoint end_;         // its second corner
    bool moved_ = false; // the pointer moved since the press
    bool centreLatched_ = false;
    QPoint centre_;      // the press point the Ctrl drag is mirrored about
    bool checkPlaced_ = false;
};
