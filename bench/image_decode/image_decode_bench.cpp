// Decoding an A4 form scanned at 600 dpi (4960 x 7016), as PNG and as
// JPEG (quality 90), clean and with a scanner's grain:
//   - rows     our decoder handing rows to a sink that only looks at them
//   - image    LoadImageFile: our decoder building the whole QImage
//   - qt       Qt's own reader (QImageReader), for comparison
// and, for scale, what merely taking and first touching the memory of a
// whole 32-bit page costs on this machine (page faults: under some
// sandboxes most of "image" and "qt").
// Median of the runs, in milliseconds. Usage: bench_image_decode [runs]
#include "bench_common.h"
#include "image_file.h"
#include "picture_stream.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

class LookingSink : public imaging::RowSink {
public:
    unsigned seen = 0;
    bool begin(const imaging::PictureHeader &) override { return true; }
    bool rows(int, int count, const uchar *data, qsizetype stride) override
    {
        seen += data[0] + data[(count - 1) * stride];
        return true;
    }
    bool end() override { return true; }
};

// Scanner grain: every sample moved by up to 6 levels.
QImage grainy(QImage page)
{
    std::mt19937 random(7);
    for (int y = 0; y < page.height(); ++y) {
        uchar *p = page.scanLine(y);
        for (qsizetype i = 0; i < page.bytesPerLine(); ++i) {
            if ((i & 3) == 3)
                continue;
            const int v = p[i] + int(random() % 13) - 6;
            p[i] = uchar(std::clamp(v, 0, 255));
        }
    }
    return page;
}

template <typename F>
double medianMs(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return bench::Median(times);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    imaging::InstallReaderLimits();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QImage clean = bench::SampleForm600();
    const QImage grain = grainy(clean);
    const double touch = medianMs(runs, [] {
        QImage page(4960, 7016, QImage::Format_RGB32);
        page.fill(Qt::white);
        return !page.isNull();
    });
    std::printf("taking a whole page's memory: %.0f ms\n", touch);
    std::printf("%-22s %9s %9s %9s %9s\n", "file", "bytes", "rows", "image", "qt");
    for (const auto &[label, page] : {std::pair{"clean", clean}, std::pair{"grain", grain}}) {
        for (const char *format : {"png", "jpeg"}) {
            const QString path = dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(label), QLatin1String(format)));
            QImageWriter writer(path, format);
            if (QByteArray(format) == "jpeg")
                writer.setQuality(90);
            if (!writer.write(page))
                return 1;
            const double rows = medianMs(runs, [&] {
                LookingSink sink;
                return imaging::StreamPicture(path, sink);
            });
            const double image = medianMs(runs, [&] { return !imaging::LoadImageFile(path).isNull(); });
            const double qt = medianMs(runs, [&] {
                QImageReader reader(path);
                return !reader.read().isNull();
            });
            std::printf("%-22s %9lld %9.0f %9.0f %9.0f\n",
                        qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(label), QLatin1String(format))),
                        QFileInfo(path).size(), rows, image, qt);
        }
    }
    return 0;
}
