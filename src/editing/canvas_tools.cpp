#include "canvas_tools.h"

#include "canvas_keys.h"
#include "command_host.h"
#include "cursor_numbers.h"
#include "move_all_window.h"
#include "placement_dialog.h"
#include "text_box_views.h"
#include "text_items.h"
#include "text_selection.h"
#include "tool_host.h"
#include "workspace.h"

int ToolCursor(ToolState state)
{
    switch (state) {
    case ToolState::Select: return cursor::Select;
    case ToolState::Copy: return cursor::Copy;
    case ToolState::Erase: return cursor::Erase;
    case ToolState::CorrectionPen: return cursor::CorrectionPen;
    case ToolState::Freehand: return cursor::Freehand;
    case ToolState::Seal: return cursor::Seal;
    case ToolState::Picture:
    case ToolState::MaskedPicture:
    case ToolState::KeyedPng:
    case ToolState::KeyedPicture: return cursor::Picture;
    case ToolState::ClipboardPicture: return cursor::ClipboardPicture;
    // The palette's buttons in order: the shapes 1 .. 11, the ellipse, the check mark.
    case ToolState::Ellipse: return cursor::FirstShape + 11;
    case ToolState::CheckMark: return cursor::FirstShape + 12;
    default: break;
    }
    if (IsShapeTool(state))
        return cursor::FirstShape + ToolNumber(state) - ToolNumber(ToolState::Line);
    return cursor::Default;
}

CanvasTools::CanvasTools(Workspace &ws, ToolHost &host, CommandHost &commands, Prompts &prompts, TextItems &text)
    : ws_(ws), host_(host), commands_(commands), boxCommands_(ws, host, commands, prompts, text.views()),
      textTool_(ws, host, commands, text), shapeTool_(ws, host, commands, *this, prompts),
      selectTool_(ws, host, *this, prompts), eraseTool_(ws, commands, *this),
      pictureTool_(ws, host, commands, *this, prompts),
      textBoxPointer_(ws, host, commands, *this, text.views(), boxCommands_), text_(text)
{
}

CanvasTool *CanvasTools::toolFor(ToolState s)
{
    if (s == ToolState::Text)
        return &textTool_;
    if (IsShapeTool(s) || s == ToolState::CheckMark || s == ToolState::CorrectionPen)
        return &shapeTool_;
    if (s == ToolState::Select || s == ToolState::Copy)
        return &selectTool_;
    if (s == ToolState::Erase)
        return &eraseTool_;
    if (PlacesPicture(s) || s == ToolState::KeyedPng || s == ToolState::KeyedPicture || s == ToolState::Freehand
        || s == ToolState::Seal)
        return &pictureTool_;
    return nullptr;
}

void CanvasTools::setTextBaked(bool baked)
{
    if (baked == ws_.textBaked_)
        return;
    ws_.textBaked_ = baked;
    ws_.damage.allTextBoxes();
    ws_.damage.page();
}

void CanvasTools::select(ToolState state, ToolOrigin origin)
{
    const ToolState old = ws_.tool_;
    // A tool handing over to the next leaves its own work done; the select
    // tool keeps its grab while it is the copy tool for a release. A tool
    // chosen by the user starts afresh, the same one again too.
    const bool selectAndCopy = toolFor(old) == &selectTool_ && toolFor(state) == &selectTool_;
    const bool handOver = origin == ToolOrigin::Tool && (old == state || selectAndCopy);
    if (!handOver) {
        if (CanvasTool *t = toolFor(old))
            t->cancel();
        textBoxPointer_.cancel();
    }
    // Only the text tool acts on a multiple selection of text boxes, and a
    // command starts every tool without one.
    if ((state != ToolState::Text || origin == ToolOrigin::Command) && !ws_.selection.isEmpty())
        ClearTextSelection(ws_, host_);
    if (origin == ToolOrigin::Command) {
        host_.ClosePalettes();
        selectTool_.setRaisePaletteOnGrab(false);
    }
    // The move-all window is that tool: it goes when the tool is left.
    if (old == ToolState::MoveAll && state != ToolState::MoveAll && moveAll_)
        moveAll_->hide();
    ws_.tool_ = state;
    host_.SetCanvasCursor(ToolCursor(state));
    setTextBaked(!KeepsTextLive(state));
}

void CanvasTools::reset() { select(ToolState::Text, ToolOrigin::Command); }

void CanvasTools::rightPress()
{
    if (PlacesPicture(ws_.tool())) {
        // The picture stays armed; the text boxes come back to life meanwhile.
        setTextBaked(false);
        return;
    }
    select(ToolState::Text, ToolOrigin::Command);
}

bool CanvasTools::press(const PagePointer &p)
{
    // A press while the move-all window is open closes it and acts as one
    // of the text tool.
    if (ws_.tool() == ToolState::MoveAll)
        select(ToolState::Text, ToolOrigin::Command);
    ws_.canvasReleaseIgnored = false;
    // Alt on a box or an item waits for the double-click that types its
    // place: the press alone neither drags nor starts a text.
    if ((p.modifiers & Qt::AltModifier) && p.button == Qt::LeftButton
        && placement_edits::TargetAt(ws_, p.xTw, p.yTw)) {
        ws_.ignoreNextCanvasRelease();
        return true;
    }
    // A drag whose release never came ends with the next press.
    textBoxPointer_.cancel();
    if (textBoxPointer_.press(p))
        return true;
    // A press anywhere else drops the multiple selection of text boxes.
    if (ws_.selectionMode != SelectionMode::None)
        ClearTextSelection(ws_, host_);
    if (p.button == Qt::RightButton && ws_.tool() != ToolState::Text) {
        rightPress();
        return true;
    }
    CanvasTool *t = current();
    if (!t)
        return false;
    // The item tools take any other button as the left one; the text tool
    // tells them apart itself.
    PagePointer asLeft = p;
    if (t != &textTool_ && p.button != Qt::RightButton)
        asLeft.button = Qt::LeftButton;
    t->press(asLeft);
    return true;
}

bool CanvasTools::move(const PagePointer &p)
{
    host_.SetStatusText(StatusReadout::Pointer, units::PositionText(p.xTw, p.yTw));
    if (textBoxPointer_.dragging()) {
        textBoxPointer_.move(p);
        return true;
    }
    return toCurrent([&](CanvasTool &t) { t.move(p); });
}

bool CanvasTools::release(const PagePointer &p)
{
    if (ws_.canvasReleaseIgnored)
        return false;
    if (textBoxPointer_.dragging()) {
        textBoxPointer_.release(p);
        return true;
    }
    return toCurrent([&](CanvasTool &t) { t.release(p); });
}

bool CanvasTools::doubleClick(const PagePointer &p)
{
    if ((p.modifiers & Qt::AltModifier) && p.button == Qt::LeftButton)
        return typePlacementAt(p);
    return toCurrent([&](CanvasTool &t) { t.doubleClick(p); });
}

bool CanvasTools::typePlacementAt(const PagePointer &p)
{
    const std::optional<PlacementTarget> target = placement_edits::TargetAt(ws_, p.xTw, p.yTw);
    if (!target)
        return false;
    // The release that ends the double-click comes after the dialog.
    ws_.ignoreNextCanvasRelease();
    typePlacement(*target);
    return true;
}

void CanvasTools::typeTextBoxPlacement()
{
    if (ws_.textUnderEdit < 0 || ws_.textUnderEdit >= ws_.doc.textBoxes.size())
        return;
    typePlacement({PlacementTarget::Kind::TextBox, ws_.textUnderEdit});
}

void CanvasTools::typePlacement(const PlacementTarget &target)
{
    host_.ClosePalettes();
    QWidget *canvas = text_.views().canvas();
    PlacementDialog dialog(canvas ? canvas->window() : nullptr);
    dialog.setPlacement(placement_edits::PlacementOf(ws_, target), placement_edits::SizeTypable(target));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!placement_edits::ApplyPlacement(ws_, host_, target, dialog.placement()))
        return;
    if (target.kind == PlacementTarget::Kind::TextBox) {
        const TextBox &box = ws_.doc.textBoxes.at(target.index);
        host_.ShowPoint(box.leftTw, box.topTw);
    }
}

bool CanvasTools::key(int key, Qt::KeyboardModifiers modifiers)
{
    if (CanvasKeyDown(ws_, host_, key, modifiers))
        return true;
    CanvasTool *t = current();
    return t && t->key(key, modifiers);
}

void CanvasTools::keyRelease(int key, Qt::KeyboardModifiers modifiers) { CanvasKeyUp(ws_, host_, key, modifiers); }

void CanvasTools::ignoreNextRelease() { ws_.ignoreNextCanvasRelease(); }

void CanvasTools::chooseSelectTool()
{
    host_.ClosePalettes();
    if (ws_.doc.items.isEmpty())
        return;
    select(ToolState::Select, ToolOrigin::Command);
}

void CanvasTools::chooseEraseTool()
{
    host_.ClosePalettes();
    if (!ws_.doc.hasOverlayItems())
        return;
    select(ToolState::Erase, ToolOrigin::Command);
}

void CanvasTools::openShapePalette()
{
    host_.ClosePalettes();
    selectTool_.setRaisePaletteOnGrab(true);
    host_.ShowShapePalette(false);
}

void CanvasTools::setMoveAllWindow(MoveAllWindow *window) { moveAll_ = window; }

void CanvasTools::openMoveAll()
{
    host_.ClosePalettes();
    if (!ws_.doc.hasOverlayItems())
        return;
    select(ToolState::MoveAll, ToolOrigin::Command);
    if (moveAll_)
        moveAll_->showWindow();
}
