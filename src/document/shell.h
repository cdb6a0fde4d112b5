// What the routines below the application may ask of the main window. They
// reach the window only through this interface, never by widget names.
#pragma once

#include "command_keys.h"

#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>

// The status bar's readouts, by the names the user's manual gives them.
enum class StatusReadout {
    lblPointer,  // the pointer's position
    Label4,      // the caption of the start point ("始点")
    lblEnd,      // the start point
    Label2,      // what the start point belongs to
    lblMove,     // the distance moved
};

class Shell {
public:
    virtual ~Shell() = default;

    // Command states: the empty-document state of the file commands, the
    // commands that need overlay data or a form image, and single entries.
    virtual void mnuReset() = 0;
    virtual void EnableDataCommands() = 0;
    virtual void EnableFormCommands() = 0;
    virtual void SetCommandEnabled(CommandKey key, bool enabled) = 0;
    virtual void SetCommandChecked(CommandKey key, bool checked) = 0;
    virtual void SetCommandVisible(CommandKey key, bool visible) = 0;

    // Tool state back to the text tool with the default pointers.
    virtual void ShapeFlag0() = 0;
    // Cancels the current tool and repaints the whole canvas.
    virtual void CommandChr() = 0;
    virtual void ClosePalettes() = 0;

    virtual QString StatusText(StatusReadout which) const = 0;
    virtual void SetStatusText(StatusReadout which, const QString &text) = 0;
    // Status readouts back to their empty state: "始点" and no values.
    virtual void ClearStatusReadouts() = 0;
    // Shows the start point of a text box (its top-left corner, page twips).
    virtual void ShowPoint(int leftTw, int topTw) = 0;

    // The text box menu "文字の修飾" at a screen position; its commands come
    // back through the command bindings.
    virtual void PopupTextBoxMenu(QPoint globalPos) = 0;

    // The overlay in the model changed wholesale (read, erased, New): the
    // text boxes are shown again and the canvas recomposed.
    virtual void OverlayChanged() = 0;
    // Text box i changed in the model (text, style, place or angle).
    virtual void TextBoxChanged(int index) = 0;
    // Text boxes drawn into the canvas raster (baked) or standing live on
    // top of it. The canvas is recomposed from the model, so switching
    // leaves no text behind.
    virtual void SetTextBaked(bool baked) = 0;
    // Recomposes the canvas from the model: the whole page, or the pixels
    // of one page rectangle (twips); text as baked or live as it stands.
    virtual void RecomposeCanvas() = 0;
    virtual void RecomposeCanvasRect(const QRectF &rectTw) = 0;
    // The canvas pointer: 0 the default, else a cursor of the program's own by number.
    virtual void SetCanvasCursor(int number) = 0;
    // The file-name box beside the toolbar ("File Name" when nothing is open).
    virtual void SetOpenFileName(const QString &name) = 0;

    // Form image: the picture shown under the items, already turned and
    // stretched to the page (null: blank page), and the page orientation.
    virtual void SetFormPicture(const QImage &page) = 0;
    virtual void LayoutForPage() = 0;
    // Both scroll bars of the canvas back to 0 (a new form image starts at the top).
    virtual void ScrollCanvasToOrigin() = 0;

    // The outline layer over the canvas (rubber bands, the frame of a grabbed
    // item), as segments in page twips; empty hides it.
    virtual void SetCanvasOutline(const QVector<QLineF> &segmentsTw) = 0;
    // While a drag nears the edge of the visible part of the page, the view
    // scrolls a step; where it cannot scroll further the point is pinned
    // to the page's edge. Returns the point to use (page twips).
    virtual QPointF AutoScrollAt(QPointF pointTw) = 0;
    // The shape palette shown (modeless, over the main window); raised above
    // every window when `raise`.
    virtual void ShowShapePalette(bool raise) = 0;
    // The magnification dialog for a box of widthTw x heightTw whose frame
    // is shown at boxTw; its slider scales the frame. The factor chosen
    // (0.1 .. 2.0), or nothing when cancelled.
    virtual std::optional<double> AskMagnification(const QRectF &boxTw) = 0;

    // The printer changed or was measured again: the status bar shows its
    // name and ws.printer.paperText, and the printable-area lines are drawn
    // from ws.printer.metrics and shown (the "表示" entry checked).
    virtual void ShowPrinterState() = 0;
};
