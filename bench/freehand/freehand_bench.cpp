// Times drawing on the freehand pad's window as the user does it: mouse
// events sent to the pad, each followed by the repaint it causes. Strokes
// with the widest pen (36 pixels) in 30-pixel steps, across the whole pad.
// Targets: a pointer move while drawing <= 4 ms; the end of a stroke
// (the pad state kept for undo) <= 5 ms, with no file written.
#include "bench_common.h"
#include "freehand_window.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <cstdio>
#include <vector>

namespace {

double timedEvent(QWidget *pad, QEvent::Type type, QPoint at)
{
    QElapsedTimer clock;
    clock.start();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), pad->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(pad, &e);
    pad->repaint();
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int strokes = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    ScriptedPrompts prompts;
    FreehandWindow window(prompts, 15);
    for (int i = 0; i < 40; ++i)
        window.widenPen();
    window.show();
    QApplication::processEvents();
    QWidget *pad = window.findChild<QWidget *>(QStringLiteral("picMain"));

    std::vector<double> moves, ends;
    double worstMove = 0, worstEnd = 0;
    for (int s = 0; s < strokes; ++s) {
        const int y = 20 + (s * 37) % 420;
        timedEvent(pad, QEvent::MouseButtonPress, QPoint(10, y));
        for (int x = 40; x < 1050; x += 30) {
            const double ms = timedEvent(pad, QEvent::MouseMove, QPoint(x, y + (x / 30 % 2) * 12));
            moves.push_back(ms);
            worstMove = std::max(worstMove, ms);
        }
        const double ms = timedEvent(pad, QEvent::MouseButtonRelease, QPoint(1050, y));
        ends.push_back(ms);
        worstEnd = std::max(worstEnd, ms);
    }
    std::printf("freehand pad, pen 36 px, %d strokes of %zu moves\n", strokes, moves.size() / strokes);
    std::printf("  pointer move while drawing: median %.3f ms, worst %.3f ms (target <= 4 ms)\n",
                bench::Median(moves), worstMove);
    std::printf("  end of a stroke:            median %.3f ms, worst %.3f ms (target <= 5 ms)\n",
                bench::Median(ends), worstEnd);
    return 0;
}
