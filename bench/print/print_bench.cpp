// Print rendering speed and memory.
//   vector: 500 items and 100 text boxes written as the printed PDF (target <= 300 ms)
//   raster: a check mark over a 600-dpi A4 form, printed with the form through
//           the page bitmap (target <= 1 s, peak memory <= 250 MB)
// Each raster run is a fresh process of this program, so that its peak
// resident memory is that print's alone (with Qt and the fonts loaded).
// Usage: bench_print [runs]
#include "bench_common.h"
#include "font_substitutions.h"
#include "item_kind.h"
#include "print_render.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Document busyLayout()
{
    Document doc;
    ItemTable &t = doc.items;
    const ItemKind kinds[] = {ItemKind::Line, ItemKind::Box, ItemKind::Ellipse, ItemKind::HorizontalHatch,
                              ItemKind::SlashHatch, ItemKind::FilledBox, ItemKind::Capsule, ItemKind::Cross};
    for (int i = 0; i < 500; ++i) {
        const int r = t.append();
        const int x = 300 + (i % 20) * 560, y = 300 + (i / 20) * 640;
        t.Kind(r) = int(kinds[i % 8]);
        t.X1(r) = x;
        t.Y1(r) = y;
        t.X2(r) = x + 500;
        t.Y2(r) = y + 560;
        t.PenWidth(r) = 1 + i % 3;
        t.ColorOrKey(r) = i % 16 == 15 ? 0 : i % 16;
    }
    for (int i = 0; i < 100; ++i) {
        TextBox b;
        b.caption = QStringLiteral("お名前 %1\r\n東京都千代田区1-2-3").arg(i);
        b.fontName = i % 2 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
        b.fontSize = 9 + i % 6;
        b.leftTw = 400 + (i % 5) * 2200;
        b.topTw = 400 + (i / 5) * 800;
        b.rotationAngle = i % 10 == 0 ? 90 : 0;
        doc.textBoxes.append(b);
    }
    return doc;
}

Document checkMark()
{
    Document doc;
    const int r = doc.items.append();
    doc.items.Kind(r) = int(ItemKind::CheckMark);
    doc.items.X1(r) = 3000;
    doc.items.Y1(r) = 3000;
    doc.items.X2(r) = 3630;
    doc.items.Y2(r) = 3615;
    doc.items.ColorOrKey(r) = doc.items.KeyGreen(r) = doc.items.KeyBlue(r) = 255;
    return doc;
}

bool makeForm(const QString &path)
{
    return bench::SampleForm600().convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

// One raster print in this process: "<ms> <peak kB>" on standard output.
int rasterOnce(const QString &form, const QString &out)
{
    PrintPage page;
    page.formPath = form;
    page.withForm = true;
    page.path = PrintPath::Raster;
    const Document doc = checkMark();
    QElapsedTimer t;
    t.start();
    const PrintResult r = WritePrintPdf(doc, page, out);
    const double ms = t.nsecsElapsed() / 1e6;
    // VmHWM is this program's own peak; getrusage would report the parent's
    // peak too, as it survives the fork and the exec.
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    std::printf("%.1f %ld\n", ms, peakKb);
    return r.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    QImageReader::setAllocationLimit(1024);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--raster-once"))
        return rasterOnce(args.at(2), args.at(3));

    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    const Document busy = busyLayout();
    PrintPage vector;
    WritePrintPdf(busy, vector, pdf);  // fonts and caches warm
    std::vector<double> vectorMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!WritePrintPdf(busy, vector, pdf).ok())
            return 1;
        vectorMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("vector print, 500 items + 100 text boxes: median %.1f ms (target <= 300 ms)\n", bench::Median(vectorMs));

    const QString form = dir.filePath(QStringLiteral("form.bmp"));
    if (!makeForm(form))
        return 1;
    std::vector<double> rasterMs;
    long peakKb = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--raster-once", form, pdf});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return 1;
        const QStringList f = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
        rasterMs.push_back(f.value(0).toDouble());
        peakKb = std::max(peakKb, f.value(1).trimmed().toLong());
    }
    std::printf("raster print with a 600-dpi A4 form: median %.1f ms (target <= 1000 ms), "
                "peak %.0f MB (target <= 250 MB)\n",
                bench::Median(rasterMs), peakKb / 1024.0);
    return 0;
}
