// Composing the canvas of the real main window from the model: 500 items
// (20 pictures of 500 x 500 px, 30 page-sized hatches, the rest shapes) and
// 100 text boxes (a quarter of them turned), over a form image made from a
// 600-dpi and from a 96-dpi scan. Targets on the 2-core build machine:
//   whole page, text baked   <= 40 ms, and the two forms within 10 % of
//                               each other (the canvas is composed from the
//                               page picture, never from the scan);
//   one item moved, 2 x 2 cm of canvas recomposed  <= 3 ms;
//   the text tool chosen again (text live, 100 boxes) <= 30 ms.
#include "canvas_tools.h"
#include "font_substitutions.h"
#include "form_page.h"
#include "main_window.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void fillLayout(Document &doc)
{
    doc.pictures = {QImage()};
    for (int k = 1; k <= 20; ++k) {
        QImage img(500, 500, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x + 7 * k) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
        }
        doc.pictures.append(img);
    }
    doc.pictureCount = int(doc.pictures.size());
    for (int i = 0; i < 500; ++i) {
        const int r = doc.items.append();
        const int x = 300 + (i * 977) % 9000, y = 300 + (i * 613) % 14000;
        if (i < 20) {
            doc.items.Kind(r) = 12;
            doc.items.StyleOrSlot(r) = i + 1;
            doc.items.X1(r) = x;
            doc.items.Y1(r) = y;
            doc.items.X2(r) = x + 1500;  // shown at 100 x 100 px
            doc.items.Y2(r) = y + 1500;
            continue;
        }
        if (i < 50) {
            doc.items.Kind(r) = 5 + i % 6;  // hatches over the whole page
            doc.items.X1(r) = 0;
            doc.items.Y1(r) = 0;
            doc.items.X2(r) = units::kA4ShortTw;
            doc.items.Y2(r) = units::kA4LongTw;
        } else {
            static const int shapes[] = {1, 2, 3, 4, 11, 13};
            doc.items.Kind(r) = shapes[i % 6];
            doc.items.X1(r) = x;
            doc.items.Y1(r) = y;
            doc.items.X2(r) = x + 600 + i % 2000;
            doc.items.Y2(r) = y + 300 + i % 1500;
        }
        doc.items.PenWidth(r) = 1 + i % 4;
        doc.items.StyleOrSlot(r) = i % 5;
        doc.items.ColorOrKey(r) = i % 15;
    }
    for (int i = 0; i < 100; ++i) {
        TextBox box;
        box.caption = QStringLiteral("請求書 No.%1\r\n東京都千代田区").arg(i);
        box.fontSize = 9 + i % 12;
        box.leftTw = 300 + (i * 1237) % 10000;
        box.topTw = 300 + (i * 811) % 16000;
        box.rotationAngle = i % 4 == 0 ? 90 : 0;
        doc.textBoxes.append(box);
    }
}

// A scan of the blank form at dpi, as the form image would be opened.
QImage formPage(int dpi)
{
    QImage scan(int(210 / 25.4 * dpi), int(297 / 25.4 * dpi), QImage::Format_RGB32);
    scan.fill(QColor(250, 250, 245));
    QPainter p(&scan);
    p.setPen(QPen(QColor(200, 120, 120), dpi / 48.0));
    for (int k = 1; k < 20; ++k)
        p.drawLine(0, scan.height() * k / 20, scan.width(), scan.height() * k / 20);
    p.end();
    return ComposeFormPage(scan, FormPageInput{}).picture;
}

struct Fixture {
    QTemporaryDir dir;
    Settings settings{dir.filePath("bench.ini")};
    ScriptedPrompts prompts;  // nothing is asked
    std::unique_ptr<MainWindow> window;

    explicit Fixture(int formDpi)
    {
        window = std::make_unique<MainWindow>(settings, prompts);
        window->load({"pelorin"});
        fillLayout(window->workspace().doc);
        window->SetFormPicture(formPage(formDpi));
        window->workspace().damage.allTextBoxes();
        window->canvasTools().select(ToolState::Line, ToolOrigin::Tool);
        window->refreshCanvas();
    }
};

void WholePage(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    Workspace &ws = f.window->workspace();
    for (auto _ : state) {
        ws.damage.page();
        f.window->refreshCanvas();
    }
}
BENCHMARK(WholePage)->Arg(600)->Arg(96)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The canvas under an item's box of 2 x 2 cm (with the item margin), as a
// move or an erase of it reports it.
void ItemBox2cm(benchmark::State &state)
{
    Fixture f(600);
    Workspace &ws = f.window->workspace();
    const double side = 20 * units::kTwipsPerMm;
    for (auto _ : state) {
        ws.damage.itemBox(4000, 6000, 4000 + side, 6000 + side);
        f.window->refreshCanvas();
    }
}
BENCHMARK(ItemBox2cm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void TextLiveAgain(benchmark::State &state)
{
    Fixture f(600);
    CanvasTools &tools = f.window->canvasTools();
    for (auto _ : state) {
        state.PauseTiming();
        tools.select(ToolState::Line, ToolOrigin::Tool);
        f.window->refreshCanvas();
        state.ResumeTiming();
        tools.select(ToolState::Text, ToolOrigin::Command);
        f.window->refreshCanvas();
    }
}
BENCHMARK(TextLiveAgain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
