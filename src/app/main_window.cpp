#include "main_window.h"

#include "canvas_tools.h"
#include "canvas_widget.h"
#include "command_line.h"
#include "correction_dialog.h"
#include "commands.h"
#include "composition.h"
#include "cursor_numbers.h"
#include "data_file_commands.h"
#include "document_commands.h"
#include "edit_view.h"
#include "form_image.h"
#include "freehand_command.h"
#include "magnification_dialog.h"
#include "move_all_window.h"
#include "overlay_commands.h"
#include "picture_commands.h"
#include "preview_view.h"
#include "print_commands.h"
#include "printer_setup.h"
#include "program_cursors.h"
#include "prompts.h"
#include "printer_settings.h"
#include "record_scrubber.h"
#include "recovery_file.h"
#include "scanner_commands.h"
#include "seal_command.h"
#include "settings.h"
#include "shape_palette.h"
#include "style_palette.h"
#include "text_items.h"
#include "text_box_views.h"
#include "view_options.h"
#include "wait_pointer.h"
#include "workspace_settings.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kCentred = 100000;
// The help page of the shapes, which tells of the freehand pad too.
constexpr int kFreehandHelpContext = 70;
// The stored window size when no real one is known (640 x 449 pixels).
constexpr int kStandInWidthTw = 9600;
constexpr int kStandInHeightTw = 6735;
const QString kMsgCloseSaveForm = QStringLiteral("閉じる前に表示中のフォームを保存しますか？");
const QString kMsgCloseSaveData = QStringLiteral("閉じる前に文字（図形・画像）データの変更を保存しますか？");
const QString kTitleClose = QStringLiteral("終了！");

units::PixelScale screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return units::PixelScale::fromLogicalDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

// Used only when the system's temporary folder cannot take a private folder:
// one of the user's own, never a shared one.
QString privateFallbackFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                        + QStringLiteral("/work-") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

}  // namespace

MainWindow::MainWindow(Settings &settings, Prompts &prompts, QWidget *parent)
    : QMainWindow(parent), settings_(settings), prompts_(prompts),
      tempDir_(QDir::tempPath() + QStringLiteral("/pelorin-XXXXXX"))
{
    setObjectName("Form1");
    setWindowTitle(kProgramTitle);
    ws_.scale = screenScale();
    commands_ = new CommandSet(menuBar(), this);
    view_ = new EditView(ws_.scale, commands_->toolbar1(), commands_->toolbar2(), this);
    setCentralWidget(view_);

    style_ = new StylePalette(this);
    // A change made outside an event of the canvas or a command (a palette,
    // a dialog's own event loop) is shown once the event loop comes round.
    ws_.damage.setOnFirstChange([this] { QTimer::singleShot(0, this, &MainWindow::refreshCanvas); });
    form_ = std::make_unique<FormImageCommands>(ws_, *this, prompts_, settings_);
    form_->setCorrectionDialog([this](const CorrectionLayout &layout) {
        if (RunCorrectionDialog(form_->workCopyPath(), layout, ws_.scale, prompts_, this))
            form_->takeCorrectedWorkCopy();
    });
    scanner_ = std::make_unique<ScannerCommands>(ws_, *this, prompts_, *form_);
    scanner_->setWindow(this);
    scanner_->setHelp(
        [this](QWidget *dialog) {
            ws_.helpOpen = true;
            help_.showContext(20, dialog);
        },
        [this] {
            ws_.helpOpen = false;
            help_.closeAll();
        });
    overlay_ = std::make_unique<OverlayCommands>(ws_, *this, prompts_, settings_);
    text_ = std::make_unique<TextItems>(ws_, *this, prompts_, settings_, view_->canvas(), this);
    tools_ = std::make_unique<CanvasTools>(ws_, *this, *this, prompts_, *text_);
    tools_->setShapeStyle([this](int kind) { return style_->resolve(kind); });
    pictures_ = std::make_unique<PictureCommands>(ws_, *tools_, prompts_, settings_);
    pictures_->setDialogOwner(this);
    seals_ = std::make_unique<SealCommand>(ws_, *tools_, *this, prompts_, settings_);
    seals_->cursorFor = [](int number) { return ProgramCursor(number); };
    seals_->scan = [this]() -> std::optional<ScannedSeal> {
        const AcquiredPage got = scanner_->acquire(ScanPurpose::Seal);
        if (got.outcome != ScanOutcome::Scanned)
            return std::nullopt;
        return ScannedSeal{got.page.picture, got.page.dpi};
    };
    seals_->openHelp = [this](QWidget *manager) {
        ws_.helpOpen = true;
        help_.showContext(40, manager);
    };
    seals_->closeHelp = [this] {
        ws_.helpOpen = false;
        help_.closeAll();
    };
    moveAll_ = new MoveAllWindow(ws_, *this, this);
    tools_->setMoveAllWindow(moveAll_);
    viewOptions_ = std::make_unique<ViewOptions>(ws_, settings_, *this);
    document_ = std::make_unique<DocumentCommands>(ws_, *this, prompts_, *form_, *overlay_, text_->entryWindow());
    overlay_->setAfterRead([this] { text_->entryWindow().ResetInputFont(); });
    printer_ = std::make_unique<PrinterSetup>(ws_, settings_, *this);
    print_ = std::make_unique<PrintCommands>(ws_, *this, prompts_, *printer_, [this] { relayoutForOrientation(); });
    print_->setDialogParent(this);
    print_->scanCalibration = [this] {
        const AcquiredPage got = scanner_->acquire(ScanPurpose::Calibration);
        CalibrationScan out;
        if (got.outcome == ScanOutcome::Cancelled)
            out.outcome = CalibrationScan::Outcome::Cancelled;
        else if (got.outcome == ScanOutcome::Scanned)
            out = {CalibrationScan::Outcome::Scanned, got.page.picture, got.page.dpi};
        return out;
    };
    previewView_ = new PreviewView(ws_.scale, view_);
    previewView_->setZoomCursorShape(ProgramCursor(cursor::PreviewZoom));
    preview_ = std::make_unique<PreviewCommands>(ws_, *this, *this, *previewView_, *print_);
    help_.setWindowSize({ws_.scale.pxFromTwX(settings_.startupInt("HelpWidth")),
                         ws_.scale.pxFromTwY(settings_.startupInt("HelpHeight"))});
    print_->onHelp = [this] {
        ws_.helpOpen = true;
        help_.showContext(52, this);
    };
    freehand_ = std::make_unique<FreehandCommand>(prompts_, ws_.scale.tppX);
    freehand_->cursorFor = [](int number) { return ProgramCursor(number); };
    freehand_->openHelp = [this](QWidget *pad) {
        ws_.helpOpen = true;
        help_.showContext(kFreehandHelpContext, pad);
    };
    freehand_->closeHelp = [this] { help_.closeAll(); };
    data_ = std::make_unique<DataFileCommands>(ws_, *this, prompts_, settings_, this);
    overlay_->setOnLayoutFile([this](const QString &path, bool saved) { data_->layoutFileChanged(path, saved); });
    scrubber_ = new RecordScrubber(menuBar());
    menuBar()->setCornerWidget(scrubber_, Qt::TopRightCorner);
    scrubber_->hide();
    connect(scrubber_, &RecordScrubber::recordChosen, this, [this](qint64 n) {
        data_->showRecord(n);
        refreshCanvas();
    });
    connect(data_.get(), &DataFileCommands::recordShown, this, &MainWindow::showRecordState);

    bindCommands();
    // A command wired to nothing, or to a name that does not exist, stops the start.
    if (const QStringList problems = commands_->bindingProblems(); !problems.isEmpty())
        qFatal("command bindings: %s", qPrintable(problems.join(QLatin1String("; "))));
    // A command may print or measure the page: the print server's answer,
    // when it is still on its way, is waited for first.
    commands_->setBeforeEachCommand([this] { takePrintersAhead(); });
    commands_->setAfterEachCommand([this] { refreshCanvas(); });
    connectCanvas();
    recomposePage();
}

void MainWindow::connectCanvas()
{
    CanvasWidget *canvas = view_->canvas();
    // Each event ends with the canvas showing what it changed.
    connect(canvas, &CanvasWidget::pressed, this, [this](const PagePointer &p) {
        tools_->press(p);
        refreshCanvas();
    });
    connect(canvas, &CanvasWidget::moved, this, &MainWindow::pointerMoved);
    connect(canvas, &CanvasWidget::released, this, [this](const PagePointer &p) {
        tools_->release(p);
        refreshCanvas();
    });
    connect(canvas, &CanvasWidget::doubleClicked, this, [this](const PagePointer &p) {
        tools_->doubleClick(p);
        refreshCanvas();
    });
    connect(canvas, &CanvasWidget::fileDropped, this, [this](const QString &path) {
        document_->dropFiles({path});
        refreshCanvas();
    });
}

void MainWindow::pointerMoved(const PagePointer &p)
{
    // The tools write the position readout, adjusted while a shape is drawn.
    tools_->move(p);
    refreshCanvas();
}

MainWindow::~MainWindow()
{
    deleteWorkFiles({QStringLiteral("NumPDF.txt")});
    if (wheelHookInstalled_ && windowHandle())
        windowHandle()->removeEventFilter(this);
    if (ws_.helpOpen) {
        ws_.helpOpen = false;
        help_.closeAll();
    }
}

void MainWindow::load(const QStringList &arguments, std::future<QueueSurvey> printers)
{
    if (endingBySignal_)
        return;
    // The wheel is watched on the top-level window, before any child sees it.
    winId();
    if (QWindow *w = windowHandle()) {
        w->installEventFilter(this);
        wheelHookInstalled_ = true;
    }

    // Work files live in a private folder of this run, removed on exit.
    ws_.tempDir = withSlash(tempDir_.isValid() ? tempDir_.path() : privateFallbackFolder());
    ws_.programDir = withSlash(QCoreApplication::applicationDirPath());
    settings_.setProgramDir(ws_.programDir);
    ws_.formImage.shown = false;
    // pagelift is run where it was installed, not copied here: a temporary
    // folder may be mounted without the right to run programs.

    placeWindow();
    LoadWorkspaceSettings(settings_, ws_);
    viewOptions_->load();
    placed_ = true;
    text_->entryCommands().showChecks();

    view_->setPrinterTexts(QStringLiteral("Printer: not found"), QString());
    if (printers.valid() && CommandLinePaths(arguments).isEmpty() && !QFileInfo(RecoveryFilePath()).isFile()) {
        // Nothing to open or ask: the window need not wait for the print
        // server, whose answer can take long (a printer across the network).
        // Meanwhile the remembered printer's own settings lay the page out,
        // which is what its answer usually confirms.
        if (std::optional<PrinterSettings> stored = StoredPrinterSettings(settings_, ws_.printer.name))
            ws_.printer.settings = *stored;
        if (!ws_.printer.name.isEmpty())
            view_->setPrinterTexts(ws_.printer.name, QString());
        printersAhead_ = std::move(printers);
        auto *poll = new QTimer(this);
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (printersAhead_.valid()
                && printersAhead_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            poll->deleteLater();
            takePrintersAhead();
        });
        poll->start();
    } else if (printers.valid()) {
        printer_->start(printers.get());
    } else {
        printer_->start();
    }
    relayoutView();

    for (CommandKey m : {cmd::mnuFile, cmd::mnuView, cmd::mnuOption, cmd::mnuHelp})
        SetCommandVisible(m, true);
    ws_.doc.textBoxes.clear();
    ResetCommandStates();
    ws_.doc.printDocName = kDocNameUntitled;

    offerRecovery();
    if (endingBySignal_)  // ended while asking: open nothing more
        return;
    document_->openPaths(CommandLinePaths(arguments));
    refreshCanvas();
}

void MainWindow::takePrintersAhead()
{
    if (!printersAhead_.valid())
        return;
    if (printersAhead_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        const WaitPointer wait;
        printersAhead_.wait();
    }
    printer_->start(printersAhead_.get());
    relayoutView();
    refreshCanvas();
}

void MainWindow::offerRecovery()
{
    const QString path = RecoveryFilePath();
    if (!QFileInfo(path).isFile())
        return;
    const Prompts::Answer answer =
        prompts_.ask(kTitleRecovery, kMsgOfferRecovery, Prompts::Buttons::YesNo, Prompts::Icon::Question);
    if (endingBySignal_)  // not answered: the file stays for the next start
        return;
    if (answer == Prompts::Answer::No) {
        QFile::remove(path);
        return;
    }
    overlay_->clearOverlay();
    const overlay::ReadStatus read = overlay_->readOverlayFile(path).status;
    // A file that could not be read at all stays for the next start; the
    // reader has said why.
    if (read != overlay::ReadStatus::Read && read != overlay::ReadStatus::Damaged)
        return;
    // Still not saved anywhere the user chose.
    ws_.doc.modified = ws_.doc.hasOverlayItems();
    ws_.overlayPath.clear();
    ws_.doc.printDocName = kDocNameUntitled;
    SetOpenFileName(kFileNameNone);
    QFile::remove(path);
}

void MainWindow::endBySignal()
{
    // Before the stored place was applied there is nothing of this run to keep.
    if (placed_)
        storeWindowSettings();
    // No window may ask anything now: a layout that cannot be kept is at least said on stderr.
    if (ws_.doc.modified && ws_.doc.hasOverlayItems() && !WriteRecoveryFile(ws_.doc))
        std::fprintf(stderr, "pelorin: the unsaved layout could not be kept in %s\n",
                     qPrintable(RecoveryFilePath()));
    deleteWorkFiles({QStringLiteral("Pelorin.TMP"), QStringLiteral("TMP.gif"), QStringLiteral("scan.bmp")});
    ClosePalettes();
    endingBySignal_ = true;
    // exit(), not quit(): quit() asks every window to close, and this one
    // would ask its questions. exit() ends every event loop, open dialogs too.
    QCoreApplication::exit(0);
}

void MainWindow::placeWindow()
{
    const auto &s = ws_.scale;
    int widthTw = settings_.startupInt("FormWidth");
    int heightTw = settings_.startupInt("FormHeight");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->geometry().size() : QSize(1920, 1080);
    const int screenWTw = screenPx.width() * s.tppX;
    const int screenHTw = screenPx.height() * s.tppY;
    int leftTw = settings_.startupInt("FormLeft");
    int topTw = settings_.startupInt("FormTop");
    // Behind a maximised start, the stand-in size would un-maximise to a
    // window too small to work in: take three quarters of the screen instead.
    if (settings_.startupInt("FormState") == 2 && widthTw == kStandInWidthTw && heightTw == kStandInHeightTw) {
        const QSize freePx = screen ? screen->availableGeometry().size() : screenPx;
        widthTw = std::max(widthTw, freePx.width() * 3 / 4 * s.tppX);
        heightTw = std::max(heightTw, freePx.height() * 3 / 4 * s.tppY);
        leftTw = topTw = kCentred;
    }
    if (leftTw == kCentred)
        leftTw = (screenWTw - widthTw) / 2;
    if (topTw == kCentred)
        topTw = (screenHTw - heightTw) / 2;
    resize(std::max(200, s.pxFromTwX(widthTw)), std::max(150, s.pxFromTwY(heightTw)));
    move(s.pxFromTwX(leftTw), s.pxFromTwY(topTw));
}

void MainWindow::showAsStored()
{
    if (settings_.startupInt("FormState") == 2)
        showMaximized();
    else
        showNormal();
}

void MainWindow::relayoutView()
{
    if (isMinimized())
        return;
    view_->relayout(ws_.landscapePage(), isMaximized());
    // A turned page is another page: compose it at its new size.
    if (view_->canvas()->rasterSize() != view_->canvas()->size())
        recomposePage();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && view_)
        relayoutView();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched == windowHandle() && !ws_.previewMode) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint d = wheel->angleDelta();
        view_->wheel(d.y() != 0 ? d.y() : d.x());
        // The page moved under a still pointer: the readout follows.
        const QPointF onCanvas = view_->canvas()->mapFromGlobal(wheel->globalPosition());
        if (view_->canvas()->rect().contains(onCanvas.toPoint()))
            view_->setPointerText(units::PositionText(onCanvas.x() * ws_.scale.tppX, onCanvas.y() * ws_.scale.tppY));
    }
    // Keys reach the canvas tools whichever child has the focus: a Ctrl +
    // arrow nudge is taken there; Ctrl alone switches the move/copy pointer.
    if (watched == windowHandle() && !ws_.previewMode) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool taken = tools_->key(key->key(), key->modifiers());
            refreshCanvas();
            if (taken)
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            tools_->keyRelease(key->key(), key->modifiers());
        }
    }
    // Every event, the wheel included, then goes on as usual.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setCommandsEnabled(std::initializer_list<CommandKey> keys, bool enabled)
{
    for (CommandKey k : keys)
        SetCommandEnabled(k, enabled);
}

QAction *MainWindow::actionOf(CommandKey key) const
{
    QAction *a = commands_->action(key);
    if (!a)
        qFatal("no command is named %s", key.name);
    return a;
}

void MainWindow::SetCommandEnabled(CommandKey key, bool enabled) { actionOf(key)->setEnabled(enabled); }
void MainWindow::SetCommandChecked(CommandKey key, bool checked) { actionOf(key)->setChecked(checked); }
void MainWindow::SetCommandVisible(CommandKey key, bool visible) { actionOf(key)->setVisible(visible); }

void MainWindow::runCommand(CommandKey key) { commands_->run(key); }

void MainWindow::ResetCommandStates()
{
    setCommandsEnabled({cmd::mnuNew, cmd::mnuPic, cmd::mnuFkes, cmd::mnuFormAj, cmd::mnuText, cmd::mnuCGdel,
                        cmd::New, cmd::FormAjust, cmd::Close_F, cmd::Del_F, cmd::Close_C, cmd::Del_C},
                       false);
    ClearStatusReadouts();
}

void MainWindow::EnableDataCommands()
{
    setCommandsEnabled({cmd::mnuNew, cmd::mnuText, cmd::mnuCGdel, cmd::New, cmd::Open_C, cmd::Close_C, cmd::Del_C},
                       true);
}

void MainWindow::EnableFormCommands()
{
    setCommandsEnabled({cmd::mnuNew, cmd::mnuPic, cmd::mnuFkes, cmd::mnuFormAj, cmd::New, cmd::FormAjust,
                        cmd::Close_F, cmd::Del_F},
                       true);
}

QString MainWindow::StatusText(StatusReadout which) const { return view_->statusText(which); }
void MainWindow::SetStatusText(StatusReadout which, const QString &text) { view_->setStatusText(which, text); }

void MainWindow::ClearStatusReadouts() { view_->setStartPoint(QStringLiteral("始点"), QString(), QString()); }

void MainWindow::ShowPoint(int leftTw, int topTw)
{
    view_->setEndText(units::PositionText(leftTw, topTw));
    view_->setMoveText(QString());
}

void MainWindow::ResetTools()
{
    tools_->reset();
    unsetCursor();
}

void MainWindow::ClosePalettes()
{
    if (shapes_)
        shapes_->hide();
    style_->hide();
    moveAll_->hide();
}

void MainWindow::PopupTextBoxMenu(QPoint globalPos) { commands_->submenu("mnuShushoku")->exec(globalPos); }

PageTarget MainWindow::canvasTarget() const
{
    const CanvasWidget *canvas = view_->canvas();
    PageTarget target = PageTarget::canvas(ws_.scale, canvas->background(), canvas->pageSizeTw());
    target.texts = ws_.textBaked() ? TextBoxes::All : TextBoxes::None;
    return target;
}

void MainWindow::showRecordState()
{
    const QSize before = scrubber_->sizeHint();
    scrubber_->setRecords(ws_.data.current(), ws_.data.recordCount());
    scrubber_->setVisible(ws_.data.attached());
    // The menu bar lays out its corner only when the corner is set or shown:
    // set it again when a longer count widens the navigator, or its parts overlap.
    if (scrubber_->isVisible() && scrubber_->sizeHint() != before)
        menuBar()->setCornerWidget(scrubber_, Qt::TopRightCorner);
    if (ws_.previewMode)
        preview_->redraw();
}

void MainWindow::refreshCanvas() { RefreshCanvas(ws_, text_->views(), *this); }

void MainWindow::recomposePage()
{
    CanvasWidget *canvas = view_->canvas();
    const PageTarget target = canvasTarget();
    const Document shown = DocumentWithRecord(ws_.doc, ws_.data);
    if (PageIsBlank(shown, target))
        canvas->setBlankRaster(canvas->size());
    else
        canvas->setRaster(ComposeCanvas(shown, target, canvas->size()));
}

void MainWindow::recomposeRect(const QRectF &rectTw)
{
    CanvasWidget *canvas = view_->canvas();
    // Edits measure what they touched by the template; baked text filled in
    // from a record may reach further.
    const bool recordBaked = ws_.textBaked() && ws_.data.record()
        && std::any_of(ws_.doc.textBoxes.cbegin(), ws_.doc.textBoxes.cend(),
                       [](const TextBox &b) { return merge::HasFields(b.caption); });
    if (canvas->rasterSize() != canvas->size() || recordBaked) {
        recomposePage();
        return;
    }
    ::RecomposeCanvasRect(canvas->raster(), ws_.doc, canvasTarget(), rectTw);
    canvas->rasterChanged(CanvasPixelRect(rectTw, ws_.scale));
}

void MainWindow::SetCanvasCursor(int number)
{
    if (number == 0)
        view_->canvas()->unsetCursor();
    else
        view_->canvas()->setCursor(ProgramCursor(number));
}

void MainWindow::SetOpenFileName(const QString &name)
{
    view_->setOpenFileName(name);
    // The open layout's name follows the program's title, as desktop programs show it.
    const bool none = name.isEmpty() || name == kFileNameNone;
    setWindowTitle(none ? kProgramTitle : kProgramTitle + QStringLiteral(" - ") + name);
}

void MainWindow::SetFormPicture(const QImage &page)
{
    view_->canvas()->setBackground(page);
    ws_.damage.page();
    refreshCanvas();
}

void MainWindow::LayoutForPage() { relayoutView(); }

void MainWindow::relayoutForOrientation()
{
    // A shown form is turned anew for the page; the canvas follows the page.
    if (ws_.formImage.shown)
        form_->display();
    else
        relayoutView();
    ws_.damage.page();
    refreshCanvas();
}

void MainWindow::ScrollCanvasToOrigin()
{
    view_->hscroll()->setValue(0);
    view_->vscroll()->setValue(0);
}

void MainWindow::ShowPrinterState()
{
    const PrinterState &p = ws_.printer;
    view_->setPrinterTexts(p.name.isEmpty() ? QStringLiteral("Printer: not found") : p.name, p.paperText);
    view_->setPrintableArea(p.metrics);
    SetCommandChecked(cmd::mnuVisible, true);
    SetCommandChecked(cmd::mnuNotVisi, false);
    view_->setPrintableLinesVisible(true);
}

void MainWindow::ShowStatusMessage(const QString &text) { view_->setMessageText(text); }

void MainWindow::SetCanvasOutline(const QVector<QLineF> &segmentsTw) { view_->canvas()->setOutline(segmentsTw); }

QPointF MainWindow::AutoScrollAt(QPointF pointTw)
{
    QScrollBar *h = view_->hscroll(), *v = view_->vscroll();
    const view::ScrollState state{h->value(), h->maximum(), v->value(), v->maximum()};
    const view::AutoScroll step =
        view::autoScrollStep(pointTw.x(), pointTw.y(), state, view_->width() * ws_.scale.tppX,
                             view_->height() * ws_.scale.tppY, ws_.pageWidthTw(), ws_.pageHeightTw(), ws_.scale);
    h->setValue(step.hValue);
    v->setValue(step.vValue);
    return {step.xTw, step.yTw};
}

void MainWindow::ShowShapePalette(bool raise)
{
    ShapePalette &palette = shapePalette();
    palette.showPalette();
    if (raise)
        palette.activateWindow();
}

// Built when first shown: its buttons are drawn pictures of every shape,
// which the start need not wait for.
ShapePalette &MainWindow::shapePalette()
{
    if (!shapes_) {
        shapes_ = new ShapePalette(*tools_, *style_, this);
        shapes_->setSealManager([this] { seals_->run(this); });
    }
    return *shapes_;
}

std::optional<double> MainWindow::AskMagnification(const QRectF &boxTw)
{
    MagnificationDialog dialog(boxTw.width(), boxTw.height(), this);
    dialog.placeOver(this);
    // The slider scales the frame of the item about its top-left corner.
    const auto frame = [this, boxTw](double factor) {
        const QRectF r(boxTw.topLeft(), boxTw.size() * factor);
        SetCanvasOutline({QLineF(r.topLeft(), r.topRight()), QLineF(r.topLeft(), r.bottomLeft()),
                          QLineF(r.bottomLeft(), r.bottomRight()), QLineF(r.topRight(), r.bottomRight())});
    };
    frame(1.0);
    connect(&dialog, &MagnificationDialog::factorChanged, this, frame);
    const std::optional<double> factor = dialog.ask();
    SetCanvasOutline({});
    return factor;
}

void MainWindow::ShowEditingView(bool shown) { view_->setEditingShown(shown); }

QSize MainWindow::EditScrollMaxima() const { return {view_->hscroll()->maximum(), view_->vscroll()->maximum()}; }

void MainWindow::FocusMainWindow()
{
    activateWindow();
    setFocus();
}

void MainWindow::RepaintCanvas()
{
    ws_.damage.page();
    refreshCanvas();
}

void MainWindow::notAvailableYet()
{
    prompts_.message(kProgramTitle, QStringLiteral("この機能はまだ使用できません。"), Prompts::Icon::Information);
}

void MainWindow::storeWindowSettings()
{
    const bool minimised = isMinimized();
    const bool maximised = isMaximized();
    settings_.setStartup("FormState", QString::number(maximised && !minimised ? 2 : 0));
    // A maximised or minimised window keeps the place it returns to.
    // (The stored corner is the frame's, as move() takes it.)
    QRect normal(pos(), size());
    if (minimised || maximised) {
        normal = normalGeometry();
        normal.translate(pos() - geometry().topLeft());
    }
    if (normal.isValid()) {
        const auto &s = ws_.scale;
        settings_.setStartup("FormWidth", QString::number(normal.width() * s.tppX));
        settings_.setStartup("Formheight", QString::number(normal.height() * s.tppY));
        settings_.setStartup("Formleft", QString::number(normal.x() * s.tppX));
        settings_.setStartup("Formtop", QString::number(normal.y() * s.tppY));
    } else {
        settings_.setStartup("FormWidth", QString::number(kStandInWidthTw));
        settings_.setStartup("Formheight", QString::number(kStandInHeightTw));
        settings_.setStartup("Formleft", QString::number(kCentred));
        settings_.setStartup("Formtop", QString::number(kCentred));
    }

    const QSize helpSize = help_.window() ? help_.window()->size() : help_.windowSize();
    settings_.setStartup("HelpWidth", QString::number(helpSize.width() * ws_.scale.tppX));
    settings_.setStartup("HelpHeight", QString::number(helpSize.height() * ws_.scale.tppY));
    StoreWorkspaceSettings(ws_, settings_);
    printer_->SavePrinterSettings();
    settings_.setStartupBool("picShape", false);
    settings_.sync();
}

bool MainWindow::queryClose()
{
    // A close request while previewing goes back to editing.
    if (ws_.previewMode) {
        preview_->leave();
        return false;
    }

    // Settings are written first so that they stay stored when the close is cancelled.
    storeWindowSettings();

    if (ws_.formImage.modified
        && !AskSaveFirst(prompts_, kTitleClose, kMsgCloseSaveForm, [this] { return form_->save(); }))
        return false;
    if (ws_.doc.modified && ws_.doc.hasOverlayItems()
        && !AskSaveFirst(prompts_, kTitleClose, kMsgCloseSaveData, [this] { return overlay_->saveOverlay(); }))
        return false;
    deleteWorkFiles({QStringLiteral("Pelorin.TMP"), QStringLiteral("TMP.gif"), QStringLiteral("scan.bmp")});
    ClosePalettes();
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (endingBySignal_ || queryClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::deleteWorkFiles(const QStringList &names)
{
    if (ws_.tempDir.isEmpty())
        return;
    for (const QString &n : names)
        QFile::remove(ws_.tempDir + n);
}
