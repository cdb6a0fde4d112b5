// Counting a data file for the window: the time to count 100 000 and
// 1 000 000 records (about 15 and 150 MB), the peak memory of each count
// (target: about the same: only every 64th record's place is kept), and
// the time to read a record from the middle afterwards.
// Each count runs in a fresh process, so that its peak is its own.
// Usage: bench_data_index [runs]
#include "bench_common.h"
#include "data_index.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

void writeData(const QString &path, int records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("郵便番号,住所,会社名,氏名,金額,番号\r\n");
    QByteArray chunk;
    for (int r = 1; r <= records; ++r) {
        chunk += QStringLiteral("%1-%2,\"東京都千代田区丸の内%3丁目, 西棟\",株式会社サンプル%4,山田 太郎%5,%6,A%7\r\n")
                     .arg(100 + r % 900).arg(1000 + r).arg(r % 9 + 1).arg(r).arg(r).arg(r * 1234)
                     .arg(r, 7, 10, QLatin1Char('0'))
                     .toUtf8();
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

long peakKb()
{
    long kb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                kb = line.mid(6).trimmed().split(' ').value(0).toLong();
    return kb;
}

// One count in this process: "countMs readMs peakKb".
int child(const QString &path, int records)
{
    QElapsedTimer t;
    t.start();
    const merge::DataIndex index = merge::DataIndex::build(path);
    const double countMs = double(t.nsecsElapsed()) / 1e6;
    if (!index.valid() || index.recordCount() != records)
        qFatal("the count failed");
    t.restart();
    merge::DataRecord r;
    if (!index.read(records / 2 + 37, r))
        qFatal("the read failed");
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.2f %ld\n", countMs, readMs, peakKb());
    return 0;
}

std::vector<double> runChild(const QString &self, const QString &path, int records)
{
    QProcess p;
    p.start(self, {QStringLiteral("--child"), path, QString::number(records)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qFatal("the child failed: %s", p.readAllStandardError().constData());
    std::vector<double> v;
    for (const QByteArray &f : p.readAllStandardOutput().trimmed().split(' '))
        v.push_back(f.toDouble());
    return v;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args.value(2), args.value(3).toInt());
    const int runs = std::max(1, args.value(1, QStringLiteral("3")).toInt());
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    for (int records : {100000, 1000000}) {
        const QString path = dir.filePath(QStringLiteral("data%1.csv").arg(records));
        writeData(path, records);
        std::vector<double> count, read;
        double peak = 0;
        for (int i = 0; i < runs; ++i) {
            const std::vector<double> v = runChild(self, path, records);
            count.push_back(v.at(0));
            read.push_back(v.at(1));
            peak = std::max(peak, v.at(2));
        }
        std::printf("%7d records (%.0f MB): count median %.0f ms, a middle record read in %.2f ms, peak %.1f MB\n",
                    records, QFile(path).size() / 1e6, bench::Median(count), bench::Median(read), peak / 1024);
        QFile::remove(path);
    }
    return 0;
}
