// The text tool: a press on the empty page starts a new text box, a double
// click on a box opens it for editing. Presses and drags on the boxes are
// TextBoxPointer's. It also acts on what the entry window gathers.
#pragma once

#include "canvas_tool.h"
#include "text_entry_window.h"

class CommandHost;
class ToolHost;
class TextItems;
struct Workspace;

class TextTool : public CanvasTool, public TextEntrySink {
public:
    TextTool(Workspace &ws, ToolHost &host, CommandHost &commands, TextItems &text);
    ~TextTool() override;
    TextTool(const TextTool &) = delete;
    TextTool &operator=(const TextTool &) = delete;

    void press(const PagePointer &p) override;
    void doubleClick(const PagePointer &p) override;

    // A new text box at a page point; runs the entry window modally.
    void newTextAt(double xTw, double yTw);
    // Opens box i for editing; runs the entry window modally.
    void editBox(int index);
    // The same two without the modal run, for callers that run it themselves.
    void beginNewText(double xTw, double yTw);
    void beginEdit(int index);

    // TextEntrySink
    bool commitEntry(TextEntryMode mode, const QString &text, const TextStyle &style) override;
    void cancelEntry(TextEntryMode mode) override;
    void entryStyleChosen(TextEntryMode mode, const TextStyle &style) override;

private:
    void commitNewText(const QString &text, const TextStyle &style);
    bool commitEdit(const QString &text, const TextStyle &style);
    void dropPendingText();
    // The views and readouts after the pending box left the model.
    void afterPendingDropped();

    Workspace &ws_;
    ToolHost &host_;
    CommandHost &commands_;
    TextItems &text_;
};
