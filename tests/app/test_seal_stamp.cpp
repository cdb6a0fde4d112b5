// A registered seal stamped through the real window: chosen in the seal
// manager, placed by a press on the canvas, and printed by `--pdf` at the
// size of the real seal.
#include "canvas_tools.h"
#include "run_pelorin.h"
#include "help_window.h"
#include "image_file.h"
#include "ink.h"
#include "main_window.h"
#include "overlay_file.h"
#include "sane_test_config.h"
#include "scripted_prompts.h"
#include "seal_command.h"
#include "seal_list.h"
#include "settings.h"
#include "shape_palette.h"

#include <QAbstractButton>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Page millimetres of page twips.
double mmOfTw(double tw) { return tw * 25.4 / 1440; }

QImage rasterise600(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "600", "-gray", "-singlefile", pdf, pdf + ".raster"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QImage(pdf + ".raster.pgm");
}

}  // namespace

class TestSealStamp : public QObject {
    Q_OBJECT

private slots:
    void registeredSealPrintsAtItsPhysicalSize()
    {
        // 1200 x 1200 px at 600 dpi: a 2-inch seal (2880 twips, 50.8 mm), a
        // black frame 60 px wide round a white middle.
        QImage seal(1200, 1200, QImage::Format_RGB32);
        seal.fill(Qt::black);
        QPainter(&seal).fillRect(60, 60, 1080, 1080, Qt::white);
        imaging::SetDpi(seal, 600, 600);
        const QString sealPath = dir_.filePath("印鑑, 600.png");
        QVERIFY(imaging::SavePng(sealPath, seal));

        Settings settings(dir_.filePath("Pelorin.ini"));
        seal_list::Write(settings, {sealPath});
        ScriptedPrompts prompts;
        MainWindow w(settings, prompts);
        w.load({"pelorin"});
        w.resize(1000, 800);
        w.show();
        Workspace &ws = w.workspace();
        // An outlined box whose corner the seal's white middle must show.
        ItemTable &t = ws.doc.items;
        const int box = t.append();
        t.Kind(box) = int(ItemKind::Box);
        t.X1(box) = 6000;
        t.Y1(box) = 6000;
        t.X2(box) = 9000;
        t.Y2(box) = 9000;
        t.PenWidth(box) = 2;

        w.runCommand(cmd::Figure);
        w.seals().onShown = [](SealManager &m) {
            QTimer::singleShot(0, &m, [&m] {
                m.selectEntry(0);
                m.choose();
            });
        };
        w.findChild<QWidget *>("frmShape")->findChild<QAbstractButton *>("cmdShape(13)")->click();
        QCOMPARE(ws.tool(), ToolState::Seal);
        QVERIFY(prompts.asked.isEmpty());

        w.canvasTools().press({5000, 5000, Qt::LeftButton, Qt::LeftButton, {}});
        w.canvasTools().release({5000, 5000, Qt::LeftButton, Qt::NoButton, {}});
        QCOMPARE(t.count(), 2);
        const int row = 1;
        QCOMPARE(t.Kind(row), int(ItemKind::Freehand));
        QCOMPARE(t.ColorOrKey(row), 0xFFFFFF);
        QCOMPARE(t.X2(row) - t.X1(row), 2880);
        QCOMPARE(t.Y2(row) - t.Y1(row), 2880);
        QCOMPARE(ws.tool(), ToolState::Select);

        const QString layout = dir_.filePath("stamped.sht");
        QVERIFY(overlay::WriteOverlayFile(layout, ws.doc).ok());
        const QString pdf = dir_.filePath("stamped.pdf");
        const Ran p = pelorin({"--pdf", pdf, layout}, dir_.filePath("config"));
        QVERIFY2(p.status == 0, qPrintable(p.err));
        const QImage page = rasterise600(pdf);
        QVERIFY(!page.isNull());

        // The seal's top bar, above the box: its ink is the seal's width.
        const double mmPerPx = 25.4 / 600;
        const Ink bar = MeasureInk(page, mmPerPx, QRectF(mmOfTw(4500), mmOfTw(4900), 70, mmOfTw(900)), 0.5);
        QVERIFY(bar.found);
        QVERIFY2(std::abs((bar.rightMm - bar.leftMm) - 50.8) <= 0.1,
                 qPrintable(QStringLiteral("%1 mm").arg(bar.rightMm - bar.leftMm)));
        // Inside the seal's white middle the box's corner shows.
        const Ink corner = MeasureInk(page, mmPerPx, QRectF(mmOfTw(5800), mmOfTw(6500), mmOfTw(1000), mmOfTw(800)));
        QVERIFY(corner.found);
        QVERIFY2(std::abs(corner.leftMm - mmOfTw(6000)) < 0.3, qPrintable(QString::number(corner.leftMm)));
    }

    // ヘルプ opens topic 40 beside the manager and goes with it; the manager
    // opens centred, then where it was last closed.
    void helpAndPlaceOfTheManager()
    {
        Settings settings(dir_.filePath("help.ini"));
        ScriptedPrompts prompts;
        MainWindow w(settings, prompts);
        w.load({"pelorin"});
        w.show();
        w.runCommand(cmd::Figure);
        QAbstractButton *sealButton =
            w.findChild<QWidget *>("frmShape")->findChild<QAbstractButton *>("cmdShape(13)");
        QString page;
        QPoint centreOffset;
        w.seals().onShown = [&](SealManager &m) {
            QTimer::singleShot(0, &m, [&] {
                centreOffset = m.frameGeometry().center() - m.screen()->availableGeometry().center();
                m.findChild<QAbstractButton *>("cmdHelp")->click();
                page = w.help().window() ? w.help().window()->currentPage() : QString();
                m.move(m.pos() + QPoint(40, 30));
                m.close();
            });
        };
        sealButton->click();
        QCOMPARE(page, HelpWindow::pageForContext(40));
        QVERIFY2(std::abs(centreOffset.x()) <= 3 && std::abs(centreOffset.y()) <= 3, qPrintable(QStringLiteral("%1,%2").arg(centreOffset.x()).arg(centreOffset.y())));
        QVERIFY(!w.workspace().helpOpen);
        QVERIFY(!w.help().window() || !w.help().window()->isVisible());
        const std::optional<QPoint> closedAt = w.seals().lastPosition();
        QVERIFY(closedAt);
        QPoint reopenedAt;
        w.seals().onShown = [&](SealManager &m) {
            QTimer::singleShot(0, &m, [&] {
                reopenedAt = m.pos();
                m.cancel();
            });
        };
        sealButton->click();
        QCOMPARE(reopenedAt, *closedAt);
    }

    // 電子印鑑作成 in the real window scans through the acquisition for a
    // seal (SANE's test backend) and leaves a seal to tilt and save.
    void scanInTheWindowMakesASeal()
    {
        SaneTestConfig sane({{"geometry_max", "100.0"}, {"resolution", "300.0"}});
        Settings settings(dir_.filePath("scan.ini"));
        ScriptedPrompts prompts;
        MainWindow w(settings, prompts);
        w.load({"pelorin"});
        w.show();
        w.runCommand(cmd::Figure);
        bool tilting = false;
        ToolState during = ToolState::Text;
        QImage seal;
        w.seals().onShown = [&](SealManager &m) {
            QTimer::singleShot(0, &m, [&] {
                m.makeSeal();
                tilting = m.tilting();
                seal = m.seal();
                during = w.workspace().tool();
                m.choose();
            });
        };
        w.findChild<QWidget *>("frmShape")->findChild<QAbstractButton *>("cmdShape(13)")->click();
        QVERIFY2(tilting, qPrintable(prompts.lastText()));
        QCOMPARE(prompts.asked.last().title, kTitleSealScan);
        QCOMPARE(during, ToolState::SealInMaking);
        // Chosen right after the scan: armed with what the preview showed.
        QCOMPARE(w.workspace().tool(), ToolState::Seal);
        QCOMPARE(w.workspace().pendingPicture.picture, seal);
        QVERIFY(seal.width() > 50 && seal.width() * 15 <= 8420);
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestSealStamp)
#include "test_seal_stamp.moc"
