#include "canvas_tools.h"

#include "canvas_keys.h"
#include "canvas_repaint.h"
#include "cursor_numbers.h"
#include "move_all_window.h"
#include "shell.h"
#include "text_items.h"
#include "text_selection.h"
#include "workspace.h"

CanvasTools::CanvasTools(Workspace &ws, Shell &shell, Prompts &prompts, TextItems &text)
    : ws_(ws), shell_(shell), boxCommands_(ws, shell, prompts, text.views()),
      textTool_(ws, shell, text), shapeTool_(ws, shell, prompts), selectTool_(ws, shell, prompts),
      eraseTool_(ws, shell), textBoxPointer_(ws, shell, text.views(), boxCommands_)
{
}

CanvasTool *CanvasTools::current()
{
    const int s = ws_.toolState;
    if (s == tool::Text)
        return &textTool_;
    if ((s >= tool::Line && s <= tool::FilledBox) || s == tool::Ellipse || s == tool::CheckMark
        || s == tool::CorrectionPen)
        return &shapeTool_;
    if (s == tool::Select || s == tool::Copy)
        return &selectTool_;
    if (s == tool::Erase)
        return &eraseTool_;
    return nullptr;
}

namespace {

bool armedPicture(int state)
{
    return state == tool::Picture || state == tool::ClipboardPicture || state == tool::MaskedPicture;
}

}  // namespace

void CanvasTools::rightPress()
{
    if (armedPicture(ws_.toolState)) {
        // The picture stays armed; the text boxes come back to life meanwhile.
        ForString2(ws_, shell_);
        return;
    }
    if (CanvasTool *t = current())
        t->cancel();
    selectTool_.setRaisePaletteOnGrab(false);
    shell_.CommandChr();
}

bool CanvasTools::press(const PagePointer &p)
{
    // A press while the move-all window is open closes it and acts as one
    // of the text tool.
    if (ws_.toolState == tool::MoveAll) {
        shell_.ShapeFlag0();
        shell_.ClosePalettes();
    }
    ws_.canvasReleaseIgnored = false;
    if (textBoxPointer_.press(p))
        return true;
    // A press anywhere else drops the multiple selection of text boxes.
    if (ws_.SelectMozi != 0)
        ClearTextSelection(ws_, shell_);
    if (p.button == Qt::RightButton && ws_.toolState != tool::Text) {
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
    shell_.SetStatusText(StatusReadout::lblPointer, units::PositionText(p.xTw, p.yTw));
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

bool CanvasTools::doubleClick(const PagePointer &p) { return toCurrent([&](CanvasTool &t) { t.doubleClick(p); }); }

bool CanvasTools::key(int key, Qt::KeyboardModifiers modifiers)
{
    if (CanvasKeyDown(ws_, shell_, key, modifiers))
        return true;
    CanvasTool *t = current();
    return t && t->key(key, modifiers);
}

void CanvasTools::keyRelease(int key, Qt::KeyboardModifiers modifiers) { CanvasKeyUp(ws_, shell_, key, modifiers); }

void CanvasTools::ignoreNextRelease() { ws_.ignoreNextCanvasRelease(); }

void CanvasTools::Idou()
{
    shell_.ClosePalettes();
    selectTool_.setRaisePaletteOnGrab(false);
    if (ws_.doc.items.isEmpty())
        return;
    if (CanvasTool *t = current(); t && t != &selectTool_)
        t->cancel();
    ws_.toolState = tool::Select;
    // From the text, erase or move-all tools the text is live; the select
    // tool works on the items under it.
    ForShape(ws_, shell_);
    shell_.SetCanvasCursor(cursor::Select);
}

void CanvasTools::Erease()
{
    shell_.ClosePalettes();
    if (!ws_.doc.hasOverlayItems())
        return;
    if (CanvasTool *t = current(); t && t != &eraseTool_)
        t->cancel();
    ws_.toolState = tool::Erase;
    ForString2(ws_, shell_);
    shell_.SetCanvasCursor(cursor::Erase);
}

void CanvasTools::Figure()
{
    shell_.ClosePalettes();
    selectTool_.setRaisePaletteOnGrab(true);
    shell_.ShowShapePalette(false);
}

void CanvasTools::setMoveAllWindow(MoveAllWindow *window) { moveAll_ = window; }

void CanvasTools::AllMove()
{
    shell_.ClosePalettes();
    if (!ws_.doc.hasOverlayItems())
        return;
    if (CanvasTool *t = current())
        t->cancel();
    ClearTextSelection(ws_, shell_);
    shell_.ShapeFlag0();
    ws_.toolState = tool::MoveAll;
    ForString2(ws_, shell_);
    if (moveAll_)
        moveAll_->showWindow();
}
