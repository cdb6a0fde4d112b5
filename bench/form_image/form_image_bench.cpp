// Opens and shows an A4 form scanned at 600 dpi (4960 x 7016 PNG, made here)
// through the form image commands, and times ImageMagick shrinking the same
// file to the screen page (convert file.png -resize 794x1123 out.bmp) on this
// machine. Prints both medians and their ratio.
// Usage: bench_form_image [runs]
#include "bench_common.h"
#include "null_shell.h"
#include "form_image.h"
#include "prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class QuietShell : public NullShell {
public:
    QSize shown;
    void SetFormPicture(const QImage &page) override { shown = page.size(); }
};

class SilentPrompts : public Prompts {
public:
    Answer ask(const QString &, const QString &, Buttons, Icon) override { return Answer::Cancel; }
    void beep() override {}
    QString openFile(FileRequest &) override { return {}; }
    QString saveFile(FileRequest &) override { return {}; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
};

bool makeForm(const QString &path)
{
    return QImageWriter(path, "png").write(bench::SampleForm600());
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString png = dir.filePath("form600.png");
    if (!makeForm(png)) {
        std::fprintf(stderr, "could not write the test form\n");
        return 1;
    }

    Workspace ws;
    ws.tempDir = dir.path() + QStringLiteral("/");
    QuietShell shell;
    SilentPrompts prompts;
    Settings settings(dir.filePath("settings.ini"));
    FormImageCommands commands(ws, shell, prompts, settings);

    // The two are timed in turn, so a busy machine slows both alike.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        commands.openPath(png);
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (shell.shown != QSize(794, 1123)) {
            std::fprintf(stderr, "the form image was not shown\n");
            return 1;
        }
        if (convert.isEmpty())
            continue;
        QProcess p;
        t.restart();
        p.start(convert, {png, QStringLiteral("-resize"), QStringLiteral("794x1123"), dir.filePath("out.bmp")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::fprintf(stderr, "convert failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        theirs.push_back(t.nsecsElapsed() / 1e6);
    }

    const double a = bench::Median(ours);
    std::printf("open + display of a 4960 x 7016 PNG, %d runs: median %.0f ms (min %.0f, max %.0f)\n", runs, a,
                *std::min_element(ours.begin(), ours.end()), *std::max_element(ours.begin(), ours.end()));
    if (theirs.empty()) {
        std::printf("ImageMagick convert not found: no comparison\n");
        return 0;
    }
    const double b = bench::Median(theirs);
    std::printf("ImageMagick convert -resize 794x1123 to BMP, %d runs: median %.0f ms\n", runs, b);
    std::printf("ratio ours / ImageMagick: %.2f (target: at most 1.00)\n", a / b);
    return 0;
}
