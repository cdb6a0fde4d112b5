#include "text_box_pointer.h"

#include "cursor_numbers.h"
#include "empty_document_rule.h"
#include "hit_test.h"
#include "shape_tool.h"
#include "shell.h"
#include "status_line.h"
#include "text_box_commands.h"
#include "text_box_edits.h"
#include "text_box_views.h"
#include "text_selection.h"
#include "workspace.h"

#include <QCursor>
#include <cstdlib>

namespace {

// A copy dropped back on a box closer than this (either way) is a click,
// not a copy: a Ctrl-click drops the box on itself.
constexpr int kCopyMinimumTw = 169;

QVector<QLineF> frameOf(const QRect &r)
{
    return FrameSegments(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
}

}  // namespace

TextBoxPointer::TextBoxPointer(Workspace &ws, Shell &shell, TextBoxViews &views, TextBoxCommands &boxCommands)
    : ws_(ws), shell_(shell), views_(views), boxCommands_(boxCommands)
{
}

QPoint TextBoxPointer::offsetAt(const PagePointer &p) const
{
    return {int(units::roundHalfEven(p.xTw - pressTw_.x())), int(units::roundHalfEven(p.yTw - pressTw_.y()))};
}

void TextBoxPointer::describe(int index)
{
    const TextBox &box = ws_.doc.textBoxes.at(index);
    StatusLine(shell_).describeText(box.caption);
    // A turned box names the middle of its first line's height.
    const int downTw = box.rotationAngle == 0 ? 0 : int(units::roundHalfEven(box.fontSize * 10));
    shell_.ShowPoint(box.leftTw, box.topTw + downTw);
}

bool TextBoxPointer::press(const PagePointer &p)
{
    if (!tool::KeepsTextLive(ws_.toolState))
        return false;
    const int i = TextBoxAt(ws_.doc, ws_.scale, p.xTw, p.yTw);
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
    if (ws_.SelectMozi == select_mode::Building) {
        ws_.SelectMozi = select_mode::Moving;
        if (right) {
            ClearTextSelection(ws_, shell_);
            popupMenu(i);
            return true;
        }
        if (IsTextSelected(ws_, i) && ws_.selection.size() > 1) {
            ShowSelectionFrames(ws_, shell_);
            startGroupDrag(i, p);
            return true;
        }
        ClearTextSelection(ws_, shell_);
    }
    if (ws_.toolState == tool::Erase) {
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
    if (ws_.SelectMozi == select_mode::None) {
        describe(index);
        selectionLabel2_ = shell_.StatusText(StatusReadout::Label2);
        selectionLblEnd_ = shell_.StatusText(StatusReadout::lblEnd);
    }
    // Ctrl-pressing a selected box again keeps it selected.
    if (!IsTextSelected(ws_, index)) {
        SelectText(ws_, index);
        ShowSelectionFrames(ws_, shell_);
    }
    if (p.button == Qt::RightButton) {
        ClearTextSelection(ws_, shell_);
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
    startRectTw_ = TextBoxRectTw(box, ws_.scale);
    lastOffsetTw_ = QPoint();
    shell_.SetCanvasOutline(frameOf(startRectTw_));
    placeWidgets(index, 0, 0);
}

void TextBoxPointer::startGroupDrag(int index, const PagePointer &)
{
    group_ = true;
    groupBox_ = index;
    lastOffsetTw_ = QPoint();
    shell_.SetCanvasCursor(ws_.SelectMozi == select_mode::Moving ? cursor::Select : cursor::Copy);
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
        if (!(p.buttons & Qt::LeftButton) || single_ >= ws_.doc.textBoxes.size())
            return;
        // The view scrolls near its edge; the box keeps following the
        // pointer itself rather than a point pinned to the page. A turned
        // box does not scroll the view.
        if (ws_.doc.textBoxes.at(single_).rotationAngle == 0)
            shell_.AutoScrollAt(QPointF(p.xTw, p.yTw));
        lastOffsetTw_ = offsetAt(p);
        shell_.SetCanvasOutline(frameOf(startRectTw_.translated(lastOffsetTw_)));
        shell_.SetStatusText(StatusReadout::lblMove, units::PositionText(lastOffsetTw_.x(), lastOffsetTw_.y()));
        placeWidgets(single_, lastOffsetTw_.x(), lastOffsetTw_.y());
        return;
    }
    if (!group_)
        return;
    shell_.AutoScrollAt(QPointF(p.xTw, p.yTw));
    lastOffsetTw_ = offsetAt(p);
    ShowSelectionFrames(ws_, shell_, lastOffsetTw_.x(), lastOffsetTw_.y());
    shell_.SetStatusText(StatusReadout::lblMove, units::PositionText(lastOffsetTw_.x(), lastOffsetTw_.y()));
}

void TextBoxPointer::release(const PagePointer &p)
{
    if (group_) {
        dropGroup(p);
        return;
    }
    if (single_ < 0)
        return;
    const int i = single_;
    single_ = -1;
    shell_.SetCanvasOutline({});
    if (i >= ws_.doc.textBoxes.size())
        return;
    // The box stays where the last move took it.
    text_box_edits::MoveText(ws_, shell_, i, startLeftTw_ + lastOffsetTw_.x(), startTopTw_ + lastOffsetTw_.y());
    shell_.TextBoxChanged(i);
    const TextBox &box = ws_.doc.textBoxes.at(i);
    shell_.ShowPoint(box.leftTw, box.topTw);
}

void TextBoxPointer::dropGroup(const PagePointer &p)
{
    group_ = false;
    restoreToolCursor();
    if (ws_.selection.isEmpty())
        return;
    const QPoint d = offsetAt(p);
    if (ws_.SelectMozi == select_mode::Moving) {
        text_box_edits::MoveSelection(ws_, d.x(), d.y());
        for (const UndoGroupEntry &e : ws_.selection)
            shell_.TextBoxChanged(e.textIndex);
        if (groupBox_ >= 0 && groupBox_ < ws_.doc.textBoxes.size()) {
            const TextBox &pressed = ws_.doc.textBoxes.at(groupBox_);
            shell_.ShowPoint(pressed.leftTw, pressed.topTw);
        }
        ClearTextSelection(ws_, shell_);
        return;
    }
    // Building: the drag copies, or was only a click.
    ShowSelectionFrames(ws_, shell_);
    const bool onBox = TextBoxAt(ws_.doc, ws_.scale, p.xTw, p.yTw) >= 0;
    if (onBox && std::abs(d.x()) <= kCopyMinimumTw && std::abs(d.y()) <= kCopyMinimumTw)
        return;
    const int first = int(ws_.doc.textBoxes.size());
    const int made = text_box_edits::CopySelection(ws_, d.x(), d.y(), selectionLabel2_, selectionLblEnd_);
    if (made == 0)
        return;
    for (int k = first; k < first + made; ++k)
        shell_.TextBoxChanged(k);
    ClearTextSelection(ws_, shell_);
}

void TextBoxPointer::cancel()
{
    if (single_ >= 0) {
        const int i = single_;
        single_ = -1;
        shell_.SetCanvasOutline({});
        if (i < ws_.doc.textBoxes.size())
            shell_.TextBoxChanged(i);
    }
    if (group_) {
        group_ = false;
        restoreToolCursor();
        ShowSelectionFrames(ws_, shell_);
    }
}

void TextBoxPointer::restoreToolCursor()
{
    shell_.SetCanvasCursor(ws_.toolState == tool::Erase ? cursor::Erase : cursor::Default);
}

void TextBoxPointer::popupMenu(int index)
{
    describe(index);
    boxCommands_.popup(index, QCursor::pos());
}

void TextBoxPointer::erase(int index)
{
    const TextBox box = ws_.doc.textBoxes.at(index);
    StatusLine status(shell_);
    // The readouts go with the box they describe.
    const QString named = QStringLiteral("｛") + box.caption.left(5);
    const QString end = status.lblEnd();
    const bool described = status.label2() == named
        && (end == units::PositionText(box.leftTw, box.topTw)
            || end == units::PositionText(box.leftTw, box.topTw + units::roundHalfEven(box.fontSize * 10)));
    text_box_edits::EraseText(ws_, shell_, index);
    if (!ws_.selection.isEmpty())
        ClearTextSelection(ws_, shell_);
    if (described || ws_.doc.textBoxes.isEmpty())
        status.clearStartPoint();
    shell_.OverlayChanged();
    if (ws_.doc.textBoxes.isEmpty() && ws_.doc.items.isEmpty()) {
        ApplyEmptyDocumentRule(ws_, shell_);
        shell_.ShapeFlag0();
    }
}
