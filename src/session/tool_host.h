// What the canvas tools may ask of the window around the canvas: pointers,
// the outline layer, scrolling, the status readouts, the palettes and the
// questions a tool asks. A host only shows; the tools change the Workspace.
#pragma once

#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>

// The status bar's readouts.
enum class StatusReadout {
    Pointer,          // the pointer's position (lblPointer)
    StartCaption,     // the caption of the start point, "始点" (Label4)
    StartPoint,       // the start point (lblEnd)
    StartPointOwner,  // what the start point belongs to (Label2)
    Moved,            // the distance moved (lblMove)
};

class ToolHost {
public:
    virtual ~ToolHost() = default;

    virtual QString StatusText(StatusReadout which) const = 0;
    virtual void SetStatusText(StatusReadout which, const QString &text) = 0;
    // Shows the start point of a text box (its top-left corner, page twips).
    virtual void ShowPoint(int leftTw, int topTw) = 0;

    // The canvas pointer: 0 the default, else a cursor of the program's own by number.
    virtual void SetCanvasCursor(int number) = 0;
    // The outline layer over the canvas (rubber bands, the frame of a grabbed
    // item, the selection's frames), as segments in page twips; empty hides it.
    virtual void SetCanvasOutline(const QVector<QLineF> &segmentsTw) = 0;
    // While a drag nears the edge of the visible part of the page, the view
    // scrolls a step; where it cannot scroll further the point is pinned
    // to the page's edge. Returns the point to use (page twips).
    virtual QPointF AutoScrollAt(QPointF pointTw) = 0;

    // The shape palette shown (modeless, over the main window); raised above
    // every window when `raise`.
    virtual void ShowShapePalette(bool raise) = 0;
    // The shape palette, the style palette and the move-all window hidden.
    virtual void ClosePalettes() = 0;

    // The text box menu "文字の修飾" at a screen position; its commands come
    // back through the command bindings.
    virtual void PopupTextBoxMenu(QPoint globalPos) = 0;
    // The magnification dialog for a box whose frame is shown at boxTw; its
    // slider scales the frame. The factor chosen (0.1 .. 2.0), or nothing
    // when cancelled.
    virtual std::optional<double> AskMagnification(const QRectF &boxTw) = 0;
};
