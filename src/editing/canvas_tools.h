// Presses on the page in the text tool: a press on the empty canvas starts a
// new text box, a double click on a box opens it for editing. Positions are
// page twips; buttons 1 left, 2 right, 4 middle; modifiers bit 0 Shift,
// bit 1 Ctrl. The canvas widget only turns its events into these calls.
#pragma once

#include <QMetaObject>
#include <QPoint>

class Shell;
class TextItems;
struct Workspace;

class CanvasTools {
public:
    // Listens to the text box widgets' double clicks and right presses.
    CanvasTools(Workspace &ws, Shell &shell, TextItems &text);
    ~CanvasTools();
    CanvasTools(const CanvasTools &) = delete;
    CanvasTools &operator=(const CanvasTools &) = delete;

    // A press on the empty canvas. True when this tool state was handled here.
    bool press(int button, double xTw, double yTw, int modifiers);

    // A double click on text box index (its label or its turned picture).
    void textBoxDoubleClicked(int index);
    // A right press on text box index: its menu "文字の修飾" at globalPos (screen pixels).
    void textBoxRightPressed(int index, QPoint globalPos);

private:
    void newTextAt(double xTw, double yTw);

    Workspace &ws_;
    Shell &shell_;
    TextItems &text_;
    QMetaObject::Connection doubleClicks_;
    QMetaObject::Connection presses_;
};
