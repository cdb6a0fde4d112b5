// Times the seal manager as the user works it: a click on a list entry
// (the seal file read, sized and shown, the preview repainted), alternating
// between a 600-dpi PNG seal and a 600-dpi JPEG seal of 50 mm; and the
// frames of a tilt drag on the preview of a scanned seal (A4 page at
// 300 dpi with a 42 mm seal).
// Targets: selecting a seal <= 80 ms; one tilt drag frame <= 10 ms.
#include "bench_common.h"
#include "image_file.h"
#include "scripted_prompts.h"
#include "seal_list.h"
#include "seal_manager.h"
#include "seal_preview.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QImage roundSeal(int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(190, 20, 20), side / 20.0));
    p.drawEllipse(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9));
    QFont f;
    f.setPixelSize(side / 3);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("山田"));
    return img;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir dir;
    QImage seal = roundSeal(1181);  // 50 mm at 600 dpi
    imaging::SetDpi(seal, 600, 600);
    const QString png = dir.filePath("seal.png"), jpg = dir.filePath("seal.jpg");
    if (!imaging::SavePng(png, seal) || !imaging::SaveJpeg(jpg, seal, 90))
        return 1;
    Settings settings(dir.filePath("Pelorin.ini"));
    seal_list::Write(settings, {png, jpg});
    ScriptedPrompts prompts;
    SealManager manager(settings, prompts, units::PixelScale{15, 15});
    manager.prepare();
    manager.show();
    QApplication::processEvents();

    std::vector<double> selects;
    for (int i = 0; i < rounds * 2; ++i) {
        QElapsedTimer clock;
        clock.start();
        manager.selectEntry(i % 2);
        manager.preview()->repaint();
        selects.push_back(clock.nsecsElapsed() / 1e6);
    }

    QImage page(2480, 3508, QImage::Format_Grayscale8);
    page.fill(235);
    {
        QPainter p(&page);
        p.drawImage(QRect(1000, 1400, 496, 496), roundSeal(496));
    }
    manager.setScanner([&] { return std::optional<ScannedSeal>(ScannedSeal{page, 300}); });
    manager.makeSeal();
    std::vector<double> frames;
    for (int r = 0; r < rounds; ++r) {
        manager.pressPreview(2000, 1118);
        for (int step = 1; step <= 36; ++step) {
            const double a = step * 10 * 3.14159 / 180;
            QElapsedTimer clock;
            clock.start();
            manager.dragPreview(1118 + 800 * std::cos(a), 1118 - 800 * std::sin(a));
            manager.preview()->repaint();
            frames.push_back(clock.nsecsElapsed() / 1e6);
        }
        manager.releasePreview();
    }
    std::printf("seal manager, %d rounds\n", rounds);
    std::printf("  selecting a seal (600-dpi PNG / JPEG, 50 mm): median %.2f ms, worst %.2f ms (target <= 80 ms)\n",
                bench::Median(selects), *std::max_element(selects.begin(), selects.end()));
    std::printf("  one tilt drag frame (42 mm scanned seal): median %.3f ms, worst %.3f ms (target <= 10 ms)\n",
                bench::Median(frames), *std::max_element(frames.begin(), frames.end()));
    return 0;
}
