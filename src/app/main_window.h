// Form1: the main window. A thin assembly: menus, toolbars and the editing
// view over one Workspace, the subsystems that run the commands, and the
// load and close sequences. Lower routines reach it through ToolHost (the
// canvas tools), CommandHost (the commands) and PreviewHost.
#pragma once

#include "help_window.h"
#include "page_render.h"
#include "preview_commands.h"
#include "printer_setup.h"
#include "canvas_refresh.h"
#include "command_host.h"
#include "tool_host.h"
#include "workspace.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <future>
#include <memory>

class CanvasTools;
class CommandSet;
class DataFileCommands;
class DocumentCommands;
class EditView;
class FreehandCommand;
class FormImageCommands;
class ScannerCommands;
class OverlayCommands;
class PictureCommands;
class SealCommand;
class PrintCommands;
class PreviewView;
class RecordScrubber;
class ViewOptions;
class MoveAllWindow;
class ShapePalette;
class StylePalette;
class TextItems;
class Prompts;
class QAction;
class Settings;
struct PagePointer;

class MainWindow : public QMainWindow,
                   public ToolHost,
                   public CommandHost,
                   public PreviewHost,
                   private CanvasSurface {
    Q_OBJECT
public:
    MainWindow(Settings &settings, Prompts &prompts, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load sequence; arguments are the program's command-line arguments.
    // printers: the print server's answers when they were asked for ahead
    // (PrinterSetup::survey); without them the server is asked here.
    void load(const QStringList &arguments, std::future<QueueSurvey> printers = {});
    // Shows the window in the stored state (maximised by default).
    void showAsStored();

    // The close request; false when the user cancelled it.
    bool queryClose();
    // The program is ended by the system (SIGTERM, SIGINT, SIGHUP): no
    // questions; an unsaved layout is kept as the recovery file; the event
    // loop ends, and the work folder and the lock go with the window.
    void endBySignal();
    bool endingBySignal() const { return endingBySignal_; }

    Workspace &workspace() { return ws_; }
    CommandSet &commands() { return *commands_; }
    HelpService &help() { return help_; }
    FormImageCommands &formImage() { return *form_; }
    PrinterSetup &printerSetup() { return *printer_; }
    PrintCommands &printCommands() { return *print_; }
    PreviewCommands &preview() { return *preview_; }
    OverlayCommands &overlay() { return *overlay_; }
    DocumentCommands &document() { return *document_; }
    TextItems &text() { return *text_; }
    CanvasTools &canvasTools() { return *tools_; }
    PictureCommands &pictures() { return *pictures_; }
    SealCommand &seals() { return *seals_; }
    EditView &view() { return *view_; }
    FreehandCommand &freehand() { return *freehand_; }
    DataFileCommands &dataFile() { return *data_; }
    // ◀ n/m ▶ in the menu bar's corner, seen while editing and previewing.
    RecordScrubber *recordScrubber() const { return scrubber_; }
    // Runs a command as choosing its menu entry or button does.
    void runCommand(CommandKey key);

    // The canvas brought up to what the edits since the last time changed
    // (ws.damage); runs after every pointer and key event and every command.
    void refreshCanvas();

    // CommandHost
    void ResetCommandStates() override;
    void EnableDataCommands() override;
    void EnableFormCommands() override;
    void SetCommandEnabled(CommandKey key, bool enabled) override;
    void SetCommandChecked(CommandKey key, bool checked) override;
    void SetCommandVisible(CommandKey key, bool visible) override;
    void ResetTools() override;
    void ClosePalettes() override;
    void ClearStatusReadouts() override;
    void SetOpenFileName(const QString &name) override;
    void SetFormPicture(const QImage &page) override;
    void LayoutForPage() override;
    void ScrollCanvasToOrigin() override;
    void ShowPrinterState() override;
    void ShowStatusMessage(const QString &text) override;

    // ToolHost
    QString StatusText(StatusReadout which) const override;
    void SetStatusText(StatusReadout which, const QString &text) override;
    void ShowPoint(int leftTw, int topTw) override;
    void SetCanvasCursor(int number) override;
    void SetCanvasOutline(const QVector<QLineF> &segmentsTw) override;
    QPointF AutoScrollAt(QPointF pointTw) override;
    void ShowShapePalette(bool raise) override;
    void PopupTextBoxMenu(QPoint globalPos) override;
    std::optional<double> AskMagnification(const QRectF &boxTw) override;

    // PreviewHost
    void ShowEditingView(bool shown) override;
    QSize EditScrollMaxima() const override;
    bool IsMinimised() const override { return isMinimized(); }
    void FocusMainWindow() override;
    void RepaintCanvas() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindCommands();
    QAction *actionOf(CommandKey key) const;
    void offerRecovery();
    // Applies the print server's answer asked for at the start, waiting for
    // it if it has not come yet; nothing once it was applied.
    void takePrintersAhead();
    void connectCanvas();
    void placeWindow();
    void storeWindowSettings();
    void setCommandsEnabled(std::initializer_list<CommandKey> keys, bool enabled);
    void relayoutView();
    void relayoutForOrientation();
    // CanvasSurface
    void recomposePage() override;
    void recomposeRect(const QRectF &rectTw) override;
    PageTarget canvasTarget() const;
    void pointerMoved(const PagePointer &p);
    void deleteWorkFiles(const QStringList &names);
    void notAvailableYet();
    ShapePalette &shapePalette();
    // The toolbar's "Manual": the freehand pad, then its drawing armed for placing.
    void openFreehandPad();

    Settings &settings_;
    Prompts &prompts_;
    Workspace ws_;
    QTemporaryDir tempDir_;
    CommandSet *commands_ = nullptr;
    EditView *view_ = nullptr;
    bool wheelHookInstalled_ = false;
    bool endingBySignal_ = false;
    bool placed_ = false;  // the stored place and settings are applied
    HelpService help_;
    std::unique_ptr<FormImageCommands> form_;
    std::unique_ptr<ScannerCommands> scanner_;
    std::unique_ptr<OverlayCommands> overlay_;
    std::unique_ptr<TextItems> text_;
    std::unique_ptr<CanvasTools> tools_;
    std::unique_ptr<PictureCommands> pictures_;
    std::unique_ptr<SealCommand> seals_;
    std::unique_ptr<DocumentCommands> document_;
    std::unique_ptr<ViewOptions> viewOptions_;
    std::unique_ptr<FreehandCommand> freehand_;
    StylePalette *style_ = nullptr;   // frmConf, owned by the window
    ShapePalette *shapes_ = nullptr;  // frmShape, owned by the window; made when first shown
    MoveAllWindow *moveAll_ = nullptr;  // frmIdou, owned by the window
    std::unique_ptr<PrinterSetup> printer_;
    std::future<QueueSurvey> printersAhead_;  // the start's question to the print server, until applied
    std::unique_ptr<PrintCommands> print_;
    PreviewView *previewView_ = nullptr;  // over the edit view, shown while previewing
    std::unique_ptr<PreviewCommands> preview_;
    std::unique_ptr<DataFileCommands> data_;
    RecordScrubber *scrubber_ = nullptr;  // in the menu bar's corner while a data file is attached
    void showRecordState();
};
