#include "startup.h"

#include "command_line.h"
#include "main_window.h"
#include "printer_setup.h"
#include "prompts.h"
#include "settings.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <future>
#include <optional>
#include <thread>

StartWindow::StartWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("frmStart");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    auto *label = new QLabel(QStringLiteral("ペロリンを起動中．．．"), this);
    label->setObjectName("Label1");
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 4);
    label->setFont(f);
    auto *version = new QLabel(QStringLiteral("Ver 6.04"), this);
    version->setObjectName("lblVersion");
    column->addWidget(label);
    column->addWidget(version, 0, Qt::AlignRight);
    qApp->installEventFilter(this);
}

StartWindow::~StartWindow() { qApp->removeEventFilter(this); }

bool StartWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The cast picks out dialogs; isWindow() leaves out one that is embedded in another widget.
    if (event->type() == QEvent::Show && watched != this && qobject_cast<QDialog *>(watched)
        && static_cast<QWidget *>(watched)->isWindow())
        hide();
    return QWidget::eventFilter(watched, event);
}

QString SingleInstance::defaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/pelorin.lock");
}

SingleInstance::SingleInstance(const QString &lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    // Only a lock whose owner is gone counts as stale, however old it is.
    lock_->setStaleLockTime(0);
    // A timeout of 0 means one attempt without waiting, so a second instance is refused at once.
    acquired_ = lock_->tryLock(0);
}

StartResult StartProgram(Settings &settings, Prompts &prompts, const QStringList &arguments, const QString &lockPath,
                         const std::function<void(MainWindow *)> &onWindow)
{
    StartResult result;
    result.instance = std::make_unique<SingleInstance>(lockPath);
    if (!result.instance->acquired()) {
        prompts.ask(QStringLiteral("警告"), QStringLiteral("一度に複数起動はできません。"), Prompts::Buttons::Ok,
                    Prompts::Icon::Warning);
        result.instance.reset();
        return result;
    }

    // The print server is asked while the window is being built: its queue
    // list and the current queue's description take as long as the rest of
    // the start. The thread is left to itself: a server that does not
    // answer must hold up neither the window nor the end of the program.
    std::packaged_task<QueueSurvey()> survey(
        [remembered = settings.startup(QStringLiteral("NowPrinter"))] { return PrinterSetup::survey(remembered); });
    std::future<QueueSurvey> printers = survey.get_future();
    std::thread(std::move(survey)).detach();

    // The start window is there while files named on the command line are
    // opened, which can take seconds (a PDF page, a 600-dpi scan). Without
    // them the main window is shown sooner than the start window could be
    // read, and drawing it would cost the start a good part of its time.
    std::optional<StartWindow> splash;
    if (!CommandLinePaths(arguments).isEmpty()) {
        splash.emplace();
        splash->show();
        QApplication::processEvents();
    }

    result.window = std::make_unique<MainWindow>(settings, prompts);
    if (onWindow)
        onWindow(result.window.get());
    result.window->load(arguments, std::move(printers));
    if (splash) {
        splash->close();
        QApplication::processEvents();
    }
    if (!result.window->endingBySignal())
        result.window->showAsStored();
    return result;
}
