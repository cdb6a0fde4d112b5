// The commands of a text box's menu "文字の修飾": turning by a right angle
// or a custom one, and the font change, on the text under edit.
#pragma once

#include <QPoint>

class Prompts;
class CommandHost;
class ToolHost;
class TextBoxViews;
struct Workspace;

class TextBoxCommands {
public:
    TextBoxCommands(Workspace &ws, ToolHost &host, CommandHost &commands, Prompts &prompts, TextBoxViews &views);

    // Before the menu pops up for box i: it becomes the text under edit,
    // kept for Undo, and "回転なし" is offered only when the box is turned.
    void prepare(int index);
    // Prepares the menu for box i, names the box in the status bar and pops
    // the menu up at globalPos (screen pixels).
    void popup(int index, QPoint globalPos);

    void rotate(int angle);     // mnu0 (0), mnu270 (90), mnu180, mnu90 (270)
    void customRotation();      // mnuCustum: frmAngle, modal
    // An angle from the custom dialog: 0 and 360 change nothing.
    void applyCustomAngle(int angle);
    void changeFont();          // mnuFont: the font dialog

private:
    bool validIndex() const;
    void turn(int angle);

    Workspace &ws_;
    ToolHost &host_;
    CommandHost &commands_;
    Prompts &prompts_;
    TextBoxViews &views_;
};
