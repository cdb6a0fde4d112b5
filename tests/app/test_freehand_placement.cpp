// The freehand pad in the real main window: the toolbar's "Manual", a
// drawing made on the pad, and the press on the canvas that places it at a
// quarter of its pad size; its print through the real program.
#include "../output/print_fixture.h"
#include "run_pelorin.h"
#include "canvas_tools.h"
#include "canvas_widget.h"
#include "command_keys.h"
#include "edit_view.h"
#include "font_substitutions.h"
#include "freehand_command.h"
#include "freehand_window.h"
#include "help_window.h"
#include "ink.h"
#include "main_window.h"
#include "overlay_file.h"
#include "program_cursors.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The question expected when Command2 is clicked with no part of the pad chosen. It is compared
// whole, line break included.
const QString kWholePad = QStringLiteral("必要領域が選択されていません。\n全領域を選択範囲としますか？");

// Builds the event by hand and delivers it before returning, so a stroke has been handled
// completely by the time the next step runs. It follows Qt's rule for the two button fields: a
// move names no causing button but lists the held one, and a release names its button but no
// longer lists it as held.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One stroke through the points, as the mouse draws it on the pad.
void stroke(FreehandWindow &pad, const QVector<QPoint> &points)
{
    // The drawing surface is found by its object name, so renaming it in the window breaks every
    // stroke. The list of points must not be empty, since both ends are read from it.
    QWidget *s = pad.findChild<QWidget *>(QStringLiteral("picMain"));
    mouse(s, QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
    // The first point has already been sent as the press. The last one arrives twice, as a move
    // and then as the release.
    for (const QPoint &p : points.mid(1))
        mouse(s, QEvent::MouseMove, p, Qt::LeftButton);
    mouse(s, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton);
}

void click(FreehandWindow &pad, const char *name)
{
    QTest::mouseClick(pad.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Number 0 stands for a canvas with no cursor of its own. Other numbers are compared by the pixels
// of the cursor picture.
bool canvasShows(MainWindow &w, int cursorNumber)
{
    CanvasWidget *canvas = w.view().canvas();
    if (cursorNumber == 0)
        return !canvas->testAttribute(Qt::WA_SetCursor);
    return canvas->cursor().pixmap().toImage() == ProgramCursor(cursorNumber).pixmap().toImage();
}

// Holds a real main window with its own settings file. The prompts are scripted, so a question
// takes its answer from a queue and does not wait for a user.
struct Window {
    explicit Window(const QString &ini) : settings(ini), w(settings, prompts) { w.load({"pelorin"}); }
    Workspace &ws() { return w.workspace(); }
    // Runs `act` on the pad once "Manual" has shown it.
    void manual(std::function<void(FreehandWindow &)> act)
    {
        // The action waits for the event loop to turn once after the pad is shown, so it works on
        // a pad that is already running. A failed check inside the action only leaves the action;
        // closing a pad that is still visible lets the command return, and the test fails without
        // hanging.
        w.freehand().onShown = [act](FreehandWindow &pad) {
            QTimer::singleShot(0, &pad, [&pad, act] {
                act(pad);
                if (pad.isVisible())
                    pad.reject();
            });
        };
        w.runCommand(cmd::Manual);
    }
    // Takes twips, the unit of the stored items. The canvas is refreshed after each half of the
    // click so that later measurements see the result.
    void pressCanvas(int xTw, int yTw)
    {
        w.canvasTools().press({double(xTw), double(yTw), Qt::LeftButton, Qt::LeftButton, {}});
        w.refreshCanvas();
        w.canvasTools().release({double(xTw), double(yTw), Qt::LeftButton, Qt::NoButton, {}});
        w.refreshCanvas();
    }

    // The window is built from the two members above it, so they must stay declared first; they
    // are then also destroyed after it.
    Settings settings;
    ScriptedPrompts prompts;
    MainWindow w;
};

}  // namespace

class TestFreehandPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QImageReader::setAllocationLimit(1024);  // an A4 page at 600 dpi
    }
    void cancelLeavesTheTextToolAndClosesItsHelp();
    void wholePadIsPlacedAtAQuarterAndPrinted();
    void keptPartIsPlacedAtAQuarter();

private:
    QTemporaryDir dir_;
};

void TestFreehandPlacement::cancelLeavesTheTextToolAndClosesItsHelp()
{
    Window f(dir_.filePath("cancel.ini"));
    bool sawPad = false;
    f.manual([&](FreehandWindow &pad) {
        sawPad = true;
        // The tool changes as soon as the pad is open, before anything is drawn. The cancel below
        // has to take it back to Text.
        QCOMPARE(f.ws().tool(), ToolState::Freehand);
        QVERIFY(canvasShows(f.w, 124));
        click(pad, "Command5");
        QVERIFY(f.w.help().window() && f.w.help().window()->isVisible());
        QCOMPARE(f.w.help().window()->currentPage(), QStringLiteral("shapes.html"));
        stroke(pad, {QPoint(100, 100), QPoint(200, 150)});
        click(pad, "Command3");
    });
    // Without this check, a pad that never appeared would skip the whole action unnoticed.
    QVERIFY(sawPad);
    QCOMPARE(f.ws().tool(), ToolState::Text);
    QVERIFY(canvasShows(f.w, 0));
    QVERIFY(!f.w.help().window() || !f.w.help().window()->isVisible());
    QCOMPARE(f.ws().doc.items.count(), 0);
}

void TestFreehandPlacement::wholePadIsPlacedAtAQuarterAndPrinted()
{
    Window f(dir_.filePath("whole.ini"));
    f.manual([&](FreehandWindow &pad) {
        for (int i = 0; i < 5; ++i)
            pad.narrowPen();  // one pixel
        // A frame round the whole pad and a line inside it.
        stroke(pad, {QPoint(0, 0), QPoint(1060, 0), QPoint(1060, 453), QPoint(0, 453), QPoint(0, 0)});
        stroke(pad, {QPoint(501, 100), QPoint(501, 300)});
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled.
        f.prompts.answers.enqueue(Prompts::Answer::Yes);
        click(pad, "Command2");
    });
    QCOMPARE(f.prompts.lastText(), kWholePad);
    // Accepting the pad places nothing yet; the tool stays active until the canvas is pressed.
    QCOMPARE(f.ws().tool(), ToolState::Freehand);
    QVERIFY(canvasShows(f.w, 124));

    f.pressCanvas(1500, 1500);
    const ItemTable &items = f.ws().doc.items;
    QCOMPARE(items.count(), 1);
    QCOMPARE(items.Kind(0), 101);
    // The pad is 1061 x 454 pixels at 15 twips each. A quarter of that is 3978.75 x 1702.5 twips,
    // stored as 3979 x 1702.
    QCOMPARE(QVector<int>({items.X1(0), items.Y1(0), items.X2(0), items.Y2(0)}),
             QVector<int>({1500, 1500, 1500 + 3979, 1500 + 1702}));
    QCOMPARE(QVector<int>({items.ColorOrKey(0), items.KeyGreen(0), items.KeyBlue(0)}),
             QVector<int>({16777215, 0, 0}));
    QCOMPARE(f.ws().tool(), ToolState::Select);

    // On the canvas the one-pixel line stays: a quarter of x = 501 from 100 px.
    const Ink onScreen = MeasureInk(f.w.view().canvas()->raster(), 1.0, QRectF(210, 120, 30, 50));
    QVERIFY(onScreen.found);
    // At a scale of 1.0 the measured values are pixels, despite the field's name. The press at
    // 1500 twips is pixel 100, and 501 / 4 adds 125.25, so the line is expected near 225. The
    // measured area starts at 210, clear of the frame's left side at 100.
    QVERIFY(std::abs(onScreen.leftMm - (100 + 501 / 4.0)) <= 1.5);

    // Printed through the real program: the drawing's box is the pad's
    // 70.2 x 30.0 mm, and the thin line is there.
    const QString sht = dir_.filePath("whole.sht"), pdf = dir_.filePath("whole.pdf");
    QVERIFY(overlay::WriteOverlayFile(sht, f.ws().doc).ok());
    const Ran p = pelorin({"--pdf", pdf, sht}, dir_.filePath("config"));
    QCOMPARE(p.status, 0);
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(p.err));
    const QImage page = printfx::rasterise(pdf);
    QVERIFY(!page.isNull());
    const double leftMm = printfx::mmOfTw(1500);
    // The area reaches about 5 mm or more beyond the expected box on each side, so a drawing that
    // is too large or shifted is measured as such and not clipped to the right size.
    const Ink box = MeasureInk(page, printfx::kMmPerPx, QRectF(leftMm - 5, leftMm - 5, 85, 40));
    QVERIFY(box.found);
    QVERIFY2(std::abs(box.rightMm - box.leftMm - 70.2) <= 0.2, qPrintable(QString::number(box.rightMm - box.leftMm)));
    QVERIFY2(std::abs(box.heightMm() - 30.0) <= 0.2, qPrintable(QString::number(box.heightMm())));
    QVERIFY(std::abs(box.leftMm - leftMm) <= 0.2 && std::abs(box.topMm - leftMm) <= 0.2);
    const double lineMm = printfx::mmOfTw(1500 + 501 * 15 * 0.25);
    // A strip 2 mm wide round the expected line, at about 59.6 mm. It starts 5 mm below the top
    // edge, so the frame cannot be mistaken for the line.
    const Ink line = MeasureInk(page, printfx::kMmPerPx, QRectF(lineMm - 1, leftMm + 5, 2, 10));
    QVERIFY(line.found);
    QVERIFY(std::abs(line.centreXMm - lineMm) <= 0.15);

    // Undo takes the drawing off the page and puts it back.
    const auto lineShown = [&] {
        return MeasureInk(f.w.view().canvas()->raster(), 1.0, QRectF(210, 120, 30, 50)).found;
    };
    // The same command works both ways: the first run removes the drawing and the second restores
    // it.
    f.w.runCommand(cmd::Return);
    QCOMPARE(f.ws().doc.items.count(), 0);
    QVERIFY(!lineShown());
    f.w.runCommand(cmd::Return);
    QCOMPARE(f.ws().doc.items.count(), 1);
    QCOMPARE(QVector<int>({items.Kind(0), items.X1(0), items.Y1(0), items.ColorOrKey(0)}),
             QVector<int>({101, 1500, 1500, 16777215}));
    QVERIFY(lineShown());
}

void TestFreehandPlacement::keptPartIsPlacedAtAQuarter()
{
    Window f(dir_.filePath("part.ini"));
    // 2270 x 1135 twips of the pad (10 x 5 mm on its rulers).
    const QSize part(f.ws().scale.pxFromTwX(2270), f.ws().scale.pxFromTwY(1135));
    f.manual([&](FreehandWindow &pad) {
        stroke(pad, {QPoint(100, 100), QPoint(200, 140)});
        // After this button the next stroke no longer draws but drags out the part to keep, here a
        // rectangle round the line just drawn.
        click(pad, "Command4");
        stroke(pad, {QPoint(90, 90), QPoint(90 + part.width(), 90 + part.height())});
        click(pad, "Command2");
    });
    QVERIFY(f.prompts.asked.isEmpty());
    f.pressCanvas(3000, 4000);
    const ItemTable &items = f.ws().doc.items;
    QCOMPARE(items.count(), 1);
    // The part is rounded to whole pixels before it is reduced: 2270 x 1135 twips become 151 x 76
    // pixels. At 15 twips a pixel, a quarter of that is 566.25 x 285, stored as 566 x 285.
    QCOMPARE(QSize(items.X2(0) - items.X1(0), items.Y2(0) - items.Y1(0)), QSize(566, 285));
}

QTEST_MAIN(TestFreehandPlacement)
#include "test_freehand_placement.moc"
