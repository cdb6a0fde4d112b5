/*
 * Draws a shape by dragging out its two corners. The press appends a row to the document's items
 * at once, the moves change only the corners held here and the rubber band, and the release writes
 * corners and style into the row and switches to the select tool. A cancel, a new press or a
 * release without a move drops the row again. The check mark takes a separate path: the press
 * places it complete and the release only switches the tool.
 */
#include "shape_tool.h"

#include "cursor_numbers.h"
#include "empty_document_rule.h"
#include "grid_snap.h"
#include "item_edits.h"
#include "command_host.h"
#include "outline.h"
#include "shape_snap.h"
#include "status_line.h"
#include "tool_host.h"
#include "tool_switch.h"
#include "workspace.h"

namespace {

QPoint rounded(QPointF p)
{
    return {int(units::roundHalfEven(p.x())), int(units::roundHalfEven(p.y()))};
}

}  // namespace

ShapeTool::ShapeTool(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools, Prompts &prompts)
    : ws_(ws), host_(host), commands_(commands), tools_(tools), prompts_(prompts)
{
}

void ShapeTool::press(const PagePointer &p)
{
    if (ws_.tool() == ToolState::CheckMark) {
        pressCheckMark(p);
        return;
    }
    // A drag whose release never came still has its row in the table; it goes before a new one is
    // appended.
    dropUnfinished();
    // Kept for the whole drag, since a correction-pen row has the same kind as a filled box and
    // only kind_ tells the release which it was.
    kind_ = ws_.tool();
    // The correction pen draws a filled box, white.
    const int kind = ToolNumber(kind_ == ToolState::CorrectionPen ? ToolState::FilledBox : kind_);
    const QPointF at = grid_snap::SnapPointTw(QPointF(p.xTw, p.yTw), ws_.snapStepMm());
    const int row = item_edits::AppendShapeRow(ws_, prompts_, kind, at.x(), at.y());
    if (row < 0)
        return;
    row_ = row;
    // Read back from the row, so the drag starts from the whole twips that were stored.
    start_ = end_ = QPoint(ws_.doc.items.X1(row), ws_.doc.items.Y1(row));
    StatusLine(host_).describePoint(start_.x(), start_.y());
    moved_ = false;
    centreLatched_ = false;
    commands_.EnableDataCommands();
    host_.ShowShapePalette(false);
}

void ShapeTool::pressCheckMark(const PagePointer &p)
{
    checkPlaced_ = false;
    const QPointF at = grid_snap::SnapPointTw(QPointF(p.xTw, p.yTw), ws_.snapStepMm());
    const int row = item_edits::PlaceCheckMark(ws_, prompts_, at.x(), at.y());
    if (row < 0)
        return;
    checkPlaced_ = true;
    commands_.EnableDataCommands();
    host_.ShowShapePalette(false);
}

// On a page 10000 twips wide with 15 twips to the pixel, x = 10200 becomes 9985, while x = 10000
// stays.
QPointF ShapeTool::onPage(QPointF pt) const
{
    // Past the far edge the point stays one screen pixel inside the page.
    const double w = ws_.pageWidthTw(), h = ws_.pageHeightTw();
    if (pt.x() < 0)
        pt.setX(0);
    else if (pt.x() > w)
        pt.setX(w - ws_.scale.tppX);
    if (pt.y() < 0)
        pt.setY(0);
    else if (pt.y() > h)
        pt.setY(h - ws_.scale.tppY);
    return pt;
}

QPointF ShapeTool::adjust(QPointF pt, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        pt = SnapShift(ToolNumber(kind_), pt, start_);
    if (modifiers & Qt::ControlModifier) {
        // start_ is overwritten on each Ctrl move, so the press point is latched once; mirroring
        // about start_ itself would make the centre drift. With the centre at (1000, 1000) and the
        // pointer at (1300, 1200), the first corner becomes (700, 800).
        if (!centreLatched_) {
            centre_ = start_;
            centreLatched_ = true;
        }
        start_ = rounded(onPage(2 * QPointF(centre_) - pt));
    }
    return onPage(pt);
}

void ShapeTool::move(const PagePointer &p)
{
    if (row_ < 0)
        return;
    const QPointF pointer = host_.AutoScrollAt(QPointF(p.xTw, p.yTw));
    // The grid comes first, then Shift, mirroring and the page limits, so the end can finish off
    // the grid.
    end_ = rounded(adjust(grid_snap::SnapPointTw(pointer, ws_.snapStepMm()), p.modifiers));
    // The band and the readout show the shape as it will be stored.
    if (kind_ == ToolState::Line)
        host_.SetCanvasOutline({QLineF(start_, end_)});
    else
        host_.SetCanvasOutline(FrameSegments(start_, end_));
    moved_ = true;
    host_.SetStatusText(StatusReadout::Pointer, units::PositionText(end_.x(), end_.y()));
    StatusLine(host_).describePoint(start_.x(), start_.y());  // Ctrl draws from the centre: the corner moves
}

void ShapeTool::endDrag()
{
    host_.SetCanvasOutline({});
    row_ = -1;
    moved_ = false;
    centreLatched_ = false;
}

void ShapeTool::release(const PagePointer &)
{
    if (ws_.tool() == ToolState::CheckMark) {
        if (checkPlaced_) {
            checkPlaced_ = false;
            tools_.select(ToolState::Select, ToolOrigin::Tool);
        }
        return;
    }
    // Copied out because endDrag() resets both members.
    const int row = row_;
    const bool moved = moved_;
    endDrag();
    if (row < 0)
        return;
    if (row >= ws_.doc.items.count()) {  // the table changed under the drag
        tools_.select(ToolState::Text, ToolOrigin::Command);
        return;
    }
    // moved_ notes that a move arrived, not how far it went: a drag back to its start still
    // finishes a shape.
    if (!moved) {
        // A click is not a shape: the empty row goes and the tool stays.
        item_edits::DropShapeRow(ws_, row);
        if (!ws_.doc.hasOverlayItems())
            ApplyEmptyDocumentRule(ws_, commands_);
        return;
    }
    const int kind = ws_.doc.items.Kind(row);
    const ShapeStyle style = style_ ? style_(kind) : ShapeStyle{};
    item_edits::FinishShape(ws_, row, {start_.x(), start_.y(), end_.x(), end_.y()}, style,
                            kind_ == ToolState::CorrectionPen);
    tools_.select(ToolState::Select, ToolOrigin::Tool);
}

void ShapeTool::dropUnfinished()
{
    const int row = row_;
    if (row < 0)
        return;
    endDrag();
    if (row >= ws_.doc.items.count())
        return;
    item_edits::DropShapeRow(ws_, row);
    if (!ws_.doc.hasOverlayItems())
        ApplyEmptyDocumentRule(ws_, commands_);
}

void ShapeTool::cancel() { dropUnfinished(); }
