// The yardstick of the start-up benchmark: a bare Qt main window with a
// menu bar and a status bar, started and ended the way the program is
// (it quits once its window is exposed and drawn).
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    window.statusBar()->showMessage(QStringLiteral("始点"));
    window.resize(1024, 700);
    window.show();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        poll.stop();
        window.repaint();
        QCoreApplication::exit(0);
    });
    poll.start();
    return app.exec();
}
