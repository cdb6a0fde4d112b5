#include "end_signals.h"
#include "font_substitutions.h"
#include "input_method.h"
#include "main_window.h"
#include "memory_reuse.h"
#include "overlay_cli.h"
#include "print_cli.h"
#include "program_icon.h"
#include "qt_prompts.h"
#include "runtime_folder.h"
#include "settings.h"
#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

// PELORIN_REPORT_SHOWN=1 prints a line once the main window is on screen and
// drawn (the screenshot script waits for it); PELORIN_QUIT_WHEN_SHOWN=1 then
// ends the program (the start-up benchmark).
void reportWhenShown(MainWindow *window)
{
    const bool report = qEnvironmentVariableIntValue("PELORIN_REPORT_SHOWN") == 1;
    const bool quit = qEnvironmentVariableIntValue("PELORIN_QUIT_WHEN_SHOWN") == 1;
    if (!report && !quit)
        return;
    auto *poll = new QTimer(window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, report, quit] {
        if (!window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        poll->stop();
        window->repaint();
        if (report) {
            std::fputs("PELORIN_SHOWN\n", stdout);
            std::fflush(stdout);
        }
        if (quit)
            QCoreApplication::exit(0);
    });
    poll->start();
}

}  // namespace

int main(int argc, char **argv)
{
    // Large pictures and rasters come and go: reuse freed memory rather
    // than fault fresh pages in every time.
    KeepFreedMemoryForReuse();
    EnsureRuntimeFolder();
    // Printing from the command line opens no window.
    if (IsPrintCommand(argc, argv))
        return RunPrintCli(argc, argv);
    // --help, --version and the file conversions need no display, and an
    // unknown option is refused before Qt would read it.
    if (const std::optional<int> status = RunOverlayCli(argc, argv))
        return *status;

    // Without a display Qt would abort with its own message.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("pelorin: no display to show the window on (DISPLAY is not set); --pdf and --print need none\n",
                   stderr);
        return 1;
    }
    ChooseInputMethod();
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QCoreApplication::setApplicationName(QStringLiteral("Pelorin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelorin"));
    // Every window carries the program's icon; desktops that go by the
    // desktop file (Wayland) find it through its name.
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("pelorin"));

    // Qt's own dialogs (buttons of message boxes, the file and font dialogs) speak Japanese.
    QTranslator qtJapanese;
    if (qtJapanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtJapanese);

    QtPrompts prompts;
    Settings settings;
    // A signal during the start (a question asked, a file being opened)
    // ends it as a signal ends the running window: nothing is lost and the
    // work folder goes. Until the window exists it is only noted.
    MainWindow *window = nullptr;
    bool endAsked = false;
    InstallEndSignals([&window, &endAsked] {
        endAsked = true;
        if (window)
            window->endBySignal();
    });
    StartResult started =
        StartProgram(settings, prompts, QCoreApplication::arguments(), SingleInstance::defaultLockPath(),
                     [&window, &endAsked](MainWindow *made) {
                         window = made;
                         if (endAsked)
                             made->endBySignal();
                     });
    if (!started.window)
        return 1;
    if (started.window->endingBySignal())
        return 0;
    prompts.setParentWindow(started.window.get());
    reportWhenShown(started.window.get());
    return app.exec();
}
