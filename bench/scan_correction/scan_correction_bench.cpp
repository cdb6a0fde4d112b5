// The form correction's OK step and a form scan, each beside the outside
// program that does the same work on this machine in the same run:
//   - levels and a 0.5 degree turn of a 600-dpi A4 colour work copy, read
//     and written back as BMP, against
//     convert form.bmp -brightness-contrast 10x30 -background white -rotate 0.5 out.bmp;
//   - levels alone, against the same without -rotate;
//   - an A4 grey scan at 300 dpi from SANE's test backend, from the scan
//     dialog's OK to the form shown (progress window, tone, work copy, page
//     picture), against scanimage writing the same page to a file: through
//     the scanner commands alone, and through the real main window, from the
//     click on frmScan2's OK to the canvas drawn with the page.
// Figures are medians of the runs, in milliseconds, with their ratios.
// Usage: bench_scan_correction [runs]
#include "bench_common.h"
#include "canvas_widget.h"
#include "command_keys.h"
#include "commands.h"
#include "edit_view.h"
#include "form_image.h"
#include "image_file.h"
#include "main_window.h"
#include "null_hosts.h"
#include "sane_test_config.h"
#include "scanner_commands.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "work_copy_correction.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

double timeMs(const std::function<bool()> &run, bool *ok)
{
    QElapsedTimer t;
    t.start();
    *ok = run() && *ok;
    return double(t.nsecsElapsed()) / 1e6;
}

bool runProgram(const QString &program, const QStringList &args, const QString &stdoutFile = {},
                int timeoutMs = 600000)
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// scanimage now and then hangs on a loaded machine as it ends (SANE's test
// backend leaves the loader's lock taken in sane_exit): a run that has not
// ended in a minute is stopped and made again, and only a whole run is timed.
double timeScanimage(const QStringList &args, const QString &out, bool *ok)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool ran = true;
        const double ms = timeMs([&] { return runProgram("scanimage", args, out, 60000); }, &ran);
        if (ran)
            return ms;
    }
    *ok = false;
    return 0;
}

void report(const char *what, double ours, double theirs, double target)
{
    std::printf("%-34s ours %8.1f ms   reference %8.1f ms   ratio %.3f (target <= %.2f)\n", what, ours, theirs,
                ours / theirs, target);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString form = dir.filePath("form.bmp");
    const QString work = dir.filePath("Pelorin.TMP");
    const QString out = dir.filePath("out.bmp");
    if (!imaging::SaveBmp24(form, bench::SampleForm600())) {
        std::fprintf(stderr, "cannot write the sample form\n");
        return 1;
    }
    bool ok = true;

    // Each run starts from a fresh copy of the form; the copy is not timed.
    auto correction = [&](int tilt) {
        std::vector<double> ours, theirs;
        for (int i = 0; i < runs; ++i) {
            QFile::remove(work);
            QFile::copy(form, work);
            ours.push_back(timeMs([&] { return imaging::CorrectWorkCopy(work, 30, 10, tilt) == imaging::CorrectionResult::Done; }, &ok));
            QStringList args{form, "-brightness-contrast", "10x30"};
            if (tilt)
                args << "-background" << "white" << "-rotate" << "0.5";
            args << out;
            theirs.push_back(timeMs([&] { return runProgram("convert", args); }, &ok));
        }
        return std::pair{bench::Median(ours), bench::Median(theirs)};
    };
    const auto [okStep, convertTurn] = correction(50);
    const auto [levels, convertLevels] = correction(0);

    // The scan: one configuration for the whole run (the backend reads it once).
    SaneTestConfig sane({{"test-picture", "\"Grid\""}});
    Workspace ws;
    QDir().mkpath(dir.filePath("tmp"));
    ws.tempDir = dir.filePath("tmp") + QLatin1Char('/');
    ws.scanner.scannerName = QStringLiteral("test:0");
    NullCommandHost host;
    ScriptedPrompts prompts;
    Settings settings(dir.filePath("settings.ini"));
    FormImageCommands formCommands(ws, host, prompts, settings);
    ScannerCommands scanner(ws, host, prompts, formCommands);
    std::vector<double> scanOurs, scanTheirs;
    const QString pnm = dir.filePath("page.pnm");
    for (int i = 0; i < runs; ++i) {
        scanOurs.push_back(timeMs([&] { return scanner.acquireForm(); }, &ok));
        scanTheirs.push_back(timeScanimage({"-d", "test:0", "--mode", "Gray", "--resolution", "300", "-l", "0", "-t",
                                            "0", "-x", "210", "-y", "297", "--format=pnm"}, pnm, &ok));
    }

    // The same scan through the real window: the clock starts at the click
    // on the scan dialog's OK and stops once the canvas has been drawn.
    std::vector<double> scanWindow;
    {
        Settings windowSettings(dir.filePath("window.ini"));
        windowSettings.setStartup("ScannerName", "test:0");
        ScriptedPrompts windowPrompts;
        MainWindow w(windowSettings, windowPrompts);
        w.load({"pelorin"});
        w.resize(1000, 800);
        w.show();
        QApplication::processEvents();
        for (int i = 0; i < runs; ++i) {
            w.workspace().formImage.modified = false;  // no question about saving the last one
            QElapsedTimer clock;
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (!dialog || dialog->objectName() != QStringLiteral("frmScan2"))
                    return;
                poll.stop();
                clock.start();
                dialog->findChild<QPushButton *>("Command1")->click();
            });
            poll.start();
            w.commands().button1(QStringLiteral("Scan"))->trigger();
            w.view().canvas()->repaint();
            ok = ok && clock.isValid() && w.workspace().formImage.shown;
            scanWindow.push_back(clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0);
        }
    }

    std::printf("runs: %d\n", runs);
    report("OK step, 600 dpi A4 (levels+turn)", okStep, convertTurn, 0.3);
    report("levels alone, 600 dpi A4", levels, convertLevels, 0.3);
    report("grey A4 300 dpi scan to the form", bench::Median(scanOurs), bench::Median(scanTheirs), 1.5);
    report("  the same in the real window", bench::Median(scanWindow), bench::Median(scanTheirs), 1.5);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    return 0;
}
