// The scanner from the real window, with SANE's test backend: the toolbar's
// Scan button and its dialog's OK put the scanned page on the canvas and turn
// the form commands on; the picture menu's scan is placed where pressed.
#include "canvas_widget.h"
#include "command_keys.h"
#include "commands.h"
#include "edit_view.h"
#include "magnification_dialog.h"
#include "main_window.h"
#include "sane_test_config.h"
#include "scan_progress.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Acts on the next modal window other than the scan's progress window.
void whenModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() == kProgressObjectName)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start(20);
}

// Dark pixels along one canvas row.
int darkAlong(const QImage &raster, int y, int fromX, int toX)
{
    int dark = 0;
    for (int x = fromX; x < toX; ++x)
        dark += qGray(raster.pixel(x, y)) < 128;
    return dark;
}

}  // namespace

class TestScannerWindow : public QObject {
    Q_OBJECT
private slots:
    void formAndPictureFromTheScanner();
};

void TestScannerWindow::formAndPictureFromTheScanner()
{
    SaneTestConfig sane;
    QTemporaryDir dir;
    Settings settings(dir.filePath("settings.ini"));
    settings.setStartup("ScannerName", "test:0");
    ScriptedPrompts prompts;
    MainWindow w(settings, prompts);
    w.load({"pelorin"});
    w.resize(1000, 800);
    w.show();
    CanvasWidget *canvas = w.view().canvas();
    const int blank = darkAlong(canvas->raster(), 300, 50, 700);
    QVERIFY(!w.commands().action(cmd::mnuFormAj)->isEnabled());

    bool dialogSeen = false;
    whenModal([&dialogSeen](QWidget *d) {
        dialogSeen = d->objectName() == QStringLiteral("frmScan2");
        d->findChild<QPushButton *>("Command1")->click();
    });
    w.commands().button1(QStringLiteral("Scan"))->trigger();
    QVERIFY(dialogSeen);
    QVERIFY(w.workspace().formImage.shown);
    QVERIFY(w.workspace().formImage.modified);
    QVERIFY(w.commands().action(cmd::mnuFormAj)->isEnabled());
    // The test picture's black and white 10 mm squares: about half dark.
    QCOMPARE(blank, 0);
    QVERIFY2(darkAlong(canvas->raster(), 300, 50, 700) >= 200,
             qPrintable(QString::number(darkAlong(canvas->raster(), 300, 50, 700))));
    QVERIFY(prompts.asked.isEmpty());

    whenModal([](QWidget *d) {
        QVERIFY(qobject_cast<MagnificationDialog *>(d));
        QTest::mouseClick(d->findChild<QPushButton *>("cmdMgOK"), Qt::LeftButton);
    });
    w.commands().run(cmd::mnuFromScanner);
    QCOMPARE(w.workspace().tool(), ToolState::Picture);
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(100, 120));
    QCOMPARE(w.workspace().doc.items.count(), 1);
    QCOMPARE(w.workspace().tool(), ToolState::Select);
}

QTEST_MAIN(TestScannerWindow)
#include "test_scanner_window.moc"
