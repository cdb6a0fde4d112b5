// The editing state of one main window, handed by reference to the routines
// that act on it. Owned by the main window; no globals.
#pragma once

#include "canvas_damage.h"
#include "data_attachment.h"
#include "document.h"
#include "pending_picture.h"
#include "printer_settings.h"
#include "tool_state.h"
#include "undo_record.h"
#include "units.h"

#include <QImage>
#include <QString>

struct FormImageState {
    QString path;                     // where the current form image came from
    bool shown = false;               // a form image is on the canvas
    bool landscape = false;
    bool saveCancelled = false;
    bool modified = false;            // scanned or corrected since last open/save
};

// Printer measurements in page twips.
struct PrinterMetrics {
    int PhysOffsetX = 240;
    int PhysOffsetY = 240;
    int PrintableWidth = units::kA4ShortTw - 480;
    int PrintableHeight = units::kA4LongTw - 480;
    int PaperWidth = units::kA4ShortTw;
    int PaperHeight = units::kA4LongTw;
};

struct PrinterState {
    QString name;          // empty: no printer found
    PrinterSettings settings;
    PrinterMetrics metrics;
    QString paperText;     // the status bar's paper readout
};

// The user's print shift in mm, positive to the right and down; always a
// multiple of half a millimetre.
struct PrintShift {
    double userXmm = 0;
    double userYmm = 0;
};

// What one print run carries over to the next.
struct PrintRunState {
    bool FormPrintChoice = false;  // the last confirmed print included the form
    bool PrintFormFlag = false;    // the next print includes the form; cleared by every print
    bool PagePrinted = false;      // the last print run put a page out
};

// Where and how the text entry window opens (twips, screen coordinates).
struct TextEntryPlacement {
    int leftTw = 10980;
    int topTw = 3180;
    int widthTw = 10980;
    int heightTw = 3180;
    bool atText = true;       // true: at the text being entered
    bool menuBarShown = true;
    bool userFont = false;    // the user's standard font instead of the built-in one
};

struct ScannerValues {
    QString scannerName;
    int threshold = 128;
    int bright = 60;
    int bright2 = 60;
    int contrast = 0;
    int contrast2 = 0;
    int pixType = 1;
    bool extended = false;
};

// The multiple selection of text boxes.
enum class SelectionMode {
    None = 0,
    Moving = 1,    // a plain press on a selected box drags the whole selection
    Building = 2,  // Ctrl-clicks add boxes; a drag from the selection copies it
};

// The grid steps the user may snap to, in millimetres.
inline constexpr double kGridStepsMm[] = {1.0, 2.5, 5.0, 10.0};

struct Workspace {
    Document doc;
    units::PixelScale scale;
    QString tempDir;      // private per-run folder, with a trailing '/'
    QString programDir;   // folder of the program's data, with a trailing '/'

    // What a press on the canvas does. Read here; chosen only through the
    // canvas tools (CanvasTools::select), which also cancel the old tool,
    // set the pointer and decide whether text is live or baked.
    ToolState tool() const { return tool_; }
    // The text boxes are drawn into the canvas raster instead of standing
    // live on top of it (any tool but text, erase and move-all); decided
    // with the tool.
    bool textBaked() const { return textBaked_; }
    // What changed on the canvas since it was last composed.
    CanvasDamage damage;
    // The text box the entry window, the text box menu and Undo act on.
    int textUnderEdit = 0;
    UndoRecord undo;
    // What the next press of a picture tool places (pending_picture.h).
    PendingPicture pendingPicture;
    // The multiple selection of text boxes built with Ctrl-clicks, and its
    // entries in the order they were chosen.
    SelectionMode selectionMode = SelectionMode::None;
    QVector<UndoGroupEntry> selection;
    // The overlay data file the layout was last read from or saved to; empty
    // while it has none.
    QString overlayPath;
    // The data file whose records fill in the text boxes' fields, and the
    // record the canvas and the preview show.
    DataAttachment data;
    FormImageState formImage;
    PrinterState printer;
    PrintShift printShift;
    PrintRunState printRun;
    TextEntryPlacement textEntry;
    ScannerValues scanner;

    bool helpOpen = false;
    bool previewMode = false;

    // A file-open dialog was just closed over the canvas: the release of the
    // double click that closed it reaches the canvas without a press, and is
    // not the user's. The next press on the canvas clears it.
    bool canvasReleaseIgnored = false;

    // Snapping to the grid while drawing and dragging, and the grid's step
    // in millimetres (1, 2.5, 5 or 10); remembered in the settings.
    bool snapToGrid = false;
    double gridStepMm = 5;
    double snapStepMm() const { return snapToGrid ? gridStepMm : 0; }
    void ignoreNextCanvasRelease() { canvasReleaseIgnored = true; }

    bool landscapePage() const { return printer.settings.landscape(); }
    int pageWidthTw() const { return landscapePage() ? units::kA4LongTw : units::kA4ShortTw; }
    int pageHeightTw() const { return landscapePage() ? units::kA4ShortTw : units::kA4LongTw; }

private:
    friend class CanvasTools;  // the one writer of the tool state
    ToolState tool_ = ToolState::Text;
    bool textBaked_ = false;
};
