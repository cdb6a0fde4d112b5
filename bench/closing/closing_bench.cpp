// Times closing the main window with a 600-dpi A4 form image open (the
// close questions answered No), from the close request until the window
// and its work folder are gone. Prints the median of the runs; target:
// under 300 ms.
#include "form_image.h"
#include "main_window.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QImage scan(4961, 7016, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter(&scan).drawRect(200, 200, 4500, 6600);
    const QString form = dir.filePath("form600.png");
    scan.save(form);

    std::vector<double> ms, openMs;
    for (int i = 0; i < runs; ++i) {
        Settings settings(dir.filePath("bench.ini"));
        ScriptedPrompts prompts;
        prompts.answers << Prompts::Answer::No;  // the unsaved form is not saved
        auto window = std::make_unique<MainWindow>(settings, prompts);
        window->load({"pelorin"});
        QElapsedTimer open;
        open.start();
        window->formImage().openPath(form);
        openMs.push_back(open.nsecsElapsed() / 1e6);
        window->workspace().formImage.modified = true;  // asked about, answered No
        window->show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        window->close();
        window.reset();
        QCoreApplication::processEvents();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(openMs.begin(), openMs.end());
    std::printf("close with a 600-dpi form open: median %.1f ms (min %.1f, max %.1f) over %d runs; opening it: %.0f ms\n",
                ms[ms.size() / 2], ms.front(), ms.back(), runs, openMs[openMs.size() / 2]);
    return 0;
}
