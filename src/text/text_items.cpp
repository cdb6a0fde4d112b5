#include "text_items.h"

TextItems::TextItems(Workspace &ws, Shell &shell, Prompts &prompts, Settings &settings, QWidget *canvas,
                     QWidget *mainWindow)
    : views_(new TextBoxViews(canvas, ws)),
      entry_(std::make_unique<TextEntryWindow>(ws, shell, prompts, settings, *views_, mainWindow)),
      menu_(ws, shell, prompts, *views_, mainWindow),
      commands_(ws, settings, prompts, *entry_, mainWindow)
{
}

TextItems::~TextItems() = default;

bool TextItems::handleMenu(const QString &name)
{
    return commands_.handleMenu(name) || menu_.handleMenu(name);
}
