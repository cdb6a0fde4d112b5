// The print preview: the main window turns into a grey area showing the
// printed page, zoomed in four steps, until the user goes back to editing.
#pragma once

#include "preview_geometry.h"
#include "preview_render.h"

#include <QSize>
#include <optional>

class PreviewView;
class PrintCommands;
class CommandHost;
struct Workspace;

// What the preview needs of the main window beyond CommandHost.
class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // The edit mode's elements: both toolbars, the canvas frame, its scroll
    // bars, their corner and the status bar.
    virtual void ShowEditingView(bool shown) = 0;
    // The edit view's scroll bar maxima: the preview bars step by them.
    virtual QSize EditScrollMaxima() const = 0;
    virtual bool IsMinimised() const = 0;
    virtual void FocusMainWindow() = 0;
    // The canvas composed anew from the model, text live or baked as the
    // current tool wants it.
    virtual void RepaintCanvas() = 0;
};

class PreviewCommands {
public:
    PreviewCommands(Workspace &ws, CommandHost &commands, PreviewHost &host, PreviewView &view, PrintCommands &print);

    void enter();       // enter the preview
    void zoomIn();
    void zoomOut();
    void leave();    // back to editing; also the close request while previewing
    void print();    // the print dialog, from the preview
    // The picture drawn anew from the model (another record shown).
    void redraw();

    const PreviewGeometry &geometry() const { return geometry_; }

private:
    void windowResized();
    void clicked(QPoint atTw);
    void pointerMoved(QPoint atTw);
    // The picture drawn anew when its size changed, then everything placed.
    void show();
    void applyMenus();
    // The current paper source's profile, if it has one.
    std::optional<AffineMap> sourceMap();

    Workspace &ws_;
    CommandHost &commands_;
    PreviewHost &host_;
    PreviewView &view_;
    PrintCommands &print_;
    PreviewGeometry geometry_;
    // The printer's map the page is sent through (its calibration profile).
    std::optional<AffineMap> printerMap_;
    PreviewPainter painter_;
    QSize drawnTw_;
};
