// Everything the text boxes need on one main window, built together: the
// views on the canvas, the entry window, the text box menu and the entry
// window's commands.
#pragma once

#include "text_box_menu.h"
#include "text_box_views.h"
#include "text_entry_commands.h"
#include "text_entry_window.h"

#include <memory>

class TextItems {
public:
    // canvas: the page widget (Picture2); mainWindow: holds the menu entries
    // and the status readouts, found by object name.
    TextItems(Workspace &ws, Shell &shell, Prompts &prompts, Settings &settings, QWidget *canvas,
              QWidget *mainWindow);
    ~TextItems();

    TextBoxViews &views() { return *views_; }
    TextEntryWindow &entryWindow() { return *entry_; }
    TextBoxMenu &boxMenu() { return menu_; }
    TextEntryCommands &entryCommands() { return commands_; }

    // Main-window menu names of the entry window's commands and of the text
    // box menu; true when handled.
    bool handleMenu(const QString &name);

private:
    TextBoxViews *views_;  // owned by the canvas
    std::unique_ptr<TextEntryWindow> entry_;
    TextBoxMenu menu_;
    TextEntryCommands commands_;
};
