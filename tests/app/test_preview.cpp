// The print preview: its geometry at each zoom level (plain numbers, worked
// out by hand), and the real main window going into the preview and back.
#include "canvas_widget.h"
#include "commands.h"
#include "edit_view.h"
#include "item_kind.h"
#include "main_window.h"
#include "preview_geometry.h"
#include "preview_render.h"
#include "preview_view.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QAction>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Page sizes are width by height in twips, 1440 to the inch, so 11906 is about 8.27 inches. The
// geometry works in twips throughout; only the widgets are in pixels.
const QSize kA4Portrait(11906, 16838);
const QSize kA4Landscape(16838, 11906);

// Each window test builds its own main window on its own settings file. The window is really
// shown, because isVisible() is true only when every ancestor is visible too.
struct Window {
    explicit Window(const QString &ini) : settings(ini), w(settings, prompts)
    {
        w.load({"pelorin"});
        w.resize(900, 700);
        w.show();
        // A failure here returns from the constructor only: it is recorded, but the test body that
        // made the Window still runs on.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    Workspace &ws() { return w.workspace(); }
    QAction *action(const char *name) { return w.commands().action(CommandKey{name}); }
    PreviewView *preview() { return w.findChild<PreviewView *>("PreviewView"); }
    // Goes through preview() without a null check, so call it only where the window holds a child
    // named PreviewView.
    QWidget *picture() { return preview()->picture(); }
    // A filled black box.
    void addBox(int x1, int y1, int x2, int y2)
    {
        // Writes the row straight into the document, past the drawing tools, so the damage has to
        // be marked by hand before refreshCanvas(). Coordinates are twips from the page's corner.
        ItemTable &t = ws().doc.items;
        const int r = t.append();
        t.Kind(r) = int(ItemKind::FilledBox);
        t.X1(r) = x1;
        t.Y1(r) = y1;
        t.X2(r) = x2;
        t.Y2(r) = y2;
        t.PenWidth(r) = 1;
        t.StyleOrSlot(r) = 0;
        t.ColorOrKey(r) = 0;
        w.workspace().damage.allTextBoxes();
        w.workspace().damage.page();
        w.refreshCanvas();
    }
    // One inch from the page's corner, one inch wide.
    void addSquare() { addBox(1440, 1440, 2880, 2880); }

    // Members are built in the order they are declared and destroyed in reverse. The main window
    // is given settings and prompts, so both must stay above it.
    Settings settings;
    ScriptedPrompts prompts;
    MainWindow w;
};

// Lightness runs from 0 to 255. Black gives 0, white 255 and the preview's grey surround 128, so
// the limit of 100 counts neither paper nor surround as dark.
bool dark(const QColor &c) { return c.lightness() < 100; }

}  // namespace

// The first group of tests drives PreviewGeometry alone with plain numbers; the second goes
// through the main window's commands and reads back widgets and layout. No test relies on
// another's state, as each builds its own geometry or Window.
class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void levelOneFitsTheWindow_data();
    void levelOneFitsTheWindow();
    void zoomStepsAreQuartersOfThePage_data();
    void zoomStepsAreQuartersOfThePage();
    void zoomOutTakesTheRememberedSizes();
    void levelTwoLayout();
    void clickZoomKeepsThePointUnderThePointer();
    void clickFromLevelFourGoesBackToOne();
    void zoomPointerOnlyOverThePage();

    void enteringHidesEditingAndLeavingRestoresIt();
    void printFromPreviewNeedsItems();
    void zoomMenusFollowTheLevel();
    void clickOnTheRealWindowKeepsThePoint();
    void closeRequestLeavesThePreview();
    void resizingRefitsThePicture();
    void editingShortcutsRestWhilePreviewing();
    void printFromPreviewOpensThePrintDialog();
    void pictureShowsTheItemsSharply();
    void paperBeyondThePageIsWhite();

private:
    // The folder goes away with the test object. Every window test names a different file in it,
    // so settings saved by one cannot reach another.
    QTemporaryDir dir_;
};

// When initTestCase fails, Qt Test runs none of the other tests, so no window is opened with a
// settings path that does not exist.
void TestPreview::initTestCase() { QVERIFY(dir_.isValid()); }

// First row traced: 6000 * 19/20 = 5700 high, 5700 * 11906/16838 = 4030 wide, left (9000 - 4030) /
// 2 = 2485, top (6000 - 5700) / 2 = 150.
void TestPreview::levelOneFitsTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("picture");
    // 19/20 of the window's height, the page's proportions, centred.
    QTest::newRow("portrait in a wide window") << QSize(9000, 6000) << kA4Portrait << QRect(2485, 150, 4030, 5700);
    // Sizes are rounded, not cut: 8550 high gives 6045.6 wide, which becomes 6046.
    QTest::newRow("portrait in a larger one") << QSize(12000, 9000) << kA4Portrait << QRect(2977, 225, 6046, 8550);
    // The left margin (9000 - 8061) / 2 is 469.5 and comes out as 470.
    QTest::newRow("landscape, wide enough") << QSize(9000, 6000) << kA4Landscape << QRect(470, 150, 8061, 5700);
    // By the height it would be 12092 wide: the width decides instead.
    QTest::newRow("landscape in a squarish window") << QSize(12000, 9000) << kA4Landscape
                                                   << QRect(300, 470, 11400, 8061);
    // A tall window: 19/20 of its width.
    QTest::newRow("portrait in a tall window") << QSize(6000, 9000) << kA4Portrait << QRect(150, 470, 5700, 8061);
}

void TestPreview::levelOneFitsTheWindow()
{
    QFETCH(QSize, window);
    QFETCH(QSize, page);
    QFETCH(QRect, picture);
    // The second argument supplies the scroll bars' steps, which are not looked at here, so it
    // stays empty.
    PreviewGeometry g(page, {});
    g.fitWindow(window);
    QCOMPARE(g.layout().pictureTw, picture);
    QCOMPARE(g.layout().level, 1);
    QVERIFY(!g.layout().hbar.shown && !g.layout().vbar.shown && !g.layout().cornerShown);
    // Level 1 is the bottom of the range, so only the way up is open.
    QVERIFY(g.layout().zoomInEnabled && !g.layout().zoomOutEnabled);
}

// Fractions of the page are cut here: 11906 * 3/4 = 8929.5 gives 8929. In the large window level 1
// is already 6046 wide, over the half page's 5953, so the steps become 3/4, the whole page and
// 5/4, and 14882.5 gives 14882.
void TestPreview::zoomStepsAreQuartersOfThePage_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("level2");
    QTest::addColumn<QSize>("level3");
    QTest::addColumn<QSize>("level4");
    // A small first picture climbs a quarter a step, to the page itself.
    QTest::newRow("portrait, small window") << QSize(9000, 6000) << kA4Portrait << QSize(5953, 8419)
                                            << QSize(8929, 12628) << kA4Portrait;
    QTest::newRow("landscape, small window") << QSize(9000, 6000) << kA4Landscape << QSize(8419, 5953)
                                             << QSize(12628, 8929) << kA4Landscape;
    // Level 1 already above half the page: the first step skips a quarter.
    QTest::newRow("portrait, large window") << QSize(12000, 9000) << kA4Portrait << QSize(8929, 12628)
                                            << kA4Portrait << QSize(14882, 21047);
}

void TestPreview::zoomStepsAreQuartersOfThePage()
{
    QFETCH(QSize, window);
    QFETCH(QSize, page);
    QFETCH(QSize, level2);
    QFETCH(QSize, level3);
    QFETCH(QSize, level4);
    PreviewGeometry g(page, {});
    g.fitWindow(window);
    // One geometry climbs through all three steps, so each expected size also depends on the level
    // reached before it.
    for (const QSize &expected : {level2, level3, level4}) {
        g.zoomIn(window);
        QCOMPARE(g.layout().pictureTw.size(), expected);
        QVERIFY(g.layout().zoomOutEnabled);
    }
    QCOMPARE(g.layout().level, 4);
    QVERIFY(!g.layout().zoomInEnabled);
    // The command may still arrive at the top level; it must leave the level at 4 rather than
    // count on.
    g.zoomIn(window);  // nothing past level 4
    QCOMPARE(g.layout().level, 4);
}

void TestPreview::zoomOutTakesTheRememberedSizes()
{
    const QSize window(9000, 6000);
    PreviewGeometry g(kA4Portrait, {});
    g.fitWindow(window);
    for (int i = 0; i < 3; ++i)
        g.zoomIn(window);
    // Each zoom out returns to the size stored for the level below: 4 to 3 here, then 3 to 2, and
    // last to the fitted picture of level 1.
    g.zoomOut(window);
    QCOMPARE(g.layout().pictureTw.size(), QSize(8929, 12628));
    g.zoomOut(window);
    QCOMPARE(g.layout().pictureTw.size(), QSize(5953, 8419));
    QVERIFY(g.layout().zoomOutEnabled);
    g.zoomOut(window);
    QCOMPARE(g.layout().level, 1);
    // Level 1 comes back as the very rectangle of the first fit, position included, not just the
    // same size.
    QCOMPARE(g.layout().pictureTw, QRect(2485, 150, 4030, 5700));
    QVERIFY(!g.layout().zoomOutEnabled && g.layout().zoomInEnabled && !g.layout().cornerShown);

    // In a larger window level 2 is reached at another size: zoom out
    // comes back to that one, the size it had when last reached.
    const QSize larger(12000, 9000);
    g.resize(larger, 1);
    g.zoomIn(larger);
    g.zoomIn(larger);
    g.zoomOut(larger);
    // Level 2 was 5953 by 8419 in the small window. Climbing again in the larger one has replaced
    // that stored size, and levelSize(2) must agree with the layout.
    QCOMPARE(g.layout().pictureTw.size(), QSize(8929, 12628));
    QCOMPARE(g.levelSize(2), QSize(8929, 12628));
}

void TestPreview::levelTwoLayout()
{
    // Only taller than the window: the vertical bar over the full height,
    // the picture centred beside it and its top kept within the margin.
    const QSize window(9000, 6000);
    // The second size stands for the edit view's bars, 4000 for the horizontal and 10000 for the
    // vertical. Only the step checks below depend on it.
    PreviewGeometry g(kA4Portrait, QSize(4000, 10000));
    g.fitWindow(window);
    g.zoomIn(window);
    const PreviewLayout &l = g.layout();
    QVERIFY(l.vbar.shown && !l.hbar.shown && !l.cornerShown);
    // A bar is 255 twips thick, 17 pixels at 15 twips each, so it starts at 9000 - 255 = 8745.
    QCOMPARE(l.vbar.rectTw, QRect(8745, 0, 255, 6000));
    // The range leaves 165 twips free at both ends: it starts at -165 and ends at 8419 + 165 -
    // 6000 = 2584.
    QCOMPARE(l.vbar.minimum, -165);
    QCOMPARE(l.vbar.maximum, 2584);
    // A bar's value is the picture's offset with the sign turned: top 150 reads as -150.
    QCOMPARE(l.vbar.value, -150);
    // Centred in the width left beside the bar: (8745 - 5953) / 2 = 1396.
    QCOMPARE(l.pictureTw.topLeft(), QPoint(1396, 150));
    // Steps come from the edit view's bars: 10000 / 20 and 10000 / 50.
    QCOMPARE(l.vbar.largeStep, 500);
    QCOMPARE(l.vbar.smallStep, 200);

    // Level 3 is wider too: both bars, the corner between them, the
    // picture pulled to the margin.
    g.zoomIn(window);
    // Fetched again after the zoom, so that the checks read level 3 however layout() hands out its
    // result.
    const PreviewLayout &l3 = g.layout();
    // The picture is 8929 wide: less than the window's 9000, but more than the 8745 left beside
    // the vertical bar.
    QVERIFY(l3.vbar.shown && l3.hbar.shown && l3.cornerShown);
    QCOMPARE(l3.hbar.rectTw, QRect(0, 5745, 8745, 255));
    QCOMPARE(l3.vbar.rectTw, QRect(8745, 0, 255, 5745));
    // Each bar's range now uses the length the other bar leaves: 8929 + 165 - 8745 = 349 across
    // and 12628 + 165 - 5745 = 7048 down.
    QCOMPARE(l3.hbar.maximum, 349);
    QCOMPARE(l3.vbar.maximum, 7048);
    QCOMPARE(l3.cornerTw, QPoint(8745, 5745));
    QCOMPARE(l3.pictureTw.topLeft(), QPoint(165, 150));
    QCOMPARE(l3.hbar.value, -165);
    QCOMPARE(l3.hbar.largeStep, 200);
    // The small step across is 100, not the 80 that the vertical bar's divisor of 50 would give
    // for 4000.
    QCOMPARE(l3.hbar.smallStep, 100);
}

void TestPreview::clickZoomKeepsThePointUnderThePointer()
{
    const QSize window(9000, 6000);
    PreviewGeometry g(kA4Portrait, {});
    g.fitWindow(window);
    // The centre of the page, at window point (4500, 3000).
    QVERIFY(g.click(QPoint(2015, 2850), window));
    const PreviewLayout &l = g.layout();
    QCOMPARE(l.level, 2);
    // Click points are relative to the picture. Its centre must stay at (4500, 3000): 4500 -
    // 5953/2 = 1523.5 gives 1523, and 3000 - 8419/2 = -1209.5 gives -1210.
    QCOMPARE(l.pictureTw, QRect(1523, -1210, 5953, 8419));
    QCOMPARE(l.vbar.value, 1210);
    QVERIFY(l.zoomOutEnabled);

    // Near the top-left corner the picture stops at the margin.
    PreviewGeometry corner(kA4Portrait, {});
    corner.fitWindow(window);
    QVERIFY(corner.click(QPoint(30, 30), window));
    // The click lies at window point (2515, 180). Thirty twips grow to about 44.3, and 2515 - 44.3
    // = 2470.7 comes out as 2470, 180 - 44.3 = 135.7 as 135.
    QCOMPARE(corner.layout().pictureTw.topLeft(), QPoint(2470, 135));
}

void TestPreview::clickFromLevelFourGoesBackToOne()
{
    const QSize window(9000, 6000);
    PreviewGeometry g(kA4Portrait, {});
    g.fitWindow(window);
    for (int i = 0; i < 3; ++i)
        g.zoomIn(window);
    // At level 4 a click has no further step to take, so it starts the round again. The result
    // must equal a fresh fit, with no scroll position left over.
    QVERIFY(g.click(QPoint(100, 100), window));
    QCOMPARE(g.layout().level, 1);
    QCOMPARE(g.layout().pictureTw, QRect(2485, 150, 4030, 5700));
    QVERIFY(!g.layout().vbar.shown && !g.layout().hbar.shown && !g.layout().cornerShown);
}

void TestPreview::zoomPointerOnlyOverThePage()
{
    PreviewGeometry g(kA4Portrait, {});
    g.fitWindow(QSize(9000, 6000));
    QVERIFY(g.zoomCursorAt(QPoint(10, 10)));
    // The picture is 4030 by 5700, so 4029 and 5699 are the last points on it and 4030 is the
    // first one outside.
    QVERIFY(g.zoomCursorAt(QPoint(4029, 5699)));
    QVERIFY(!g.zoomCursorAt(QPoint(4030, 10)));
    QVERIFY(!g.zoomCursorAt(QPoint(-1, 10)));
    // A click beside the page below level 4 does nothing.
    QVERIFY(!g.click(QPoint(5000, 10), QSize(9000, 6000)));
    QCOMPARE(g.layout().level, 1);
}

void TestPreview::enteringHidesEditingAndLeavingRestoresIt()
{
    Window win(dir_.filePath("enter.ini"));
    win.addSquare();
    // A deep copy, so that repainting the canvas later cannot change the image compared at the
    // end.
    const QImage canvasBefore = win.w.view().canvas()->raster().copy();
    const QStringList editing = {"Picture1", "HScroll1", "VScroll1", "picStatus"};
    // The state before is recorded rather than assumed, since leaving must bring back whatever was
    // shown or hidden, not simply show everything.
    QMap<QString, bool> shownBefore;
    for (const QString &name : editing + QStringList{"picSumi"})
        shownBefore[name] = win.w.view().findChild<QWidget *>(name)->isVisible();

    win.w.runCommand(cmd::mnuPre);
    QVERIFY(win.ws().previewMode);
    for (const QString &name : editing)
        QVERIFY2(!win.w.view().findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    // Looks at the view's own children only, so a widget of the same name deeper down, for
    // instance inside the preview, cannot be found instead.
    QVERIFY(!win.w.view().findChild<QWidget *>("picSumi", Qt::FindDirectChildrenOnly)->isVisible());
    for (QToolBar *bar : win.w.findChildren<QToolBar *>())
        QVERIFY(!bar->isVisible());
    for (const char *m : {"mnuFile", "mnuOption", "mnuHelp"})
        QVERIFY2(!win.action(m)->isVisible(), m);
    for (const char *m : {"mnuPrint2", "mnuZoom", "mnuZoomout", "mnuReturn"})
        QVERIFY2(win.action(m)->isVisible(), m);
    QVERIFY(win.picture()->isVisible());
    QCOMPARE(win.preview()->geometry(), win.w.view().rect());
    // At level 1 the picture leaves a margin all round, so a pixel near the corner shows the
    // surround.
    QCOMPARE(win.preview()->grab().toImage().pixelColor(2, 2), QColor(0x80, 0x80, 0x80));

    // Zooming first means that leaving is tried from a level other than 1.
    win.w.runCommand(cmd::mnuZoom);
    win.w.runCommand(cmd::mnuReturn);
    QVERIFY(!win.ws().previewMode);
    QVERIFY(!win.preview()->isVisible());
    for (const QString &name : editing + QStringList{"picSumi"})
        QCOMPARE(win.w.view().findChild<QWidget *>(name, Qt::FindDirectChildrenOnly)->isVisible(),
                 shownBefore[name]);
    for (QToolBar *bar : win.w.findChildren<QToolBar *>())
        QVERIFY(bar->isVisible());
    for (const char *m : {"mnuFile", "mnuOption", "mnuHelp"})
        QVERIFY(win.action(m)->isVisible());
    for (const char *m : {"mnuPrint2", "mnuZoom", "mnuZoomout", "mnuReturn"})
        QVERIFY(!win.action(m)->isVisible());
    QCOMPARE(win.w.view().canvas()->raster(), canvasBefore);
}

void TestPreview::printFromPreviewNeedsItems()
{
    Window win(dir_.filePath("items.ini"));
    win.w.runCommand(cmd::mnuPre);
    QVERIFY(!win.action("mnuPrint2")->isEnabled());
    // The preview is left and entered again, because the square is added in the editing view and
    // the menu must then reflect a page with an item.
    win.w.runCommand(cmd::mnuReturn);
    win.addSquare();
    win.w.runCommand(cmd::mnuPre);
    QVERIFY(win.action("mnuPrint2")->isEnabled());
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::zoomMenusFollowTheLevel()
{
    Window win(dir_.filePath("zoom.ini"));
    win.w.runCommand(cmd::mnuPre);
    const PreviewCommands &p = win.w.preview();
    QVERIFY(win.action("mnuZoom")->isEnabled() && !win.action("mnuZoomout")->isEnabled());
    for (int i = 0; i < 3; ++i)
        win.w.runCommand(cmd::mnuZoom);
    QCOMPARE(p.geometry().layout().level, 4);
    QVERIFY(!win.action("mnuZoom")->isEnabled() && win.action("mnuZoomout")->isEnabled());
    // The picture and its bars are where the layout put them.
    const QRect tw = p.geometry().layout().pictureTw;
    // The layout is in twips and widgets are in pixels. Each value is divided by 15 and rounded by
    // itself, so the width is not taken from rounded edges.
    QCOMPARE(win.picture()->geometry(), QRect(qRound(tw.x() / 15.0), qRound(tw.y() / 15.0),
                                              qRound(tw.width() / 15.0), qRound(tw.height() / 15.0)));
    QCOMPARE(win.preview()->vscroll()->isVisible(), p.geometry().layout().vbar.shown);
    for (int i = 0; i < 3; ++i)
        win.w.runCommand(cmd::mnuZoomout);
    QCOMPARE(p.geometry().layout().level, 1);
    QVERIFY(win.action("mnuZoom")->isEnabled() && !win.action("mnuZoomout")->isEnabled());
    QVERIFY(!win.preview()->corner()->isVisible());
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::clickOnTheRealWindowKeepsThePoint()
{
    Window win(dir_.filePath("click.ini"));
    win.w.runCommand(cmd::mnuPre);
    QWidget *pic = win.picture();
    const PreviewCommands &preview = win.w.preview();
    // The page point under the pointer, as a fraction of the picture (twips).
    const QPoint at(pic->width() / 2 + 7, pic->height() / 3);
    // Copied before the click, which changes the layout. The point is kept as a fraction of the
    // picture because its distance from the corner grows with the zoom.
    const QRect before = preview.geometry().layout().pictureTw;
    const QPointF fraction(at.x() * 15.0 / before.width(), at.y() * 15.0 / before.height());
    // The same point in the preview's coordinates, turned from pixels to twips: this is where the
    // pointer stays while the picture moves under it.
    const QPoint inViewTw = pic->mapTo(win.preview(), at) * 15;

    QTest::mouseMove(pic, at);
    QVERIFY(win.preview()->zoomCursorShown());
    QTest::mouseClick(pic, Qt::LeftButton, {}, at);
    const QRect after = preview.geometry().layout().pictureTw;
    QCOMPARE(preview.geometry().layout().level, 2);
    QVERIFY(after.width() > before.width());
    // Still under the pointer, within one screen pixel.
    const QPointF pointTw(after.x() + fraction.x() * after.width(), after.y() + fraction.y() * after.height());
    QVERIFY2(std::abs(pointTw.x() - inViewTw.x()) <= 15 && std::abs(pointTw.y() - inViewTw.y()) <= 15,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(pointTw.x()).arg(pointTw.y()).arg(inViewTw.x()).arg(inViewTw.y())));
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::closeRequestLeavesThePreview()
{
    Window win(dir_.filePath("close.ini"));
    win.w.runCommand(cmd::mnuPre);
    // QWidget::close() returns false when the window refuses the request. The first close only
    // ends the preview, and the window must remain open with its canvas back.
    QVERIFY(!win.w.close());
    QVERIFY(win.w.isVisible());
    QVERIFY(!win.ws().previewMode);
    QVERIFY(win.w.view().canvas()->isVisible());
}

void TestPreview::resizingRefitsThePicture()
{
    Window win(dir_.filePath("resize.ini"));
    win.w.runCommand(cmd::mnuPre);
    // One wide and one tall window, so that both the height and the width get to limit the
    // picture.
    for (const QSize &size : {QSize(700, 500), QSize(500, 800)}) {
        win.w.resize(size);
        // The new size reaches the child widgets through events, so the comparison is retried
        // while the event loop runs.
        QTRY_COMPARE(win.preview()->size(), win.w.view().size());
        // Level 1: the whole page inside the window, centred, 19/20 of its shorter side.
        const QRect pic = win.picture()->geometry();
        QVERIFY(win.preview()->rect().contains(pic));
        QVERIFY(std::abs(pic.center().x() - win.preview()->rect().center().x()) <= 1);
        QVERIFY(std::abs(pic.center().y() - win.preview()->rect().center().y()) <= 1);
        const int shorter = std::min(win.preview()->width(), win.preview()->height());
        // Which side of the picture measures 19/20 depends on the window: for a portrait page it
        // is the longer side in a wide window and the shorter in a tall one. Two pixels allow for
        // rounding.
        QVERIFY(std::abs(std::min(pic.width(), pic.height()) - shorter * 19 / 20) <= 2
                || std::abs(std::max(pic.width(), pic.height()) - shorter * 19 / 20) <= 2);
    }
    // At level 2 a window lower than the picture gets its bar.
    win.w.runCommand(cmd::mnuZoom);
    win.w.resize(700, 400);
    QTRY_COMPARE(win.preview()->size(), win.w.view().size());
    QVERIFY(win.preview()->vscroll()->isVisible());
    // QRect::right() is x + width - 1, so a bar flush with the edge ends at the preview's width
    // less one.
    QCOMPARE(win.preview()->vscroll()->geometry().right(), win.preview()->width() - 1);
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::editingShortcutsRestWhilePreviewing()
{
    Window win(dir_.filePath("keys.ini"));
    win.addSquare();
    // Marked as changed so that a New that got through would have something to ask about, and
    // would show up in prompts.asked.
    win.ws().doc.modified = true;
    win.w.EnableDataCommands();
    win.w.runCommand(cmd::mnuPre);
    win.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
    // Ctrl+N would ask about saving and empty the page.
    QTest::keyClick(win.w.windowHandle(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(win.prompts.asked.isEmpty());
    QCOMPARE(win.ws().doc.items.count(), 1);
    QVERIFY(win.ws().previewMode);
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::printFromPreviewOpensThePrintDialog()
{
    Window win(dir_.filePath("print.ini"));
    win.addSquare();
    win.w.runCommand(cmd::mnuPre);
    QString opened;
    // The print command does not return while its modal dialog is open, so the timer is set
    // beforehand and fires inside the dialog's own event loop. It notes the name and cancels; with
    // no dialog, opened stays empty and the comparison fails.
    QTimer::singleShot(0, [&opened] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            opened = d->objectName();
            static_cast<QDialog *>(d)->reject();
        }
    });
    win.w.runCommand(cmd::mnuPrint2);
    QCOMPARE(opened, QStringLiteral("frmAdj"));
    QVERIFY(win.ws().previewMode);
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::pictureShowsTheItemsSharply()
{
    // PELORIN_SHOT_DIR=folder keeps pictures of the window at levels 1 and 4.
    const QString shots = qEnvironmentVariable("PELORIN_SHOT_DIR");
    Window win(dir_.filePath("sharp.ini"));
    win.addSquare();
    TextBox box;
    box.caption = QStringLiteral("見本 Sample 123");
    box.fontSize = 14;
    // At 3600 twips the text begins right of the square, which ends at 2880, so it cannot darken
    // the points sampled outside the square.
    box.leftTw = 3600;
    box.topTw = 1800;
    win.ws().doc.textBoxes.append(box);
    win.w.workspace().damage.allTextBoxes();
    win.w.workspace().damage.page();
    win.w.refreshCanvas();
    win.w.runCommand(cmd::mnuPre);
    if (!shots.isEmpty())
        win.w.grab().save(shots + "/preview-level1.png");
    for (int i = 0; i < 3; ++i)
        win.w.runCommand(cmd::mnuZoom);
    if (!shots.isEmpty())
        win.w.grab().save(shots + "/preview-level4.png");
    // The picture holds one pixel for each device pixel of its widget (two
    // a point on a HiDPI screen), and the square's edges fall on them: dark
    // one pixel inside, white just outside (a box takes in its far edge).
    const PreviewPicture *widget = win.preview()->picture();
    const QImage page = widget->picture();
    QCOMPARE(page.size(), widget->size() * widget->devicePixelRatioF());
    // The scale comes from the finished picture and the paper width, so the check holds at any
    // screen density. At 15 twips a pixel, 1440 and 2880 fall on pixels 96 and 192.
    const double pxPerTw = double(page.width()) / PreviewPaperTw(win.ws()).width();
    const int from = int(std::lround(1440 * pxPerTw));
    const int to = int(std::lround(2880 * pxPerTw));
    // Level 4 shows the page at full size or larger, so an inch covers at least 1440 / 15 = 96
    // pixels.
    QVERIFY(to - from >= 96);
    for (const QPoint &inside : {QPoint(from, from), QPoint(to - 1, to - 1), QPoint((from + to) / 2, from)})
        QVERIFY(dark(page.pixelColor(inside)));
    for (const QPoint &outside : {QPoint(from - 1, from), QPoint(to + 1, to - 1), QPoint((from + to) / 2, from - 1)})
        QVERIFY2(!dark(page.pixelColor(outside)), qPrintable(QStringLiteral("%1,%2 of %3..%4").arg(outside.x()).arg(outside.y()).arg(from).arg(to)));
    win.w.runCommand(cmd::mnuReturn);
}

void TestPreview::paperBeyondThePageIsWhite()
{
    Window win(dir_.filePath("large.ini"));
    // A filled page and paper half as large again as A4.
    win.addBox(-500, -500, 20000, 20000);
    win.ws().printer.metrics.PaperWidth = 11906 * 3 / 2;
    win.ws().printer.metrics.PaperHeight = 16838 * 3 / 2;
    PreviewPainter painter;
    // The page takes two thirds of the paper, about 200 by 282 of these 300 by 424 pixels. Uncut,
    // the box would reach pixel 336 across, so white at 250 shows that drawing ends at the page's
    // edge.
    const QImage picture = painter.render(win.ws(), QSize(300, 424));
    QVERIFY(dark(picture.pixelColor(100, 100)));
    QVERIFY(!dark(picture.pixelColor(250, 100)));
    QVERIFY(!dark(picture.pixelColor(100, 380)));

    // No size from the printer: an A4 page, not a square.
    win.ws().printer.metrics.PaperWidth = 0;
    win.ws().printer.metrics.PaperHeight = 0;
    QCOMPARE(PreviewPaperTw(win.ws()), QSize(units::kA4ShortTw, units::kA4LongTw));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPreview)
#include "test_preview.moc"
