// The context menu of a text box (mnuShushoku "文字の修飾"): the rotation
// commands, the custom angle and the font change, acting on the text under edit.
#pragma once

#include <QPoint>
#include <QString>

class Prompts;
class QWidget;
class Shell;
class TextBoxViews;
struct Workspace;

class TextBoxMenu {
public:
    // menuRoot holds the menu entries (found by object name) and the status readouts.
    TextBoxMenu(Workspace &ws, Shell &shell, Prompts &prompts, TextBoxViews &views, QWidget *menuRoot);

    // Before the menu pops up for box i: it becomes the text under edit and
    // "回転なし" is offered only when the box is turned.
    void prepare(int index);
    // Prepares and pops up the menu "mnuShushoku" (found under menuRoot) at
    // globalPos; its entries come back through handleMenu.
    void popup(int index, QPoint globalPos);

    // True when the command was one of this menu's.
    bool handleMenu(const QString &name);

    // The commands themselves, on the text under edit.
    void rotate(int angle);  // 0 turns the box upright again
    void customRotation();  // frmAngle, modal
    // An angle from the custom dialog: 0 and 360 change nothing.
    void applyCustomAngle(int angle);
    void changeFont();

private:
    bool validIndex() const;

    Workspace &ws_;
    Shell &shell_;
    Prompts &prompts_;
    TextBoxViews &views_;
    QWidget *menuRoot_;
};
