#include "text_items.h"

TextItems::TextItems(Workspace &ws, Shell &shell, Prompts &prompts, Settings &settings, QWidget *canvas,
                     QWidget *mainWindow)
    : views_(new TextBoxViews(canvas, ws)),
      entry_(std::make_unique<TextEntryWindow>(ws, shell, prompts, settings, *views_, mainWindow)),
      commands_(ws, shell, settings, prompts, *entry_)
{
}

TextItems::~TextItems() = default;
