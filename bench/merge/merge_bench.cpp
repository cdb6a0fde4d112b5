// Many forms from a data file: a layout of 10 fields filled in from each
// record and written as one PDF with a page per record.
//   1000 records (target <= 10 s), and the peak memory at 100 and at 1000
//   records (target: about the same: the data file is read as it prints)
// Each run is a fresh process of this program, so that its peak resident
// memory is that batch's alone.
// Usage: bench_merge [runs]
#include "bench_common.h"
#include "font_substitutions.h"
#include "merge_pages.h"
#include "print_render.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const QStringList kColumns{"郵便番号", "住所1", "住所2", "会社名", "部署", "氏名", "敬称", "金額", "日付", "番号"};

Document fieldLayout()
{
    Document doc;
    for (int i = 0; i < kColumns.size(); ++i) {
        TextBox b;
        b.caption = i == 7 ? QStringLiteral("${金額:%,d}円") : QStringLiteral("${%1}").arg(kColumns.at(i));
        b.fontName = i % 2 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
        b.fontSize = 10 + i % 4;
        b.leftTw = 600 + (i % 2) * 5000;
        b.topTw = 600 + i * 1200;
        doc.textBoxes.append(b);
    }
    return doc;
}

void writeData(const QString &path, int records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(kColumns.join(QLatin1Char(',')).toUtf8() + "\r\n");
    for (int r = 1; r <= records; ++r) {
        const QString row = QStringLiteral("%1-%2,東京都千代田区丸の内%3丁目,\"ビル%4階, 西棟\",株式会社サンプル%5,営業部,"
                                           "山田 太郎%6,様,%7,2027-01-%8,A%9\r\n")
                                .arg(100 + r % 900).arg(1000 + r).arg(r % 9 + 1).arg(r % 40).arg(r)
                                .arg(r).arg(r * 1234).arg(r % 28 + 1).arg(r, 6, 10, QLatin1Char('0'));
        f.write(row.toUtf8());
    }
}

// One batch in this process: "ms peakKb".
int child(int records)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data.csv"));
    writeData(data, records);
    const Document layout = fieldLayout();
    PrintPage page;
    QElapsedTimer t;
    t.start();
    MergePages pages(layout, data, {});
    const PrintResult r = WritePrintPdfPages(pages.source(), QStringLiteral("bench"), page, dir.filePath("out.pdf"));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!r.ok() || r.pages != records)
        qFatal("the batch failed after %d pages", r.pages);
    // VmHWM is this program's own peak.
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    std::printf("%.1f %ld\n", ms, peakKb);
    return 0;
}

// ms and peak kB of a fresh process printing `records` records.
std::pair<double, long> runChild(const QString &self, int records)
{
    QProcess p;
    p.start(self, {QStringLiteral("--child"), QString::number(records)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qFatal("the child failed: %s", p.readAllStandardError().constData());
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    return {f.value(0).toDouble(), f.value(1).toLong()};
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args.value(2).toInt());
    const int runs = std::max(1, args.value(1, QStringLiteral("3")).toInt());
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> ms;
    long peak1000 = 0, peak100 = 0;
    for (int i = 0; i < runs; ++i) {
        const auto [t, kb] = runChild(self, 1000);
        ms.push_back(t);
        peak1000 = std::max(peak1000, kb);
        peak100 = std::max(peak100, runChild(self, 100).second);
    }
    std::printf("1000 records x 10 fields to one PDF: median %.0f ms (target <= 10000 ms)\n", bench::Median(ms));
    std::printf("peak memory: %.0f MB at 100 records, %.0f MB at 1000 records\n", peak100 / 1024.0,
                peak1000 / 1024.0);
    return 0;
}
