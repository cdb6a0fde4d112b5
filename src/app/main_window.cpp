#include "main_window.h"

#include "canvas_tools.h"
#include "canvas_widget.h"
#include "command_line.h"
#include "commands.h"
#include "edit_view.h"
#include "form_image.h"
#include "overlay_commands.h"
#include "prompts.h"
#include "settings.h"
#include "text_items.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QWheelEvent>
#include <QWindow>

namespace {

constexpr int kCentred = 100000;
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

    connect(commands_, &CommandSet::menuTriggered, this, &MainWindow::onMenu);
    connect(commands_, &CommandSet::toolbar1Clicked, this, &MainWindow::onToolbar1);
    connect(commands_, &CommandSet::toolbar2Clicked, this, &MainWindow::onToolbar2);
    connect(view_->canvas(), &CanvasWidget::pointerMoved, this,
            [this](double x, double y) { view_->setPointerText(units::PositionText(x, y)); });

    form_ = std::make_unique<FormImageCommands>(ws_, *this, prompts_, settings_);
    overlay_ = std::make_unique<OverlayCommands>(ws_, *this, prompts_, settings_);
    text_ = std::make_unique<TextItems>(ws_, *this, prompts_, settings_, view_->canvas(), this);
    tools_ = std::make_unique<CanvasTools>(ws_, *this, *text_);
    addMenuHandler([this](const QString &n) { return form_->handleMenu(n); });
    addMenuHandler([this](const QString &n) { return overlay_->handleMenu(n); });
    addMenuHandler([this](const QString &n) { return text_->handleMenu(n); });

    connect(view_->canvas(), &CanvasWidget::pressed, this,
            [this](Qt::MouseButton button, double x, double y, Qt::KeyboardModifiers mods) {
                const int b = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4;
                const int m = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0);
                tools_->press(b, x, y, m);
            });
    connect(view_->canvas(), &CanvasWidget::fileDropped, this,
            [this](const QString &path) { overlay_->dropFiles({path}); });
}

MainWindow::~MainWindow()
{
    deleteWorkFiles({QStringLiteral("pagelift"), QStringLiteral("NumPDF.txt")});
    if (wheelHookInstalled_ && windowHandle())
        windowHandle()->removeEventFilter(this);
    if (ws_.helpOpen) {
        ws_.helpOpen = false;
        help_.closeAll();
    }
    QGuiApplication::restoreOverrideCursor();
}

void MainWindow::load(const QStringList &arguments)
{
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
    ws_.formImage.canvasTag = QStringLiteral("OFF");
    // The PDF page converter runs from the work folder; a failed copy is not an error.
    QFile::copy(ws_.programDir + QStringLiteral("pagelift"), ws_.tempDir + QStringLiteral("pagelift"));

    placeWindow();
    applySettings();

    view_->setPrinterTexts(QStringLiteral("Printer: not found"), QString());
    view_->setPrintableArea(ws_.printer.metrics);
    relayoutView();

    for (const char *m : {"mnuFile", "mnuOption", "mnuHelp"})
        commands_->menu(m)->setVisible(true);
    ws_.doc.textBoxes.clear();
    mnuReset();
    ws_.doc.printDocName = kDocNameUntitled;

    const QString path = CommandLinePath(arguments);
    if (!path.isEmpty())
        openFromCommandLine(path);
}

void MainWindow::placeWindow()
{
    const auto &s = ws_.scale;
    const int widthTw = settings_.startupInt("FormWidth");
    const int heightTw = settings_.startupInt("FormHeight");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->geometry().size() : QSize(1920, 1080);
    const int screenWTw = screenPx.width() * s.tppX;
    const int screenHTw = screenPx.height() * s.tppY;
    int leftTw = settings_.startupInt("FormLeft");
    int topTw = settings_.startupInt("FormTop");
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

void MainWindow::applySettings()
{
    TextEntryPlacement &t = ws_.textEntry;
    t.leftTw = settings_.startupInt("WinSizeL");
    t.topTw = settings_.startupInt("WinSizeT");
    t.widthTw = settings_.startupInt("WinSizeW");
    t.heightTw = settings_.startupInt("WinSizeH");
    commands_->menu("mnuMiddle")->setChecked(t.widthTw == 10980 && t.heightTw == 3180);
    t.menuBarShown = settings_.startupBool("MenuBarShow");
    if (t.menuBarShown)
        commands_->checkPair("mnuShowBar", "mnuNotShowBar");
    else
        commands_->checkPair("mnuNotShowBar", "mnuShowBar");
    t.atText = settings_.startupBool("WinPlace");
    if (t.atText)
        commands_->checkPair("mnuW_i", "mnuW_n");
    else
        commands_->checkPair("mnuW_n", "mnuW_i");
    t.userFont = settings_.startupBool("UserFont");
    if (t.userFont)
        commands_->checkPair("mnuUser", "mnuDefault");
    else
        commands_->checkPair("mnuDefault", "mnuUser");

    ScannerValues &sc = ws_.scanner;
    sc.scannerName = settings_.startup("ScannerName");
    sc.threshold = settings_.startupInt("ScanThreshold");
    sc.bright = settings_.startupInt("ScanBright");
    sc.bright2 = settings_.startupInt("ScanBright2");
    sc.contrast = settings_.startupInt("ScanContrast");
    sc.contrast2 = settings_.startupInt("ScanContrast2");
    sc.pixType = settings_.startupInt("PixType");
    sc.extended = settings_.startupBool("Extended");
    ws_.printShift.userXmm = settings_.startup("UserX").toDouble();
    ws_.printShift.userYmm = settings_.startup("UserY").toDouble();
    ws_.printer.name = settings_.startup("NowPrinter");
}

void MainWindow::relayoutView()
{
    if (isMinimized())
        return;
    view_->relayout(ws_.landscapePage(), isMaximized());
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
    }
    // Every event, the wheel included, then goes on as usual.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setCommandsEnabled(const QStringList &menus, std::initializer_list<int> positions, bool enabled)
{
    for (const QString &m : menus)
        commands_->menu(m)->setEnabled(enabled);
    for (int p : positions)
        commands_->button1(p)->setEnabled(enabled);
}

void MainWindow::mnuReset()
{
    setCommandsEnabled({"mnuNew", "mnuPic", "mnuFkes", "mnuFormAj", "mnuText", "mnuCGdel"}, {2, 6, 7, 8, 11, 12}, false);
    ClearStatusReadouts();
}

void MainWindow::ClearStatusReadouts() { view_->setStartPoint(QStringLiteral("始点"), QString(), QString()); }

void MainWindow::EnableDataCommands()
{
    setCommandsEnabled({"mnuNew", "mnuText", "mnuCGdel"}, {2, 10, 11, 12}, true);
}

void MainWindow::EnableFormCommands()
{
    setCommandsEnabled({"mnuNew", "mnuPic", "mnuFkes", "mnuFormAj"}, {2, 6, 7, 8}, true);
}

void MainWindow::ShapeFlag0()
{
    ws_.toolState = 0;
    QGuiApplication::restoreOverrideCursor();
    unsetCursor();
    view_->canvas()->unsetCursor();
}

void MainWindow::CommandChr()
{
    ClosePalettes();
    ShapeFlag0();
    view_->canvas()->update();
}

void MainWindow::ClosePalettes()
{
    // The tool palettes register themselves here when they exist.
}

void MainWindow::ShowPoint(int leftTw, int topTw)
{
    view_->setEndText(units::PositionText(leftTw, topTw));
    view_->setMoveText(QString());
}

void MainWindow::openFromCommandLine(const QString &path)
{
    switch (CommandLineKind(path)) {
    case CommandLineTarget::Overlay: openOverlayFile(path); break;
    case CommandLineTarget::FormImage: OpenFormImageFile(path); break;
    case CommandLineTarget::None: break;
    }
}

void MainWindow::openOverlayFile(const QString &path) { overlay_->openOverlayFile(path); }
void MainWindow::OpenFormImageFile(const QString &path) { form_->openPath(path); }
bool MainWindow::DropFormImageFile(const QString &path) { return form_->dropFile(path); }
bool MainWindow::SaveFormImage() { return form_->save(); }
bool MainWindow::ConfirmSaveFormImage(const QString &title) { return form_->confirmSaveBefore(title); }
bool MainWindow::SaveOverlay() { return overlay_->mnuText(); }
void MainWindow::ResetInputFont() { text_->entryWindow().ResetInputFont(); }

void MainWindow::ScrollCanvasToOrigin()
{
    view_->hscroll()->setValue(0);
    view_->vscroll()->setValue(0);
}

void MainWindow::RemoveFormImage()
{
    view_->canvas()->setBackground(QImage());
    ws_.formImage.canvasTag = QStringLiteral("OFF");
}

void MainWindow::SetCommandEnabled(const QString &nameOrKey, bool enabled)
{
    if (QAction *a = commands_->menu(nameOrKey))
        a->setEnabled(enabled);
    else if (QAction *b = commands_->button1(nameOrKey))
        b->setEnabled(enabled);
}

void MainWindow::OverlayChanged()
{
    text_->views().rebuild();
    view_->canvas()->update();
}
void MainWindow::SetOpenFileName(const QString &name) { view_->setOpenFileName(name); }
void MainWindow::SetFormPicture(const QImage &page) { view_->canvas()->setBackground(page); }
void MainWindow::LayoutForPage() { relayoutView(); }

void MainWindow::onMenu(const QString &name)
{
    for (const CommandHandler &handler : menuHandlers_)
        if (handler(name))
            return;
    if (name == QLatin1String("mnuEnd")) {
        close();
    } else if (name == QLatin1String("mnuAbout")) {
        ClosePalettes();
        prompts_.message(QStringLiteral("バージョン情報"), QStringLiteral("ペロリン　Ver 6.04"),
                         Prompts::Icon::Information);
    } else if (name == QLatin1String("mnuCon")) {
        ws_.helpOpen = true;
        help_.showDefault();
    } else if (name == QLatin1String("mnuVisible") || name == QLatin1String("mnuNotVisi")) {
        const bool on = name == QLatin1String("mnuVisible");
        commands_->checkPair(on ? "mnuVisible" : "mnuNotVisi", on ? "mnuNotVisi" : "mnuVisible");
        view_->setPrintableLinesVisible(on);
    } else {
        notAvailableYet();
    }
}

void MainWindow::notAvailableYet()
{
    prompts_.message(kProgramTitle, QStringLiteral("この機能はまだ使用できません。"), Prompts::Icon::Information);
}

void MainWindow::onToolbar1(const QString &key)
{
    // Buttons run the menu command behind them, whatever that entry's own state.
    static const QHash<QString, QString> menuOf = {
        {"Scan", "mnuForm"}, {"Open_F", "mnuOpen1"}, {"FormAjust", "mnuFormAj"}, {"Close_F", "mnuPic"},
        {"Del_F", "mnuFkes"}, {"Open_C", "mnuOpen2"}, {"Close_C", "mnuText"}, {"Del_C", "mnuCGdel"},
        {"Limit", "mnuArea"}, {"Preview", "mnuPre"}, {"Print", "mnuPrint"}, {"About", "mnuAbout"},
        {"End", "mnuEnd"},
    };
    if (key == QLatin1String("New")) {
        ShapeFlag0();
        onMenu(QStringLiteral("mnuNew"));
    } else if (key == QLatin1String("toPDF")) {
        onMenu(QStringLiteral("mnuPDF"));
    } else if (key == QLatin1String("Help")) {
        ClosePalettes();
        ws_.helpOpen = true;
        help_.showContext(60);
    } else if (key == QLatin1String("Undo_C")) {
        onToolbar2(QStringLiteral("Return"));
    } else if (const auto it = menuOf.constFind(key); it != menuOf.constEnd()) {
        onMenu(*it);
    }
}

void MainWindow::onToolbar2(const QString &key)
{
    if (key == QLatin1String("Text")) {
        CommandChr();
    } else if (key == QLatin1String("Picture")) {
        ClosePalettes();
        commands_->submenu("mnuPicSelect")->popup(QCursor::pos());
    } else {
        notAvailableYet();
    }
}

void MainWindow::storeWindowSettings()
{
    const bool minimised = isMinimized();
    const bool maximised = isMaximized();
    settings_.setStartup("FormState", QString::number(maximised && !minimised ? 2 : 0));
    if (!minimised && !maximised) {
        const auto &s = ws_.scale;
        settings_.setStartup("FormWidth", QString::number(width() * s.tppX));
        settings_.setStartup("Formheight", QString::number(height() * s.tppY));
        settings_.setStartup("Formleft", QString::number(x() * s.tppX));
        settings_.setStartup("Formtop", QString::number(y() * s.tppY));
    } else {
        settings_.setStartup("FormWidth", "9600");
        settings_.setStartup("Formheight", "6735");
        settings_.setStartup("Formleft", QString::number(kCentred));
        settings_.setStartup("Formtop", QString::number(kCentred));
    }

    const TextEntryPlacement &t = ws_.textEntry;
    settings_.setStartupBool("WinPlace", t.atText);
    settings_.setStartup("WinSizeL", QString::number(t.leftTw));
    settings_.setStartup("WinSizeT", QString::number(t.topTw));
    settings_.setStartup("WinSizeW", QString::number(t.widthTw));
    settings_.setStartup("WinSizeH", QString::number(t.heightTw));

    const ScannerValues &sc = ws_.scanner;
    settings_.setStartup("ScannerName", sc.scannerName);
    settings_.setStartup("ScanThreshold", QString::number(sc.threshold));
    settings_.setStartup("ScanBright", QString::number(sc.bright));
    settings_.setStartup("ScanBright2", QString::number(sc.bright2));
    settings_.setStartup("ScanContrast", QString::number(sc.contrast));
    settings_.setStartup("ScanContrast2", QString::number(sc.contrast2));
    settings_.setStartup("PixType", QString::number(sc.pixType));
    settings_.setStartupBool("Extended", sc.extended);
    settings_.setStartup("UserX", QString::number(ws_.printShift.userXmm));
    settings_.setStartup("UserY", QString::number(ws_.printShift.userYmm));
    settings_.setStartupBool("picShape", false);
    settings_.sync();
}

bool MainWindow::queryClose()
{
    if (ws_.previewMode)
        return false;  // leaving preview mode is the preview's business

    // Settings are written first so that they stay stored when the close is cancelled.
    storeWindowSettings();

    if (ws_.formImage.modified) {
        switch (prompts_.ask(kTitleClose, kMsgCloseSaveForm, Prompts::Buttons::YesNoCancel, Prompts::Icon::Question)) {
        case Prompts::Answer::Yes:
            if (!SaveFormImage())
                return false;
            break;
        case Prompts::Answer::No: break;
        default: return false;
        }
    }
    if (ws_.doc.modified && ws_.doc.hasOverlayItems()) {
        switch (prompts_.ask(kTitleClose, kMsgCloseSaveData, Prompts::Buttons::YesNoCancel, Prompts::Icon::Question)) {
        case Prompts::Answer::Yes:
            if (!SaveOverlay())
                return false;
            break;
        case Prompts::Answer::No: break;
        default: return false;
        }
    }
    deleteWorkFiles({QStringLiteral("Pelorin.TMP"), QStringLiteral("TMP.gif"), QStringLiteral("scan.bmp")});
    ClosePalettes();
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (queryClose())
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
