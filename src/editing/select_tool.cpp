#include "select_tool.h"

#include "canvas_repaint.h"
#include "cursor_numbers.h"
#include "hit_test.h"
#include "item_kind.h"
#include "shape_tool.h"
#include "shell.h"
#include "workspace.h"

namespace {

// Items a double click may scale: shapes, the check mark and pictures.
bool scalable(int kind)
{
    return (kind >= int(ItemKind::Line) && kind <= int(ItemKind::CheckMark)) || kind == int(ItemKind::MaskedPicture)
        || kind == int(ItemKind::KeyedPng) || kind == int(ItemKind::KeyedPicture)
        || kind == int(ItemKind::Freehand);
}

QVector<QLineF> frameOf(const ItemCorners &c)
{
    return FrameSegments(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
}

void repaint(Shell &shell, const ItemCorners &c) { PartialErase3(shell, c.x1, c.y1, c.x2, c.y2); }

}  // namespace

SelectTool::SelectTool(Workspace &ws, Shell &shell, Prompts &prompts) : ws_(ws), shell_(shell), prompts_(prompts) {}

void SelectTool::press(const PagePointer &p)
{
    const bool ctrl = p.modifiers & Qt::ControlModifier;
    if (ctrl)
        shell_.SetCanvasCursor(cursor::Copy);
    grabbed_ = -1;
    const int r = ItemAt(ws_.doc, p.xTw, p.yTw);
    underEdit_ = r;
    if (r < 0)
        return;
    grabbed_ = r;
    grabbedAt_ = item_edits::CornersOf(ws_, r);
    pressTw_ = lastTw_ = QPointF(p.xTw, p.yTw);
    shell_.SetCanvasOutline(frameOf(grabbedAt_));
    shell_.SetCanvasCursor(ctrl ? cursor::GrabbedCopy : cursor::Grabbed);
    if (raisePalette_)
        shell_.ShowShapePalette(true);
}

ItemCorners SelectTool::cornersAt(QPointF pt) const
{
    // Each corner keeps its offset from the press, whichever way round the
    // item was drawn; the offsets are whole twips.
    auto offset = [](double v) { return int(units::roundHalfEven(v)); };
    auto at = [](double v) { return int(units::roundHalfEven(v)); };
    const ItemCorners &c = grabbedAt_;
    return {at(pt.x() - offset(pressTw_.x() - c.x1)), at(pt.y() - offset(pressTw_.y() - c.y1)),
            at(pt.x() + offset(c.x2 - pressTw_.x())), at(pt.y() + offset(c.y2 - pressTw_.y()))};
}

void SelectTool::move(const PagePointer &p)
{
    if (grabbed_ < 0)
        return;
    lastTw_ = shell_.AutoScrollAt(QPointF(p.xTw, p.yTw));
    const ItemCorners c = cornersAt(lastTw_);
    shell_.SetCanvasOutline(frameOf(c));
    shell_.SetStatusText(StatusReadout::lblMove,
                         units::PositionText(c.x1 - grabbedAt_.x1, c.y1 - grabbedAt_.y1));
}

void SelectTool::release(const PagePointer &p)
{
    shell_.SetCanvasOutline({});
    if (grabbed_ < 0)
        return;
    finishMove(p.modifiers & Qt::ControlModifier);
}

void SelectTool::finishMove(bool copy)
{
    const int r = grabbed_;
    grabbed_ = -1;
    // The item lands where its frame was last shown.
    const ItemCorners to = cornersAt(lastTw_);
    if (r < ws_.doc.items.count() && item_edits::CornersOf(ws_, r) == grabbedAt_) {
        if (copy) {
            // The copy tool for the length of this release: a palette asked
            // while the limit message is up sees a copy in progress.
            ws_.toolState = tool::Copy;
            if (item_edits::CopyItem(ws_, prompts_, r, to) >= 0)
                repaint(shell_, to);
            ws_.toolState = tool::Select;
        } else if (!(to == grabbedAt_)) {
            item_edits::MoveItem(ws_, r, to);
            repaint(shell_, grabbedAt_);
            repaint(shell_, to);
        }
    }
    ForShape(ws_, shell_);
    shell_.SetStatusText(StatusReadout::lblMove, QString());
    shell_.SetCanvasCursor(cursor::Select);
}

void SelectTool::doubleClick(const PagePointer &)
{
    const int r = underEdit_;
    underEdit_ = -1;
    if (ws_.toolState != tool::Select || r < 0 || r >= ws_.doc.items.count()
        || !scalable(ws_.doc.items.Kind(r)))
        return;
    const ItemCorners before = item_edits::CornersOf(ws_, r);
    shell_.SetCanvasOutline(frameOf(before));
    const std::optional<double> factor = shell_.AskMagnification(before.rectTw());
    shell_.SetCanvasOutline({});
    if (!factor)
        return;
    item_edits::ResizeItem(ws_, r, *factor);
    repaint(shell_, before);
    repaint(shell_, item_edits::CornersOf(ws_, r));
    ForShape(ws_, shell_);
}

void SelectTool::cancel()
{
    if (grabbed_ >= 0)
        shell_.SetCanvasOutline({});
    grabbed_ = -1;
    underEdit_ = -1;
    shell_.SetStatusText(StatusReadout::lblMove, QString());
}
