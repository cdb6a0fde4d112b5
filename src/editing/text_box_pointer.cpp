/*
 * Turns pointer events on text boxes into moves, copies, erasures or the box menu. A press finds
 * the box in the model and starts at most one drag: single_ holds a box dragged alone, group_
 * marks a drag of the selection. Moves shift only frames and widgets, and the release commits the
 * result through text_box_edits. For a group, ws_.selectionMode decides the outcome: Moving moves
 * the boxes, while any other mode copies them.
 */
#include "text_box_pointer.h"

#include "cursor_numbers.h"
#include "empty_document_rule.h"
#include "grid_snap.h"
#include "hit_test.h"
#include "command_host.h"
#include "outline.h"
#include "status_line.h"
#include "text_box_commands.h"
#include "text_box_edits.h"
#include "text_box_views.h"
#include "text_selection.h"
#include "tool_host.h"
#include "tool_switch.h"
#include "workspace.h"

#include <QCursor>
#include <cstdlib>

namespace {

// A copy dropped back on a box closer than this (either way) is a click,
// not a copy: a Ctrl-click drops the box on itself.
constexpr int kCopyMinimumTw = 169;

}  // namespace

TextBoxPointer::TextBoxPointer(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools,
                               TextBoxViews &views, TextBoxCommands &boxCommands)
    : ws_(ws), host_(host), commands_(commands), tools_(tools), views_(views), boxCommands_(boxCommands)
{
}

// The offset is measured from the press each time, not added up from move to move, so rounding
// does not build up.
QPoint TextBoxPointer::offsetAt(const PagePointer &p) const
{
    const QPoint raw(int(units::roundHalfEven(p.xTw - pressTw_.x())),
                     int(units::roundHalfEven(p.yTw - pressTw_.y())));
    // On the grid the dragged box's corner lands on a grid point; a click
    // that never moved moves nothing.
    if (ws_.snapStepMm() <= 0 || raw.isNull())
        return raw;
    if (single_ >= 0)
        return grid_snap::SnapOffsetTw(QPoint(startLeftTw_, startTopTw_), raw, ws_.snapStepMm());
    // Only the pressed box is fitted to the grid. The rest of the selection takes the same offset,
    // which keeps the boxes' spacing but may leave the others off the grid.
    if (groupBox_ >= 0 && groupBox_ < ws_.doc.textBoxes.size()) {
        const TextBox &pressed = ws_.doc.textBoxes.at(groupBox_);
        return grid_snap::SnapOffsetTw(QPoint(pressed.leftTw, pressed.topTw), raw, ws_.snapStepMm());
    }
    return raw;
}

void TextBoxPointer::describe(int index)
{
    StatusLine(host_).describeBox(ws_.doc.textBoxes.at(index));
}

bool TextBoxPointer::press(const PagePointer &p)
{
    if (!KeepsTextLive(ws_.tool()))
        return false;
    const int i = TextBoxAt(ws_.doc, ws_.data, ws_.scale, p.xTw, p.yTw);
    if (i < 0)
        return false;
    // A drag whose release never came ends with the next press.
    cancel();
    // Every press on a box counts as a change of the layout.
    ws_.doc.modified = true;
    pressTw_ = QPointF(p.xTw, p.yTw);
    const bool right = p.button == Qt::RightButton;

    if (p.modifiers & Qt::ControlModifier) {
        pressWithCtrl(i, p);
        return true;
    }
    // A press without Ctrl ends the building of a selection. Only a press on one of several
    // selected boxes drags the group; on a lone selected box or an unselected one, the selection
    // is dropped and the press goes on as an ordinary one.
    if (ws_.selectionMode == SelectionMode::Building) {
        ws_.selectionMode = SelectionMode::Moving;
        if (right) {
            ClearTextSelection(ws_, host_);
            popupMenu(i);
            return true;
        }
        if (IsTextSelected(ws_, i) && ws_.selection.size() > 1) {
            ShowSelectionFrames(ws_, host_);
            startGroupDrag(i, p);
            return true;
        }
        ClearTextSelection(ws_, host_);
    }
    // Tested before the right button, so under the erase tool a right press erases too, unless
    // Ctrl or a selection being built has already taken the press.
    if (ws_.tool() == ToolState::Erase) {
        erase(i);
        return true;
    }
    if (right) {
        popupMenu(i);
        return true;
    }
    // The middle button only lands.
    if (p.button != Qt::LeftButton)
        return true;
    startSingleDrag(i, p);
    ws_.textUnderEdit = i;
    describe(i);
    return true;
}

void TextBoxPointer::pressWithCtrl(int index, const PagePointer &p)
{
    // Read after describe(), so these are the readouts of the box that begins the selection. Later
    // Ctrl presses leave them alone, and CopySelection gets them for its undo record.
    if (ws_.selectionMode == SelectionMode::None) {
        describe(index);
        selectionStartOwner_ = host_.StatusText(StatusReadout::StartPointOwner);
        selectionStartPoint_ = host_.StatusText(StatusReadout::StartPoint);
    }
    // Ctrl-pressing a selected box again keeps it selected.
    if (!IsTextSelected(ws_, index)) {
        SelectText(ws_, index);
        ShowSelectionFrames(ws_, host_);
    }
    if (p.button == Qt::RightButton) {
        ClearTextSelection(ws_, host_);
        popupMenu(index);
        return;
    }
    startGroupDrag(index, p);
}

void TextBoxPointer::startSingleDrag(int index, const PagePointer &)
{
    const TextBox &box = ws_.doc.textBoxes.at(index);
    single_ = index;
    startLeftTw_ = box.leftTw;
    startTopTw_ = box.topTw;
    // The label follows the box's corner but the picture follows this rectangle, so both starting
    // places are kept for placeWidgets().
    startRectTw_ = TextBoxRectTw(TextBoxWithRecord(box, ws_.data), ws_.scale);
    lastOffsetTw_ = QPoint();
    host_.SetCanvasOutline(FrameSegments(startRectTw_));
    placeWidgets(index, 0, 0);
}

void TextBoxPointer::startGroupDrag(int index, const PagePointer &)
{
    group_ = true;
    groupBox_ = index;
    lastOffsetTw_ = QPoint();
    // The cursor tells in advance what the release will do: Select for a move, Copy for a copy.
    host_.SetCanvasCursor(ws_.selectionMode == SelectionMode::Moving ? cursor::Select : cursor::Copy);
}

void TextBoxPointer::placeWidgets(int index, int dxTw, int dyTw)
{
    const units::PixelScale &s = ws_.scale;
    if (QWidget *label = views_.label(index); label && !label->isHidden()) {
        label->move(s.pxFromTwX(startLeftTw_ + dxTw), s.pxFromTwY(startTopTw_ + dyTw));
        label->raise();
    }
    if (QWidget *picture = views_.picture(index); picture && !picture->isHidden()) {
        picture->move(s.pxFromTwX(startRectTw_.left() + dxTw), s.pxFromTwY(startRectTw_.top() + dyTw));
        picture->raise();
    }
}

void TextBoxPointer::move(const PagePointer &p)
{
    if (single_ >= 0) {
        // A move without the left button is ignored but does not end the drag; that takes a
        // release, a cancel or the next press on a box.
        if (!(p.buttons & Qt::LeftButton) || single_ >= ws_.doc.textBoxes.size())
            return;
        // The view scrolls near its edge; the box keeps following the
        // pointer itself rather than a point pinned to the page. A turned
        // box does not scroll the view.
        if (ws_.doc.textBoxes.at(single_).rotationAngle == 0)
            host_.AutoScrollAt(QPointF(p.xTw, p.yTw));
        lastOffsetTw_ = offsetAt(p);
        host_.SetCanvasOutline(FrameSegments(startRectTw_.translated(lastOffsetTw_)));
        host_.SetStatusText(StatusReadout::Moved, units::PositionText(lastOffsetTw_.x(), lastOffsetTw_.y()));
        placeWidgets(single_, lastOffsetTw_.x(), lastOffsetTw_.y());
        return;
    }
    if (!group_)
        return;
    host_.AutoScrollAt(QPointF(p.xTw, p.yTw));
    lastOffsetTw_ = offsetAt(p);
    ShowSelectionFrames(ws_, host_, lastOffsetTw_.x(), lastOffsetTw_.y());
    host_.SetStatusText(StatusReadout::Moved, units::PositionText(lastOffsetTw_.x(), lastOffsetTw_.y()));
}

void TextBoxPointer::release(const PagePointer &p)
{
    if (group_) {
        dropGroup(p);
        return;
    }
    if (single_ < 0)
        return;
    // The drag is over before the edit begins, so dragging() is already false while the document
    // changes.
    const int i = single_;
    single_ = -1;
    host_.SetCanvasOutline({});
    if (i >= ws_.doc.textBoxes.size())
        return;
    // The box stays where the last move took it.
    text_box_edits::MoveText(ws_, host_, i, startLeftTw_ + lastOffsetTw_.x(), startTopTw_ + lastOffsetTw_.y());
    // Looked up after MoveText, so the readout gets the stored corner: a box from 1000 dragged by
    // 250 shows 1250.
    const TextBox &box = ws_.doc.textBoxes.at(i);
    host_.ShowPoint(box.leftTw, box.topTw);
}

void TextBoxPointer::dropGroup(const PagePointer &p)
{
    group_ = false;
    restoreToolCursor();
    if (ws_.selection.isEmpty())
        return;
    // Taken from the release point, unlike a single drag, which keeps its last offset. It must
    // come before MoveSelection, because snapping starts from the pressed box's stored corner,
    // which that call changes.
    const QPoint d = offsetAt(p);
    if (ws_.selectionMode == SelectionMode::Moving) {
        text_box_edits::MoveSelection(ws_, d.x(), d.y());
        if (groupBox_ >= 0 && groupBox_ < ws_.doc.textBoxes.size()) {
            const TextBox &pressed = ws_.doc.textBoxes.at(groupBox_);
            host_.ShowPoint(pressed.leftTw, pressed.topTw);
        }
        ClearTextSelection(ws_, host_);
        return;
    }
    // Building: the drag copies, or was only a click.
    ShowSelectionFrames(ws_, host_);
    const bool onBox = TextBoxAt(ws_.doc, ws_.data, ws_.scale, p.xTw, p.yTw) >= 0;
    // On a box, an offset of (169, -169) counts as a click and (170, 0) as a copy; on the empty
    // page even a small offset copies. The early return keeps the selection, so further boxes can
    // be added.
    if (onBox && std::abs(d.x()) <= kCopyMinimumTw && std::abs(d.y()) <= kCopyMinimumTw)
        return;
    const int made = text_box_edits::CopySelection(ws_, d.x(), d.y(), selectionStartOwner_, selectionStartPoint_);
    // With no copy made, the selection stays as it was.
    if (made == 0)
        return;
    ClearTextSelection(ws_, host_);
}

// The boxes' places need no restoring, because a drag writes them only at its release. A cancelled
// group drag keeps its selection and redraws the frames without an offset.
void TextBoxPointer::cancel()
{
    if (single_ >= 0) {
        const int i = single_;
        single_ = -1;
        host_.SetCanvasOutline({});
        // The widgets go back where the box still is.
        ws_.damage.textBox(i);
    }
    if (group_) {
        group_ = false;
        restoreToolCursor();
        ShowSelectionFrames(ws_, host_);
    }
}

void TextBoxPointer::restoreToolCursor()
{
    host_.SetCanvasCursor(ws_.tool() == ToolState::Erase ? cursor::Erase : cursor::Default);
}

void TextBoxPointer::popupMenu(int index)
{
    describe(index);
    // The menu wants screen pixels, so the cursor's position is used instead of the press in page
    // twips.
    boxCommands_.popup(index, QCursor::pos());
}

void TextBoxPointer::erase(int index)
{
    const TextBox box = ws_.doc.textBoxes.at(index);
    StatusLine status(host_);
    // The readouts go with the box they describe.
    const QString named = QStringLiteral("｛") + box.caption.left(5);
    const QString end = status.startPoint();
    // The readouts are matched by their text. For a box at (1000, 2000) with font size 12, the
    // point may read (1000, 2000) or (1000, 2120), ten twips being added per unit of font size.
    const bool described = status.startOwner() == named
        && (end == units::PositionText(box.leftTw, box.topTw)
            || end == units::PositionText(box.leftTw, box.topTw + units::roundHalfEven(box.fontSize * 10)));
    text_box_edits::EraseText(ws_, host_, index);
    if (!ws_.selection.isEmpty())
        ClearTextSelection(ws_, host_);
    // Cleared only after EraseText, which keeps the captions of the moment for Undo.
    if (described || ws_.doc.textBoxes.isEmpty())
        status.clearStartPoint();
    // The text tool takes over only when neither boxes nor items are left; otherwise the current
    // tool stays for the next press.
    if (ws_.doc.textBoxes.isEmpty() && ws_.doc.items.isEmpty()) {
        ApplyEmptyDocumentRule(ws_, commands_);
        tools_.select(ToolState::Text, ToolOrigin::Tool);
    }
}
