/*
 * Runs the print preview as a mode of the main window: enter() swaps the editing view for the
 * preview view and leave() swaps it back. Zooming, clicking, resizing and scrolling change
 * geometry_ first, and then its layout is handed to the view. show() renders the page only when
 * the picture's size differs from drawnTw_, so code that changes the content at the same size must
 * reset drawnTw_ before calling it. printerMap_ remembers the profile map last drawn with, which
 * lets print() notice that the paper source changed.
 */
#include "preview_commands.h"

#include "command_keys.h"
#include "preview_view.h"
#include "print_commands.h"
#include "command_host.h"
#include "wait_pointer.h"
#include "workspace.h"

namespace {
// Two absent maps are equal and an absent one differs from any present one. The coefficients are
// compared exactly, so even a tiny change of the profile draws the page anew.
bool sameMap(const std::optional<AffineMap> &x, const std::optional<AffineMap> &y)
{
    if (!x || !y)
        return !x && !y;
    return x->a == y->a && x->b == y->b && x->c == y->c && x->d == y->d && x->e == y->e && x->f == y->f;
}
}  // namespace

PreviewCommands::PreviewCommands(Workspace &ws, CommandHost &commands, PreviewHost &host, PreviewView &view,
                                 PrintCommands &print)
    : ws_(ws), commands_(commands), host_(host), view_(view), print_(print), geometry_(PreviewPaperTw(ws), {})
{
    view_.hide();
    // The view is the context object, so these connections end with the view and not with this
    // object, which the lambdas capture; it must stay alive as long as the view can send signals.
    QObject::connect(&view_, &PreviewView::resized, &view_, [this] { windowResized(); });
    QObject::connect(&view_, &PreviewView::clickedTw, &view_, [this](QPoint p) { clicked(p); });
    QObject::connect(&view_, &PreviewView::pointerMovedTw, &view_, [this](QPoint p) { pointerMoved(p); });
    QObject::connect(&view_, &PreviewView::scrolled, &view_, [this](Qt::Orientation bar, int value) {
        // Scrolling only moves the picture, so the layout is applied without going through show().
        geometry_.scrolled(bar, value);
        view_.showLayout(geometry_.layout());
    });
}

void PreviewCommands::enter()
{
    commands_.ClosePalettes();
    WaitPointer wait;
    ws_.previewMode = true;

    for (CommandKey m : {cmd::mnuFile, cmd::mnuView, cmd::mnuOption, cmd::mnuHelp})
        commands_.SetCommandVisible(m, false);
    for (CommandKey m : {cmd::mnuPrint2, cmd::mnuZoom, cmd::mnuZoomout, cmd::mnuReturn})
        commands_.SetCommandVisible(m, true);
    commands_.SetCommandEnabled(cmd::mnuPrint2, ws_.doc.hasOverlayItems());

    host_.ShowEditingView(false);
    view_.show();
    view_.raise();
    painter_.clear();
    // A default QSize is -1 x -1 and matches no real picture size, which forces show() to render.
    drawnTw_ = {};
    // Read before show(), which passes the map on to the renderer.
    printerMap_ = sourceMap();
    geometry_ = PreviewGeometry(PreviewPaperTw(ws_), host_.EditScrollMaxima());
    // A minimised window is neither fitted nor drawn here; windowResized() does the drawing once
    // the view reports a size and the window is no longer minimised.
    if (!host_.IsMinimised()) {
        geometry_.fitWindow(view_.areaTw());
        show();
    }
    applyMenus();
}

void PreviewCommands::zoomIn()
{
    if (!ws_.previewMode)
        return;
    WaitPointer wait;
    geometry_.zoomIn(view_.areaTw());
    show();
    applyMenus();
}

void PreviewCommands::zoomOut()
{
    if (!ws_.previewMode)
        return;
    WaitPointer wait;
    geometry_.zoomOut(view_.areaTw());
    show();
    applyMenus();
}

void PreviewCommands::leave()
{
    if (!ws_.previewMode)
        return;
    // Cleared first, so that redraw() and windowResized() do nothing while the view is taken down.
    ws_.previewMode = false;
    view_.setZoomCursor(false);
    view_.setPicture({});
    view_.hide();
    painter_.clear();
    drawnTw_ = {};
    for (CommandKey m : {cmd::mnuFile, cmd::mnuView, cmd::mnuOption, cmd::mnuHelp})
        commands_.SetCommandVisible(m, true);
    for (CommandKey m : {cmd::mnuPrint2, cmd::mnuZoom, cmd::mnuZoomout, cmd::mnuReturn})
        commands_.SetCommandVisible(m, false);
    host_.ShowEditingView(true);
    const int orientation = ws_.printer.settings.dmOrientation;
    if (orientation == 1 || orientation == 2)
        commands_.LayoutForPage();
    host_.RepaintCanvas();
    host_.FocusMainWindow();
}

void PreviewCommands::print()
{
    if (!ws_.previewMode)
        return;
    print_.printFromPreview();
    // The preview may have been left during the print call, and then there is no page to bring up
    // to date.
    if (!ws_.previewMode)
        return;
    // The dialog may have chosen another printer, tray or paper, or made a
    // profile: the page shown is the one that will print.
    if (const std::optional<AffineMap> map = sourceMap(); !sameMap(map, printerMap_)) {
        printerMap_ = map;
        drawnTw_ = {};
        // With the same paper size the zoom level and scroll position are kept and only the
        // picture is replaced. If the paper changed too, control falls through to the rebuild
        // below.
        if (PreviewPaperTw(ws_) == geometry_.pageTw()) {
            show();
            return;
        }
    }
    if (PreviewPaperTw(ws_) == geometry_.pageTw())
        return;
    // Another paper size makes the old zoom sizes useless, so the geometry starts again at level
    // 1.
    geometry_ = PreviewGeometry(PreviewPaperTw(ws_), host_.EditScrollMaxima());
    geometry_.fitWindow(view_.areaTw());
    drawnTw_ = {};
    show();
    applyMenus();
}

void PreviewCommands::redraw()
{
    if (!ws_.previewMode || host_.IsMinimised())
        return;
    drawnTw_ = {};
    show();
}

void PreviewCommands::windowResized()
{
    if (!ws_.previewMode || host_.IsMinimised())
        return;
    geometry_.resize(view_.areaTw(), ws_.printer.settings.dmOrientation);
    show();
}

void PreviewCommands::clicked(QPoint atTw)
{
    // A click that changes nothing returns before the wait pointer appears.
    if (!geometry_.click(atTw, view_.areaTw()))
        return;
    WaitPointer wait;
    show();
    applyMenus();
    // The picture has moved under a resting mouse, so the pointer shape is worked out again
    // without waiting for a move.
    view_.refreshPointer();
}

void PreviewCommands::pointerMoved(QPoint atTw) { view_.setZoomCursor(geometry_.zoomCursorAt(atTw)); }

void PreviewCommands::show()
{
    const QSize sizeTw = geometry_.layout().pictureTw.size();
    // A null picture is rendered even at an unchanged size, so a rendering that failed is tried
    // again at the next call.
    if (sizeTw != drawnTw_ || view_.picture()->picture().isNull()) {
        view_.setPicture(painter_.render(ws_, view_.pictureDevicePx(sizeTw), printerMap_));
        drawnTw_ = sizeTw;
    }
    view_.showLayout(geometry_.layout());
}

void PreviewCommands::applyMenus()
{
    commands_.SetCommandEnabled(cmd::mnuZoom, geometry_.layout().zoomInEnabled);
    commands_.SetCommandEnabled(cmd::mnuZoomout, geometry_.layout().zoomOutEnabled);
}

std::optional<AffineMap> PreviewCommands::sourceMap()
{
    const std::optional<SourceProfile> source = print_.currentSource();
    return source && source->profile ? std::optional<AffineMap>(source->profile->map) : std::nullopt;
}
