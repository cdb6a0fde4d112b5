/*
 * Drags a page item by its outline and scales it on a double click. A press records the item's
 * index, its corners and the pointer; the moves work out new corners from those records and show
 * only a frame, so the document stays as it is until the release moves or copies the item through
 * item_edits. The index outlives the press, so it is checked against the item count before an
 * edit.
 */
#include "select_tool.h"

#include "cursor_numbers.h"
#include "grid_snap.h"
#include "hit_test.h"
#include "item_kind.h"
#include "outline.h"
#include "tool_host.h"
#include "tool_switch.h"
#include "workspace.h"

namespace {

// Items a double click may scale: shapes, the check mark and pictures.
bool scalable(int kind)
{
    // The range test covers whatever ItemKind places between Line and CheckMark, so a kind
    // inserted there becomes scalable too.
    return (kind >= int(ItemKind::Line) && kind <= int(ItemKind::CheckMark)) || kind == int(ItemKind::MaskedPicture)
        || kind == int(ItemKind::KeyedPng) || kind == int(ItemKind::KeyedPicture)
        || kind == int(ItemKind::Freehand);
}

QVector<QLineF> frameOf(const ItemCorners &c)
{
    return FrameSegments(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
}

}  // namespace

SelectTool::SelectTool(Workspace &ws, ToolHost &host, ToolSwitch &tools, Prompts &prompts)
    : ws_(ws), host_(host), tools_(tools), prompts_(prompts)
{
}

void SelectTool::press(const PagePointer &p)
{
    const bool ctrl = p.modifiers & Qt::ControlModifier;
    if (ctrl)
        host_.SetCanvasCursor(cursor::Copy);
    grabbed_ = -1;
    const int r = ItemAt(ws_.doc, p.xTw, p.yTw);
    underEdit_ = r;
    if (r < 0)
        return;
    grabbed_ = r;
    grabbedAt_ = item_edits::CornersOf(ws_, r);
    // Both points start equal, so a release without a move works out no shift.
    pressTw_ = lastTw_ = QPointF(p.xTw, p.yTw);
    host_.SetCanvasOutline(frameOf(grabbedAt_));
    host_.SetCanvasCursor(ctrl ? cursor::GrabbedCopy : cursor::Grabbed);
    if (raisePalette_)
        host_.ShowShapePalette(true);
}

ItemCorners SelectTool::cornersAt(QPointF pt) const
{
    // Each corner keeps its offset from the press, whichever way round the
    // item was drawn; the offsets are whole twips.
    auto offset = [](double v) { return int(units::roundHalfEven(v)); };
    auto at = [](double v) { return int(units::roundHalfEven(v)); };
    const ItemCorners &c = grabbedAt_;
    // For x, a press at 100.4 on an item from 40 to 200 gives offsets 60 and 100; with the pointer
    // at 150.4 the corners become 90 and 250, still 160 apart.
    return {at(pt.x() - offset(pressTw_.x() - c.x1)), at(pt.y() - offset(pressTw_.y() - c.y1)),
            at(pt.x() + offset(c.x2 - pressTw_.x())), at(pt.y() + offset(c.y2 - pressTw_.y()))};
}

void SelectTool::move(const PagePointer &p)
{
    if (grabbed_ < 0)
        return;
    lastTw_ = host_.AutoScrollAt(QPointF(p.xTw, p.yTw));
    // On the grid the item's top-left corner lands on a grid point.
    if (ws_.snapStepMm() > 0 && lastTw_ != pressTw_) {
        // The snap is added to lastTw_ itself, so the release lands on the same grid point as the
        // frame. A pointer still at the press is not snapped, or a plain click would shift an item
        // that lies off the grid.
        const QRect was = cornersAt(lastTw_).rect();
        const QPoint to = grid_snap::SnapOffsetTw(was.topLeft(), QPoint(), ws_.snapStepMm());
        lastTw_ += QPointF(to);
    }
    const ItemCorners c = cornersAt(lastTw_);
    host_.SetCanvasOutline(frameOf(c));
    host_.SetStatusText(StatusReadout::Moved,
                         units::PositionText(c.x1 - grabbedAt_.x1, c.y1 - grabbedAt_.y1));
}

void SelectTool::release(const PagePointer &p)
{
    host_.SetCanvasOutline({});
    if (grabbed_ < 0)
        return;
    // Ctrl is read again here: its state at the release, not at the press, decides between copy
    // and move.
    finishMove(p.modifiers & Qt::ControlModifier);
}

void SelectTool::finishMove(bool copy)
{
    const int r = grabbed_;
    grabbed_ = -1;
    // The item lands where its frame was last shown.
    const ItemCorners to = cornersAt(lastTw_);
    // The corners must still match those of the press, because the index alone could by now mean
    // another item.
    if (r < ws_.doc.items.count() && item_edits::CornersOf(ws_, r) == grabbedAt_) {
        if (copy) {
            // The copy tool for the length of this release: a palette asked
            // while the limit message is up sees a copy in progress.
            tools_.select(ToolState::Copy, ToolOrigin::Tool);
            item_edits::CopyItem(ws_, prompts_, r, to);
            tools_.select(ToolState::Select, ToolOrigin::Tool);
        } else if (!(to == grabbedAt_)) {
            item_edits::MoveItem(ws_, r, to);
        }
    }
    host_.SetStatusText(StatusReadout::Moved, QString());
    host_.SetCanvasCursor(cursor::Select);
}

void SelectTool::doubleClick(const PagePointer &)
{
    const int r = underEdit_;
    // Used up by one double click; the next needs a new press on an item.
    underEdit_ = -1;
    if (ws_.tool() != ToolState::Select || r < 0 || r >= ws_.doc.items.count()
        || !scalable(ws_.doc.items.Kind(r)))
        return;
    const ItemCorners before = item_edits::CornersOf(ws_, r);
    host_.SetCanvasOutline(frameOf(before));
    const std::optional<double> factor = host_.AskMagnification(before.rectTw());
    host_.SetCanvasOutline({});
    if (!factor)
        return;
    item_edits::ResizeItem(ws_, r, *factor);
}

void SelectTool::cancel()
{
    if (grabbed_ >= 0)
        host_.SetCanvasOutline({});
    grabbed_ = -1;
    underEdit_ = -1;
    host_.SetStatusText(StatusReadout::Moved, QString());
}
