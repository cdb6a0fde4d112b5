// Opens and shows form images through the form image commands, each figure
// beside ImageMagick doing the same work on this machine in the same run
// (/usr/bin/convert FILE -resize 794x1123 out.bmp):
//   - an A4 form scanned at 600 dpi (4960 x 7016) as PNG and as JPEG:
//     median time of opening and showing it, and the peak memory of a
//     process that does only that (GNU time's maximum resident set size);
//   - a 7000 x 10000 PNG, the same;
//   - showing the form again from its work copy (a change of orientation).
// Usage: bench_form_image [runs]
//        bench_form_image --open-once FILE   (the measured process: opens
//        FILE as the form image and exits, 0 when it was shown)
#include "bench_common.h"
#include "null_hosts.h"
#include "form_image.h"
#include "prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QString kConvert = QStringLiteral("/usr/bin/convert");
const QString kTime = QStringLiteral("/usr/bin/time");

class QuietHost : public NullCommandHost {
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

// The form commands as the program holds them, over a private work folder.
struct Rig {
    explicit Rig(const QString &folder)
        : settings(folder + QStringLiteral("/settings.ini")), commands(ws, shell, prompts, settings)
    {
        ws.tempDir = folder + QStringLiteral("/");
    }
    Workspace ws;
    QuietHost shell;
    SilentPrompts prompts;
    Settings settings;
    FormImageCommands commands;
};

// A larger sheet drawn like the sample form: ruled boxes, a grey band, text.
QImage largeForm(QSize size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(QPen(QColor(200, 60, 60), 5));
    for (int y = 800; y < size.height() - 400; y += 250)
        p.drawLine(400, y, size.width() - 400, y);
    for (int x = 400; x <= size.width() - 400; x += 1550)
        p.drawLine(x, 800, x, size.height() - 400);
    p.fillRect(400, 400, size.width() - 800, 280, QColor(230, 230, 240));
    QFont font;
    font.setPixelSize(120);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int y = 950; y < size.height() - 400; y += 750)
        p.drawText(460, y, QStringLiteral("Name / Address / Date 2026-12-14  No. %1").arg(y));
    p.end();
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    return page;
}

// Milliseconds of one run of `program`, or nothing when it failed.
std::optional<double> timeProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return std::nullopt;
    }
    return t.nsecsElapsed() / 1e6;
}

// Peak resident memory (MB) of `program` as GNU time reports it.
std::optional<double> peakMemoryMb(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(kTime, QStringList{QStringLiteral("-v"), program} + args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s under time failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return std::nullopt;
    }
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"))
                                          .match(QString::fromLocal8Bit(p.readAllStandardError()));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble() / 1024.0;
}

struct Case {
    QString label;
    QString file;
    double timeRatioTarget;  // ours / ImageMagick at most
    double memoryTargetMb;
};

bool runCase(const Case &c, Rig &rig, const QString &folder, const QString &self, int runs)
{
    const QStringList convertArgs{c.file, QStringLiteral("-resize"), QStringLiteral("794x1123"),
                                  folder + QStringLiteral("/out.bmp")};
    // The two are timed in turn, so a busy machine slows both alike.
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        rig.shell.shown = {};
        QElapsedTimer t;
        t.start();
        rig.commands.openPath(c.file);
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (rig.shell.shown != QSize(794, 1123)) {
            std::fprintf(stderr, "%s: the form image was not shown\n", qPrintable(c.label));
            return false;
        }
        const std::optional<double> convert = timeProcess(kConvert, convertArgs);
        if (!convert)
            return false;
        theirs.push_back(*convert);
    }
    const double a = bench::Median(ours), b = bench::Median(theirs);
    std::printf("%s, open + show, %d runs: ours median %.0f ms (min %.0f), ImageMagick median %.0f ms (min %.0f); "
                "ratio %.2f (target at most %.2f)\n",
                qPrintable(c.label), runs, a, *std::min_element(ours.begin(), ours.end()), b,
                *std::min_element(theirs.begin(), theirs.end()), a / b, c.timeRatioTarget);

    const std::optional<double> ourPeak = peakMemoryMb(self, {QStringLiteral("--open-once"), c.file});
    const std::optional<double> theirPeak = peakMemoryMb(kConvert, convertArgs);
    if (!ourPeak || !theirPeak)
        return false;
    std::printf("%s, peak memory (maximum resident set size): ours %.1f MB (target at most %.0f MB), "
                "ImageMagick %.1f MB\n",
                qPrintable(c.label), *ourPeak, c.memoryTargetMb, *theirPeak);
    return true;
}

int openOnce(const QString &file)
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.commands.openPath(file);
    return rig.shell.shown == QSize(794, 1123) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--open-once")
        return openOnce(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (!QFileInfo(kConvert).isExecutable() || !QFileInfo(kTime).isExecutable()) {
        std::fprintf(stderr, "needs ImageMagick's %s and GNU %s\n", qPrintable(kConvert), qPrintable(kTime));
        return 1;
    }

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("form600.png"));
    const QString jpeg = dir.filePath(QStringLiteral("form600.jpg"));
    const QString large = dir.filePath(QStringLiteral("form7000x10000.png"));
    {
        const QImage form = bench::SampleForm600();
        QImageWriter jpegWriter(jpeg, "jpeg");
        jpegWriter.setQuality(90);
        if (!QImageWriter(png, "png").write(form) || !jpegWriter.write(form)
            || !QImageWriter(large, "png").write(largeForm(QSize(7000, 10000)))) {
            std::fprintf(stderr, "could not write the test forms\n");
            return 1;
        }
    }

    Rig rig(dir.path());
    const QString self = QCoreApplication::applicationFilePath();
    const std::vector<Case> cases = {
        {QStringLiteral("600-dpi A4 PNG (4960 x 7016)"), png, 0.5, 80},
        {QStringLiteral("600-dpi A4 JPEG (4960 x 7016)"), jpeg, 0.5, 80},
        {QStringLiteral("7000 x 10000 PNG"), large, 0.5, 100},
    };
    for (const Case &c : cases)
        if (!runCase(c, rig, dir.path(), self, runs))
            return 1;

    // Showing the form again reads the work copy (the 600-dpi page last
    // opened here is a 100 MB BMP) and turns it onto the other orientation.
    rig.commands.openPath(png);
    std::vector<double> shows;
    for (int i = 0; i < runs; ++i) {
        rig.ws.printer.settings.dmOrientation = i % 2 ? 1 : 2;
        QElapsedTimer t;
        t.start();
        rig.commands.display();
        shows.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("showing the 600-dpi form again from its work copy, %d runs: median %.0f ms (min %.0f, max %.0f; "
                "target at most 150 ms)\n",
                runs, bench::Median(shows), *std::min_element(shows.begin(), shows.end()),
                *std::max_element(shows.begin(), shows.end()));
    return 0;
}
