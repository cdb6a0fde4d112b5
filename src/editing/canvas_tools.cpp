#include "canvas_tools.h"

#include "shell.h"
#include "status_line.h"
#include "text_items.h"
#include "workspace.h"

#include <QCursor>

CanvasTools::CanvasTools(Workspace &ws, Shell &shell, TextItems &text) : ws_(ws), shell_(shell), text_(text)
{
    TextBoxViews *views = &text_.views();
    doubleClicks_ = QObject::connect(views, &TextBoxViews::doubleClicked, views,
                                     [this](int i) { textBoxDoubleClicked(i); });
    presses_ = QObject::connect(views, &TextBoxViews::pressed, views, [this](int i, int button, double, double, int) {
        if (button == 2)
            textBoxRightPressed(i, QCursor::pos());
    });
}

CanvasTools::~CanvasTools()
{
    QObject::disconnect(doubleClicks_);
    QObject::disconnect(presses_);
}

void CanvasTools::textBoxRightPressed(int index, QPoint globalPos)
{
    if (index < 0 || index >= ws_.doc.textBoxes.size())
        return;
    const TextBox &box = ws_.doc.textBoxes.at(index);
    shell_.ShowPoint(box.leftTw, box.topTw);
    text_.boxMenu().popup(index, globalPos);
}

bool CanvasTools::press(int button, double xTw, double yTw, int modifiers)
{
    (void)modifiers;
    // The move-all window closes and the press acts as one of the text tool.
    if (ws_.toolState == 30) {
        shell_.ShapeFlag0();
        shell_.ClosePalettes();
    }
    if (ws_.toolState != 0)
        return false;
    if (button == 2) {
        shell_.ClosePalettes();
        return true;
    }
    newTextAt(xTw, yTw);
    return true;
}

void CanvasTools::newTextAt(double xTw, double yTw)
{
    shell_.ClosePalettes();
    TextEntryWindow &entry = text_.entryWindow();
    const FontChoice &font = entry.entryFont();

    // The pending box: empty, one entry-font line tall, centred on the press.
    TextBox pending;
    ApplyFont(pending, font);
    const double heightTw = font.size * units::kTwipsPerPoint;
    pending.leftTw = int(units::roundHalfEven(xTw));
    pending.topTw = int(units::roundHalfEven(yTw - heightTw / 2));
    ws_.doc.textBoxes.append(pending);
    const int reached = int(ws_.doc.textBoxes.size());

    TextBoxViews &views = text_.views();
    views.showBox(reached - 1);
    views.showStartMarker(pending.leftTw, pending.topTw, int(units::roundHalfEven(heightTw)));

    shell_.EnableDataCommands();
    entry.openForNewText(xTw, yTw);

    if (ws_.doc.textBoxes.size() == reached)
        ws_.textUnderEdit = reached - 1;
    ws_.doc.modified = true;
}

void CanvasTools::textBoxDoubleClicked(int index)
{
    if (index < 0 || index >= ws_.doc.textBoxes.size())
        return;
    ws_.textUnderEdit = index;
    ws_.undo.keepText(index, ws_.doc.textBoxes.at(index));
    text_.entryWindow().openForEdit(index);
    ws_.doc.modified = true;
}
