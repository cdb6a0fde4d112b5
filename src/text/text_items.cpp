/*
 * Builds the views, then the entry window that uses them, then the commands that use the window;
 * member order ensures this.
 */
#include "text_items.h"

TextItems::TextItems(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings, QWidget *canvas,
                     QWidget *mainWindow)
    : views_(new TextBoxViews(canvas, ws)),
      entry_(std::make_unique<TextEntryWindow>(ws, host, prompts, settings, *views_, mainWindow)),
      commands_(ws, host, settings, prompts, *entry_)
{
}

TextItems::~TextItems() = default;
