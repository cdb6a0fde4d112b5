// A picture put on the form in the real window, start to end: the menu
// command, the file dialog, frmMagni's OK, a press on the canvas; then the
// layout printed by the real program with --pdf and measured on paper.
#include "canvas_widget.h"
#include "run_pelorin.h"
#include "command_keys.h"
#include "commands.h"
#include "edit_view.h"
#include "ink.h"
#include "magnification_dialog.h"
#include "main_window.h"
#include "overlay_file.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A twip is 1/1440 inch, so 1440 twips come to 25.4 mm.
constexpr double kMmPerTw = 25.4 / 1440;

// Gives a null image when pdftoppm fails, runs past two minutes or leaves no readable raster, so
// callers test isNull(). With -singlefile no page number enters the name, and -gray makes the
// suffix .pgm.
QImage rasterise600(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "600", "-gray", "-singlefile", pdf, pdf + ".raster"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QImageReader::setAllocationLimit(1024);  // a 600-dpi page is over Qt's default
    return QImage(pdf + ".raster.pgm");
}

}  // namespace

class TestPictureWindow : public QObject {
    Q_OBJECT
private slots:
    void pictureFromAFileLandsAtItsTrueSize();
};

void TestPictureWindow::pictureFromAFileLandsAtItsTrueSize()
{
    QTemporaryDir dir;
    // One inch by half an inch at 300 dpi, black with a white window.
    QImage logo(300, 150, QImage::Format_RGB32);
    logo.fill(Qt::black);
    // The temporary painter ends with this statement, so nothing is still painting on the image
    // when it is saved.
    QPainter(&logo).fillRect(100, 50, 100, 50, Qt::white);
    // 300 dpi is 300 / 0.0254 = 11811 dots per metre, the unit QImage keeps.
    logo.setDotsPerMeterX(11811);
    logo.setDotsPerMeterY(11811);
    const QString file = dir.filePath("logo.png");
    QVERIFY(logo.save(file));

    Settings settings(dir.filePath("settings.ini"));
    ScriptedPrompts prompts;
    MainWindow w(settings, prompts);
    w.load({"pelorin"});
    w.resize(1000, 800);
    w.show();
    prompts.files << file;
    bool okClicked = false;
    // Queued before the command runs, because run() does not return while the modal dialog is
    // open; the dialog's own event loop fires the timer. If no such dialog is up, okClicked stays
    // false and the check below fails.
    QTimer::singleShot(0, [&okClicked] {
        if (auto *dlg = qobject_cast<MagnificationDialog *>(QApplication::activeModalWidget())) {
            okClicked = dlg->widthText() == "25.4" && dlg->heightText() == "12.7";
            QTest::mouseClick(dlg->findChild<QPushButton *>("cmdMgOK"), Qt::LeftButton);
        }
    });
    w.commands().run(cmd::mnuPicFromFile);
    QVERIFY(okClicked);
    QCOMPARE(prompts.fileRequests.size(), 1);
    QCOMPARE(w.workspace().tool(), ToolState::Picture);

    CanvasWidget *canvas = w.view().canvas();
    // At 15 twips a pixel the press falls on (3000, 4500). One inch by half an inch adds 1440 and
    // 720 twips, giving the far corner (4440, 5220).
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 300));
    const ItemTable &t = w.workspace().doc.items;
    QCOMPARE(t.count(), 1);
    QCOMPARE(QRect(QPoint(t.X1(0), t.Y1(0)), QPoint(t.X2(0), t.Y2(0))), QRect(QPoint(3000, 4500), QPoint(4440, 5220)));
    QCOMPARE(w.workspace().tool(), ToolState::Select);
    // On screen where pressed: 96 x 48 pixels, black around its window.
    const QImage &raster = canvas->raster();
    // The picture covers columns 200 to 295 and rows 300 to 347. The first two probes are its
    // corner pixels, the third lies in the white window, and the last two are just past the right
    // and bottom edges.
    QCOMPARE(qGray(raster.pixel(200, 300)), 0);
    QCOMPARE(qGray(raster.pixel(295, 347)), 0);
    QCOMPARE(qGray(raster.pixel(248, 324)), 255);
    QCOMPARE(qGray(raster.pixel(296, 300)), 255);
    QCOMPARE(qGray(raster.pixel(200, 348)), 255);

    const QString sht = dir.filePath("logo.sht");
    QVERIFY(overlay::WriteOverlayFile(sht, w.workspace().doc).ok());
    const QString pdf = dir.filePath("logo.pdf");
    const Ran program = pelorin({"--pdf", pdf, sht}, dir.filePath("config"));
    QCOMPARE(program.status, 0);
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(program.err));
    const QImage page = rasterise600(pdf);
    QVERIFY(!page.isNull());
    const Ink ink = MeasureInk(page, 25.4 / 600, QRectF(0, 0, 210, 297));
    QVERIFY(ink.found);
    // A tenth of a millimetre is a little over two pixels at 600 dpi.
    const auto near = [](double mm, double expected) { return std::abs(mm - expected) <= 0.1; };
    // The expected edges are about 52.9, 79.4, 78.3 and 92.1 mm.
    QVERIFY2(near(ink.leftMm, 3000 * kMmPerTw) && near(ink.topMm, 4500 * kMmPerTw)
                 && near(ink.rightMm, 4440 * kMmPerTw) && near(ink.bottomMm, 5220 * kMmPerTw),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(ink.leftMm).arg(ink.topMm).arg(ink.rightMm).arg(ink.bottomMm)));
}

QTEST_MAIN(TestPictureWindow)
#include "test_picture_window.moc"
