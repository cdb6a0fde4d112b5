// What the commands may ask of the main window: the states of its commands,
// the file name it shows, the form picture and page layout, the printer
// readouts. A host only shows; the commands change the Workspace.
#pragma once

#include "command_keys.h"

#include <QImage>
#include <QString>

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // Command states: those of an empty window (nothing to save or close),
    // the commands that need overlay data or a form image, and single entries.
    virtual void ResetCommandStates() = 0;
    virtual void EnableDataCommands() = 0;
    virtual void EnableFormCommands() = 0;
    virtual void SetCommandEnabled(CommandKey key, bool enabled) = 0;
    virtual void SetCommandChecked(CommandKey key, bool checked) = 0;
    virtual void SetCommandVisible(CommandKey key, bool visible) = 0;

    // Every tool back to the text tool: the current one cancelled, the text
    // box selection dropped, the palettes closed.
    virtual void ResetTools() = 0;
    // The shape palette, the style palette and the move-all window hidden.
    virtual void ClosePalettes() = 0;
    // Status readouts back to their empty state: "始点" and no values.
    virtual void ClearStatusReadouts() = 0;

    // The file-name box beside the toolbar ("File Name" when nothing is open).
    virtual void SetOpenFileName(const QString &name) = 0;

    // Form image: the picture shown under the items, already turned and
    // stretched to the page (null: blank page), and the page orientation.
    virtual void SetFormPicture(const QImage &page) = 0;
    virtual void LayoutForPage() = 0;
    // Both scroll bars of the canvas back to 0 (a new form image starts at the top).
    virtual void ScrollCanvasToOrigin() = 0;

    // The printer changed or was measured again: the status bar shows its
    // name and ws.printer.paperText, and the printable-area lines are drawn
    // from ws.printer.metrics and shown (the "表示" entry checked).
    virtual void ShowPrinterState() = 0;
    // A line in the status bar telling what a command did (a print sent,
    // and to which queue); empty clears it.
    virtual void ShowStatusMessage(const QString &text) = 0;
};
