// The main-window commands of the text entry window: its size, where it
// opens, its menu bar, and the standard font new text starts with.
#pragma once

class Prompts;
class Settings;
class CommandHost;
class TextEntryWindow;
struct Workspace;

class TextEntryCommands {
public:
    TextEntryCommands(Workspace &ws, CommandHost &host, Settings &settings, Prompts &prompts, TextEntryWindow &window);

    void defaultSize();                   // デフォルトサイズ
    void placeAtText(bool atText);      // mnuW_i (true), mnuW_n
    void showMenuBar(bool shown);       // mnuShowBar, mnuNotShowBar
    void useBuiltInFont();                  // the built-in standard font
    void chooseUserFont();                     // the user's standard font, from the font dialog
    // The menu checks from the workspace (after the settings were read).
    void showChecks();

private:
    void storeEntryFont();

    Workspace &ws_;
    CommandHost &host_;
    Settings &settings_;
    Prompts &prompts_;
    TextEntryWindow &window_;
};
