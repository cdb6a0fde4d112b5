// Writing a large layout to an overlay file and reading it back: 5,000 text
// boxes, 5,000 items and 50 pictures of 500 x 500 pixels (a 38 MB file).
// The median of the repetitions is the figure to watch (target: under 60 ms
// for both). The splits: Write and Read alone; Write/tmpfs writes to a
// folder in memory, where the sync to the disk costs nothing, so
// Write minus Write/tmpfs is the wait for the disk.
#include "memory_reuse.h"
#include "overlay_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

Document largeLayout()
{
    Document doc;
    for (int i = 0; i < 5000; ++i) {
        TextBox box;
        box.caption = QStringLiteral("請求書 No.%1\r\n東京都千代田区").arg(i);
        box.leftTw = i % 11000;
        box.topTw = (i * 7) % 16000;
        box.rotationAngle = i % 4 == 0 ? 90 : 0;
        doc.textBoxes.append(box);
    }
    constexpr int kPictures = 50;
    doc.pictureCount = kPictures;
    doc.pictures.resize(kPictures);
    for (int k = 0; k < kPictures; ++k) {
        QImage img(500, 500, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x + k) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        doc.pictures[k] = img;
    }
    for (int i = 0; i < 5000; ++i) {
        const int r = doc.items.append();
        const bool picture = i < kPictures;
        doc.items.Kind(r) = picture ? 12 : 1 + i % 11;
        doc.items.X1(r) = i;
        doc.items.Y1(r) = 2 * i;
        doc.items.X2(r) = i + 7500;
        doc.items.Y2(r) = 2 * i + 7500;
        doc.items.PenWidth(r) = 2;
        doc.items.StyleOrSlot(r) = picture ? i : i % 5;
        doc.items.ColorOrKey(r) = i % 16;
    }
    return doc;
}

// The folder the files go to: PELORIN_BENCH_DIR (e.g. /dev/shm to leave the
// disk out of every figure), else the system's temporary folder.
QString benchFolder()
{
    const QString dir = qEnvironmentVariable("PELORIN_BENCH_DIR");
    return (dir.isEmpty() ? QDir::tempPath() : dir) + QStringLiteral("/pelorin-bench-XXXXXX");
}

constexpr const char *kMemoryFolder = "/dev/shm";

void countBytes(benchmark::State &state, const QString &path)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * QFileInfo(path).size());
}

const Document &layout()
{
    static const Document doc = largeLayout();
    return doc;
}

void WriteAndReadBack(benchmark::State &state)
{
    QTemporaryDir dir(benchFolder());
    const QString path = dir.filePath("large.sht");
    const Document &doc = layout();
    for (auto _ : state) {
        if (!overlay::WriteOverlayFile(path, doc).ok())
            state.SkipWithError("write failed");
        Document back;
        if (overlay::ReadOverlayFile(path, back).status != overlay::ReadStatus::Read)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back.pictures.data());
    }
    countBytes(state, path);
}

void writeTo(benchmark::State &state, const QString &folderTemplate)
{
    QTemporaryDir dir(folderTemplate);
    const QString path = dir.filePath("large.sht");
    for (auto _ : state)
        if (!overlay::WriteOverlayFile(path, layout()).ok())
            state.SkipWithError("write failed");
    countBytes(state, path);
}

void Write(benchmark::State &state)
{
    writeTo(state, benchFolder());
}

void Write_tmpfs(benchmark::State &state)
{
    if (!QFileInfo(QString::fromLatin1(kMemoryFolder)).isDir()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    writeTo(state, QString::fromLatin1(kMemoryFolder) + QStringLiteral("/pelorin-bench-XXXXXX"));
}

void Read(benchmark::State &state)
{
    QTemporaryDir dir(benchFolder());
    const QString path = dir.filePath("large.sht");
    overlay::WriteOverlayFile(path, layout());
    for (auto _ : state) {
        Document back;
        if (overlay::ReadOverlayFile(path, back).status != overlay::ReadStatus::Read)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back.pictures.data());
    }
    countBytes(state, path);
}

}  // namespace

BENCHMARK(WriteAndReadBack)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Write)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Write_tmpfs)->Name("Write/tmpfs")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Read)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char **argv)
{
    // The pictures of one round reuse the memory of the last. Left to
    // itself, the allocator may hand that memory back between rounds, and
    // Read then measures the page faults of fresh memory (100 ms and more
    // on a virtual machine) rather than the reading.
    KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
