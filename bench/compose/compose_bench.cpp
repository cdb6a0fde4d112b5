// Composing the canvas from the model: a form picture and 200 text boxes
// (a quarter of them turned), the whole page and one small rectangle as a
// move or resize repaints it. Targets: the whole page under 100 ms, one
// rectangle under 5 ms, so that an edit never waits on a full repaint.
#include "composition.h"
#include "font_substitutions.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

const QSize kPageTw(units::kA4ShortTw, units::kA4LongTw);
const QSize kPagePx(794, 1123);

Document busyLayout()
{
    Document doc;
    for (int i = 0; i < 200; ++i) {
        TextBox box;
        box.caption = QStringLiteral("請求書 No.%1\r\n東京都千代田区").arg(i);
        box.fontSize = 9 + i % 12;
        box.leftTw = 300 + (i * 1237) % 10000;
        box.topTw = 300 + (i * 811) % 16000;
        box.rotationAngle = i % 4 == 0 ? 90 : i % 8 == 1 ? 30 : 0;
        doc.textBoxes.append(box);
    }
    return doc;
}

QImage formPicture()
{
    QImage form(kPagePx, QImage::Format_RGB32);
    for (int y = 0; y < form.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(form.scanLine(y));
        for (int x = 0; x < form.width(); ++x)
            line[x] = (x % 40 == 0 || y % 40 == 0) ? qRgb(200, 120, 120) : qRgb(255, 255, 250);
    }
    return form;
}

void WholePage(benchmark::State &state)
{
    const Document doc = busyLayout();
    const PageTarget target = PageTarget::canvas(units::PixelScale{}, formPicture(), kPageTw);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeCanvas(doc, target, kPagePx));
}
BENCHMARK(WholePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void OneRectangle(benchmark::State &state)
{
    const Document doc = busyLayout();
    const PageTarget target = PageTarget::canvas(units::PixelScale{}, formPicture(), kPageTw);
    QImage raster = ComposeCanvas(doc, target, kPagePx);
    // A 30 x 15 mm item moved by a few millimetres.
    const QRectF rect = PartialEraseRectTw(4000, 6000, 4000 + 1700, 6000 + 850);
    for (auto _ : state) {
        RecomposeCanvasRect(raster, doc, target, rect);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OneRectangle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
