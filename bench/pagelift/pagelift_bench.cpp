// Renders one A4 PDF page (a ruled form with text, made here with Qt's PDF
// writer) to PNG at 300 dpi with pagelift, the converter beside this
// program, and with poppler's own pdftoppm (-r 300 -png), in turn, and
// prints both medians and their ratio. Each time is the whole run of the
// program, start-up included, as the form image command waits for it.
// Usage: bench_pagelift [runs]
#include "bench_common.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool makeFormPdf(const QString &path)
{
    constexpr int dpi = 600;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(dpi);
    QPainter p;
    if (!p.begin(&writer))
        return false;
    const auto mm = [](double v) { return v * dpi / 25.4; };
    p.fillRect(QRectF(mm(15), mm(15), mm(180), mm(10)), QColor(230, 230, 240));
    p.setPen(QPen(QColor(200, 60, 60), mm(0.3)));
    for (double y = 30; y <= 280; y += 7.5)
        p.drawLine(QPointF(mm(15), mm(y)), QPointF(mm(195), mm(y)));
    for (double x = 15; x <= 195; x += 45)
        p.drawLine(QPointF(mm(x), mm(30)), QPointF(mm(x), mm(280)));
    QFont font(QStringLiteral("IPAMincho"));
    font.setPixelSize(int(mm(3.5)));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(mm(18), mm(22)), QStringLiteral("申込書  Application form"));
    for (double y = 35.5; y < 280; y += 7.5)
        p.drawText(QPointF(mm(17), mm(y)),
                   QStringLiteral("氏名 / 住所 / 電話  Name, address, phone  No. %1").arg(int(y)));
    return p.end();
}

// Milliseconds for one run, or a negative number when it failed.
double timeRun(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QString pagelift = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pagelift"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!QFileInfo(pagelift).isExecutable() || pdftoppm.isEmpty()) {
        std::fprintf(stderr, "needs pagelift beside this program and pdftoppm (poppler-utils)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
    if (!makeFormPdf(pdf)) {
        std::fprintf(stderr, "could not write the test PDF\n");
        return 1;
    }
    const QStringList ourArgs = {QStringLiteral("1") + QStringLiteral("1") + pdf};
    const QStringList theirArgs = {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                   dir.filePath(QStringLiteral("pdftoppm"))};

    // One untimed run each brings the libraries and fonts into the cache;
    // then the two take turns, so a busy machine slows both alike.
    timeRun(pagelift, ourArgs, dir.path());
    timeRun(pdftoppm, theirArgs, dir.path());
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        const double a = timeRun(pagelift, ourArgs, dir.path());
        const double b = timeRun(pdftoppm, theirArgs, dir.path());
        if (a < 0 || b < 0 || !QFileInfo(dir.filePath(QStringLiteral("tmpPDF.png"))).isFile()) {
            std::fprintf(stderr, "%s failed\n", a < 0 ? "pagelift" : "pdftoppm");
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    const double a = bench::Median(ours), b = bench::Median(theirs);
    std::printf("pagelift, A4 page at 300 dpi to PNG, %d runs: median %.0f ms (min %.0f, max %.0f)\n", runs, a,
                *std::min_element(ours.begin(), ours.end()), *std::max_element(ours.begin(), ours.end()));
    std::printf("pdftoppm -r 300 -png, same page, %d runs: median %.0f ms (min %.0f, max %.0f)\n", runs, b,
                *std::min_element(theirs.begin(), theirs.end()), *std::max_element(theirs.begin(), theirs.end()));
    std::printf("ratio pagelift / pdftoppm: %.2f (target: at most 1.20)\n", a / b);
    return 0;
}
