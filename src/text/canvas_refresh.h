// Brings the canvas up to the model after edits: what the workspace's canvas
// damage names is recomposed, and the live text boxes it names are placed
// again. Called once per pointer or key event and once per command.
#pragma once

#include <QRectF>

class TextBoxViews;
struct Workspace;

// The canvas raster, recomposed from the model by whoever holds it.
class CanvasSurface {
public:
    virtual ~CanvasSurface() = default;
    virtual void recomposePage() = 0;
    // The pixels of one page rectangle (twips).
    virtual void recomposeRect(const QRectF &rectTw) = 0;
};

// Takes ws.damage: the whole page or its rectangles recomposed, baked text
// with them, live text boxes shown where the model has them. Nothing to do
// when nothing changed.
void RefreshCanvas(Workspace &ws, TextBoxViews &views, CanvasSurface &surface);
