#include "canvas_tools.h"

#include "shell.h"
#include "text_items.h"
#include "workspace.h"

CanvasTools::CanvasTools(Workspace &ws, Shell &shell, Prompts &prompts, TextItems &text)
    : ws_(ws), shell_(shell), boxCommands_(ws, shell, prompts, text.views()),
      textTool_(ws, shell, text, boxCommands_)
{
}

CanvasTool *CanvasTools::current()
{
    switch (ws_.toolState) {
    case tool::Text: return &textTool_;
    default: return nullptr;
    }
}

bool CanvasTools::press(const PagePointer &p)
{
    // A press while the move-all window is open closes it and acts as one
    // of the text tool.
    if (ws_.toolState == tool::MoveAll) {
        shell_.ShapeFlag0();
        shell_.ClosePalettes();
    }
    CanvasTool *t = current();
    if (!t)
        return false;
    t->press(p);
    return true;
}

bool CanvasTools::move(const PagePointer &p) { return toCurrent([&](CanvasTool &t) { t.move(p); }); }
bool CanvasTools::release(const PagePointer &p) { return toCurrent([&](CanvasTool &t) { t.release(p); }); }
bool CanvasTools::doubleClick(const PagePointer &p) { return toCurrent([&](CanvasTool &t) { t.doubleClick(p); }); }

bool CanvasTools::key(int key, Qt::KeyboardModifiers modifiers)
{
    CanvasTool *t = current();
    return t && t->key(key, modifiers);
}
