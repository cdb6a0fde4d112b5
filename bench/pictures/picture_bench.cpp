// Pictures on the form, timed (medians in milliseconds):
//   file      a 12-Mpx JPEG photo from the command to the magnification
//             dialog: read, classified, decoded at its canvas size
//             (target <= 150 ms, <= 32 MB more memory; each memory run is a
//             fresh process of this program, so its peak is the read's alone)
//   press     the press that places it, up to the canvas recomposed under it
//             (target <= 30 ms)
//   canvas    the whole canvas recomposed with 20 pictures of every kind
//             (target <= 40 ms)
//   pdf       the real program printing those 20 pictures with --pdf
//             (target <= 600 ms)
// Usage: bench_pictures [runs]
//        bench_pictures --write-layout OUT.sht   (the 20 pictures, to look at)
#include "bench_common.h"
#include "composition.h"
#include "overlay_file.h"
#include "page_render.h"
#include "picture_edits.h"
#include "picture_files.h"
#include "prompts.h"
#include "workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

class SilentPrompts : public Prompts {
public:
    Answer ask(const QString &, const QString &, Buttons, Icon) override { return Answer::Ok; }
    void beep() override {}
    QString openFile(FileRequest &) override { return {}; }
    QString saveFile(FileRequest &) override { return {}; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
};

long residentKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A photograph's worth of detail: gradients and grain, 4000 x 3000 at 600 dpi.
QImage photo()
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(random() % 17);
            line[x] = qRgb((x / 16 + n) & 255, (y / 12 + n) & 255, ((x + y) / 28 + n) & 255);
        }
    }
    img.setDotsPerMeterX(23622);
    img.setDotsPerMeterY(23622);
    return img;
}

// The read in a fresh process: "<ms> <kB more at the peak>".
int readOnce(const QString &path)
{
    const long before = residentKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    const PendingPicture p = picture_files::FromFile(path, units::PixelScale{});
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%.1f %ld\n", ms, residentKb("VmHWM:") - before);
    return p.isNull() ? 1 : 0;
}

template <typename F>
double medianMs(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return bench::Median(times);
}

// Twenty pictures over the page, four of each kind, 200 x 150 pixels.
void twentyPictures(Workspace &ws, Prompts &prompts)
{
    const ItemKind kinds[] = {ItemKind::Picture, ItemKind::MaskedPicture, ItemKind::KeyedPng,
                              ItemKind::KeyedPicture, ItemKind::Freehand};
    for (int i = 0; i < 20; ++i) {
        PendingPicture p;
        p.picture = QImage(200, 150, QImage::Format_RGB32);
        p.picture.fill(QColor::fromHsv(i * 17, 200, 220));
        QPainter(&p.picture).fillRect(20, 20, 80, 60, Qt::white);
        p.kind = kinds[i % 5];
        p.key = qRgb(255, 255, 255);
        if (p.kind == ItemKind::MaskedPicture) {
            p.mask = QImage(200, 150, QImage::Format_Grayscale8);
            for (int y = 0; y < 150; ++y)
                memset(p.mask.scanLine(y), y * 255 / 149, 200);
        }
        picture_edits::PlacePicture(ws, prompts, p, 300 + (i % 4) * 2900, 300 + (i / 4) * 3200);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--read-once"))
        return readOnce(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--write-layout")) {
        SilentPrompts prompts;
        Workspace ws;
        twentyPictures(ws, prompts);
        return overlay::WriteOverlayFile(args.at(2), ws.doc).ok() ? 0 : 1;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("photo.jpg");
    if (!photo().save(jpeg, "JPEG", 90))
        return 1;

    std::vector<double> readMs;
    long moreKb = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--read-once", jpeg});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        readMs.push_back(f.value(0).toDouble());
        moreKb = std::max(moreKb, f.value(1).toLong());
    }
    std::printf("file: 12-Mpx JPEG to the dialog %.1f ms (target <= 150), %.1f MB more at the peak (target <= 32)\n",
                bench::Median(readMs), moreKb / 1024.0);

    SilentPrompts prompts;
    const PendingPicture pending = picture_files::FromFile(jpeg, units::PixelScale{});
    const QSize pageTw(units::kA4ShortTw, units::kA4LongTw);
    const PageTarget target = PageTarget::canvas(units::PixelScale{}, bench::SampleForm600(), pageTw);
    {
        Workspace ws;
        QImage canvas = ComposeCanvas(ws.doc, target, QSize(794, 1123));
        const double press = medianMs(runs, [&] {
            const int r = picture_edits::PlacePicture(ws, prompts, pending, 1500, 1500);
            for (const QRectF &rect : ws.damage.take().rectsTw)
                RecomposeCanvasRect(canvas, ws.doc, target, rect);
            ws.doc.items.remove(r);
        });
        std::printf("press: picture placed and shown %.1f ms (target <= 30)\n", press);
    }

    Workspace ws;
    twentyPictures(ws, prompts);
    const double canvas = medianMs(runs, [&] { ComposeCanvas(ws.doc, target, QSize(794, 1123)); });
    std::printf("canvas: recomposed with 20 pictures %.1f ms (target <= 40)\n", canvas);

    const QString sht = dir.filePath("pictures.sht");
    if (!overlay::WriteOverlayFile(sht, ws.doc).ok())
        return 1;
    const QString program = QStringLiteral(PELORIN_BIN_DIR "/pelorin");
    const double pdf = medianMs(runs, [&] {
        QProcess p;
        p.start(program, {"--pdf", dir.filePath("out.pdf"), sht});
        p.waitForFinished(-1);
    });
    std::printf("pdf: --pdf with 20 pictures %.1f ms, the whole program run (target <= 600)\n", pdf);
    return 0;
}
