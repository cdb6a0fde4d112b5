// The main-window commands of the text entry window: its size, where it
// opens, its menu bar, and the standard font new text starts with.
#pragma once

#include <QString>

class Prompts;
class QWidget;
class Settings;
class TextEntryWindow;
struct Workspace;

class TextEntryCommands {
public:
    // menuRoot holds the checkable menu entries, found by object name.
    TextEntryCommands(Workspace &ws, Settings &settings, Prompts &prompts, TextEntryWindow &window,
                      QWidget *menuRoot);

    // mnuMiddle, mnuW_i, mnuW_n, mnuShowBar, mnuNotShowBar, mnuDefault,
    // mnuUser; true when the name was one of them.
    bool handleMenu(const QString &name);

private:
    void check(const char *on, const char *off = nullptr);
    void storeEntryFont();

    Workspace &ws_;
    Settings &settings_;
    Prompts &prompts_;
    TextEntryWindow &window_;
    QWidget *menuRoot_;
};
