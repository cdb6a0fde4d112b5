// Everything the text boxes need on one main window, built together: the
// live views on the canvas, the entry window and the entry window's commands.
#pragma once

#include "text_box_views.h"
#include "text_entry_commands.h"
#include "text_entry_window.h"

#include <memory>

class TextItems {
public:
    // canvas: the page widget (Picture2); mainWindow: the window the entry
    // window stays above (may be null).
    TextItems(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings, QWidget *canvas,
              QWidget *mainWindow);
    ~TextItems();

    TextBoxViews &views() { return *views_; }
    TextEntryWindow &entryWindow() { return *entry_; }
    TextEntryCommands &entryCommands() { return commands_; }

private:
    TextBoxViews *views_;  // owned by the canvas
    std::unique_ptr<TextEntryWindow> entry_;
    TextEntryCommands commands_;
};
