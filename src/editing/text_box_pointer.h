// The pointer on the live text boxes, under every tool that keeps them live
// (text, erase, move-all). A press on a box, a drag and the release do one of:
//
// - drag the box alone: its frame and its widgets follow the pointer, the
//   release puts it there;
// - with Ctrl, add the box to the multiple selection; the drag from it then
//   copies the whole selection, dropped on the empty page or, once it has
//   gone more than 169 twips (3 mm) either way, on a box;
// - a plain press on one box of a selection of several drags them all;
// - erase the box (erase tool), or pop up its menu (right button).
//
// The drags are the program's own: nothing blocks, and what is under the
// pointer at the release comes from the model.
#pragma once

#include "page_pointer.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

class CommandHost;
class ToolHost;
class ToolSwitch;
class TextBoxCommands;
class TextBoxViews;
struct Workspace;

class TextBoxPointer {
public:
    TextBoxPointer(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools, TextBoxViews &views,
                   TextBoxCommands &boxCommands);

    // A press on a live text box is taken here (true); any other press is
    // left to the tool.
    bool press(const PagePointer &p);
    // A drag started here is in progress: its moves and its release are ours.
    bool dragging() const { return single_ >= 0 || group_; }
    void move(const PagePointer &p);
    void release(const PagePointer &p);
    // The drag stops where it is: nothing is moved or copied.
    void cancel();

    // The box dragged alone, or -1.
    int draggedBox() const { return single_; }

private:
    void pressWithCtrl(int index, const PagePointer &p);
    void startSingleDrag(int index, const PagePointer &p);
    void startGroupDrag(int index, const PagePointer &p);
    void dropGroup(const PagePointer &p);
    void erase(int index);
    void popupMenu(int index);
    // Names box i in the status readouts, with its start point.
    void describe(int index);
    // Box i's widgets where the drag has taken them (dx, dy twips from the press).
    void placeWidgets(int index, int dxTw, int dyTw);
    void restoreToolCursor();
    QPoint offsetAt(const PagePointer &p) const;

    Workspace &ws_;
    ToolHost &host_;
    CommandHost &commands_;
    ToolSwitch &tools_;
    TextBoxViews &views_;
    TextBoxCommands &boxCommands_;

    QPointF pressTw_;  // the pointer at the press, page twips

    int single_ = -1;  // the box dragged alone
    int startLeftTw_ = 0, startTopTw_ = 0;
    QRect startRectTw_;  // its rectangle on the canvas at the press
    QPoint lastOffsetTw_;

    bool group_ = false;  // the selection is being dragged
    int groupBox_ = -1;   // the box pressed to drag it

    // The start-point readouts when the selection was begun: a copy of the
    // selection restores them when it is undone.
    QString selectionStartOwner_;
    QString selectionStartPoint_;
};
