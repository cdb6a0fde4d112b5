#include "shape_tool.h"

#include "canvas_repaint.h"
#include "cursor_numbers.h"
#include "empty_document_rule.h"
#include "item_edits.h"
#include "shape_snap.h"
#include "shell.h"
#include "workspace.h"

namespace {

QPoint rounded(QPointF p)
{
    return {int(units::roundHalfEven(p.x())), int(units::roundHalfEven(p.y()))};
}

}  // namespace

QVector<QLineF> FrameSegments(QPointF a, QPointF b)
{
    return {
        QLineF(a.x(), a.y(), b.x(), a.y()),  // top
        QLineF(a.x(), a.y(), a.x(), b.y()),  // left
        QLineF(b.x(), a.y(), b.x(), b.y()),  // right
        QLineF(a.x(), b.y(), b.x(), b.y()),  // bottom
    };
}

ShapeTool::ShapeTool(Workspace &ws, Shell &shell, Prompts &prompts) : ws_(ws), shell_(shell), prompts_(prompts) {}

void ShapeTool::press(const PagePointer &p)
{
    if (ws_.toolState == tool::CheckMark) {
        pressCheckMark(p);
        return;
    }
    dropUnfinished();
    kind_ = ws_.toolState;
    // The correction pen draws a filled box, white.
    const int kind = kind_ == tool::CorrectionPen ? tool::FilledBox : kind_;
    const int row = item_edits::AppendShapeRow(ws_, prompts_, kind, p.xTw, p.yTw);
    if (row < 0)
        return;
    row_ = row;
    start_ = end_ = QPoint(ws_.doc.items.X1(row), ws_.doc.items.Y1(row));
    moved_ = false;
    centreLatched_ = false;
    shell_.EnableDataCommands();
    shell_.ShowShapePalette(false);
}

void ShapeTool::pressCheckMark(const PagePointer &p)
{
    checkPlaced_ = false;
    const int row = item_edits::PlaceCheckMark(ws_, prompts_, p.xTw, p.yTw);
    if (row < 0)
        return;
    checkPlaced_ = true;
    shell_.EnableDataCommands();
    const ItemCorners c = item_edits::CornersOf(ws_, row);
    PartialErase3(shell_, c.x1, c.y1, c.x2, c.y2);
    ForShape(ws_, shell_);
    shell_.ShowShapePalette(false);
}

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
        pt = SnapShift(kind_, pt, start_);
    if (modifiers & Qt::ControlModifier) {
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
    end_ = rounded(adjust(shell_.AutoScrollAt(QPointF(p.xTw, p.yTw)), p.modifiers));
    // The band and the readout show the shape as it will be stored.
    if (kind_ == tool::Line)
        shell_.SetCanvasOutline({QLineF(start_, end_)});
    else
        shell_.SetCanvasOutline(FrameSegments(start_, end_));
    moved_ = true;
    shell_.SetStatusText(StatusReadout::lblPointer, units::PositionText(end_.x(), end_.y()));
}

void ShapeTool::endDrag()
{
    shell_.SetCanvasOutline({});
    row_ = -1;
    moved_ = false;
    centreLatched_ = false;
}

void ShapeTool::release(const PagePointer &)
{
    if (ws_.toolState == tool::CheckMark) {
        if (checkPlaced_) {
            checkPlaced_ = false;
            shell_.SetCanvasCursor(cursor::Select);
            ws_.toolState = tool::Select;
        }
        return;
    }
    const int row = row_;
    const bool moved = moved_;
    endDrag();
    if (row < 0)
        return;
    if (row >= ws_.doc.items.count()) {  // the table changed under the drag
        shell_.CommandChr();
        return;
    }
    if (!moved) {
        // A click is not a shape: the empty row goes and the tool stays.
        item_edits::DropShapeRow(ws_, row);
        if (!ws_.doc.hasOverlayItems())
            ApplyEmptyDocumentRule(ws_, shell_);
        return;
    }
    const int kind = ws_.doc.items.Kind(row);
    const ShapeStyle style = style_ ? style_(kind) : ShapeStyle{};
    item_edits::FinishShape(ws_, row, {start_.x(), start_.y(), end_.x(), end_.y()}, style,
                            kind_ == tool::CorrectionPen);
    AfterForm2(shell_);
    ForShape(ws_, shell_);
    shell_.SetCanvasCursor(cursor::Select);
    ws_.toolState = tool::Select;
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
        ApplyEmptyDocumentRule(ws_, shell_);
}

void ShapeTool::cancel() { dropUnfinished(); }
