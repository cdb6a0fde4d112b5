// The freehand pad: its pen, strokes and lines as pixels, taking strokes
// back, the part to keep, the window's questions, and the drawing shown at
// a quarter of its pixels without losing thin lines.
#include "draw_item.h"
#include "freehand_command.h"
#include "freehand_pad.h"
#include "freehand_widgets.h"
#include "freehand_window.h"
#include "ink_keeping_reduction.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

constexpr QSize kPadPx(1061, 454);  // 15915 x 6810 twips at 15 twips a pixel

// Anything but pure white is ink, however faint. Alpha is masked off, so the test works for
// formats with and without it.
bool inkAt(const QImage &img, int x, int y) { return (img.pixel(x, y) & 0xffffff) != 0xffffff; }

QSet<QPair<int, int>> inkedPixels(const QImage &img)
{
    QSet<QPair<int, int>> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (inkAt(img, x, y))
                out.insert({x, y});
    return out;
}

// Needs at least one point. With a single point it is a press and a release in the same place with
// no move between, which is how the click test uses it.
void stroke(FreehandPad &pad, const QVector<QPoint> &points, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    pad.press(points.first(), Qt::LeftButton, mods);
    for (int i = 1; i < points.size(); ++i)
        pad.move(points[i]);
    pad.release(points.last());
}

// Stroke k of a series: a short horizontal dash in a row of its own.
void numberedStroke(FreehandPad &pad, int k) { stroke(pad, {QPoint(20, 20 + 30 * k), QPoint(60, 20 + 30 * k)}); }
// Looks at the middle of the dash, x = 40 between 20 and 60. The rows lie 30 pixels apart, so a
// dash drawn with the starting pen does not reach its neighbour's row.
bool hasStroke(const FreehandPad &pad, int k) { return inkAt(pad.raster(), 40, 20 + 30 * k); }

// Follows Qt's rules for mouse events: a move names no button as its cause but lists the held one,
// and a release no longer lists the button let go. sendEvent delivers at once, so the effect can
// be checked on the next line.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, mods);
    QApplication::sendEvent(w, &e);
}

QWidget *surface(FreehandWindow &w) { return w.findChild<QWidget *>(QStringLiteral("picMain")); }

// The counterpart of stroke for a whole window: it goes through the drawing surface's event
// handling instead of calling the pad. The stop half way gives the drag a move before it reaches
// its end.
void drag(FreehandWindow &w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *s = surface(w);
    mouse(s, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    mouse(s, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, mods);
    mouse(s, QEvent::MouseMove, to, Qt::LeftButton, mods);
    mouse(s, QEvent::MouseButtonRelease, to, Qt::LeftButton, mods);
}

// The rows of a picture (or one column) that hold ink.
QVector<int> inkedRows(const QImage &img, int x)
{
    // The number of rows is the thickness of a horizontal stroke at x, and the first row is its
    // upper edge.
    QVector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (inkAt(img, x, y))
            rows.append(y);
    return rows;
}

}  // namespace

class TestFreehand : public QObject {
    Q_OBJECT
private slots:
    void thinStrokesAreExactLines();
    void widestPenIsRoundEnded();
    void shiftLineIsDrawnAtTheRelease();
    void aClickDrawsNothing();
    void penWidthColourAndSample();
    void selectionIsNormalisedAndFrameStaysOut();
    void undoTakesStrokesBack();
    void undoStopsAtTheHistorysEnd();
    void confirmAsks_data();
    void confirmAsks();
    void hintAndCursors();
    void positionIsKeptBetweenOpenings();
    void quarterSizeKeepsThinLines();
    void drawnItemKeepsThinLinesAndShowsTheForm();
};

void TestFreehand::thinStrokesAreExactLines()
{
    FreehandPad pad(kPadPx);
    pad.setPenWidth(1);
    stroke(pad, {QPoint(10, 20), QPoint(30, 20)});
    // Both end points belong to the line, 21 pixels in all. Comparing whole sets also catches a
    // stray pixel elsewhere.
    QSet<QPair<int, int>> expected;
    for (int x = 10; x <= 30; ++x)
        expected.insert({x, 20});
    QCOMPARE(inkedPixels(pad.raster()), expected);

    // A steep line: one pixel a row, both ends, each next to the last.
    FreehandPad steep(kPadPx);
    steep.setPenWidth(1);
    stroke(steep, {QPoint(5, 5), QPoint(8, 25)});
    const auto ink = inkedPixels(steep.raster());
    // Rows 5 to 25 are 21 rows. With 21 inked pixels in total and exactly one found in each row
    // below, no ink is left over for any other place.
    QCOMPARE(ink.size(), 21);
    QVERIFY(ink.contains({5, 5}) && ink.contains({8, 25}));
    int lastX = 5;
    for (int y = 5; y <= 25; ++y) {
        const QVector<int> xs = [&] {
            QVector<int> v;
            for (int x = 0; x < 20; ++x)
                if (ink.contains({x, y}))
                    v.append(x);
            return v;
        }();
        QCOMPARE(xs.size(), 1);
        // A step of more than one column between rows would be a gap in the line.
        QVERIFY(std::abs(xs.first() - lastX) <= 1);
        lastX = xs.first();
    }
}

void TestFreehand::widestPenIsRoundEnded()
{
    FreehandPad pad(kPadPx);
    pad.setPenWidth(36);
    // The middle point puts a joint at x = 200, where the thickness is measured, so a notch or
    // bulge between two segments would show.
    stroke(pad, {QPoint(100, 100), QPoint(200, 100), QPoint(300, 100)});
    const QImage &img = pad.raster();
    // 36 pixels across the middle of the stroke.
    QCOMPARE(inkedRows(img, 200).size(), 36);
    // Half of 36 above the axis: 100 - 18 = 82.
    QCOMPARE(inkedRows(img, 200).first(), 82);
    // The ends are half discs: past the end points by the radius on the
    // axis, but not in the corners of the bounding box.
    QVERIFY(inkAt(img, 83, 100) && inkAt(img, 316, 100));
    // The discs end at 100 - 18 = 82 and 300 + 18 = 318, so 83 and 316 are inside, 80 and 320
    // outside.
    QVERIFY(!inkAt(img, 80, 100) && !inkAt(img, 320, 100));
    // The point (83, 83) is 17 away from the end point both ways, about 24 in a straight line and
    // so beyond the radius of 18. At (89, 89) the distance is about 15.6.
    QVERIFY(!inkAt(img, 83, 83) && !inkAt(img, 316, 116));
    QVERIFY(inkAt(img, 89, 89));  // inside the disc at 45 degrees
    // About a 200 x 36 band plus one disc of diameter 36.
    const double area = 200.0 * 36 + 3.14159 * 18 * 18;
    // The area is 7200 + 1018 = 8218 pixels, and 3 percent allows about 246 for the ragged edge.
    QVERIFY(std::abs(inkedPixels(img).size() - area) < 0.03 * area);
}

void TestFreehand::shiftLineIsDrawnAtTheRelease()
{
    FreehandPad pad(kPadPx);
    pad.press(QPoint(50, 50), Qt::LeftButton, Qt::ShiftModifier);
    pad.move(QPoint(80, 60));
    pad.move(QPoint(150, 120));
    // While the button is down the line exists only as rubberLine, which follows the pointer from
    // the fixed press point; the raster is not touched before the release.
    QVERIFY(pad.blank());
    QCOMPARE(pad.rubberLine(), std::optional<QLine>(QLine(50, 50, 150, 120)));
    pad.release(QPoint(150, 120));
    QVERIFY(!pad.rubberLine());
    const QImage &img = pad.raster();
    // (100, 85) is the midpoint. At x = 80 the line runs at y = 71, eleven rows below the point
    // (80, 60) the pointer visited, which is why that point can be tested for white.
    QVERIFY(inkAt(img, 50, 50) && inkAt(img, 100, 85) && inkAt(img, 150, 120));
    // Only the line from press to release: where the pointer passed stays white.
    QVERIFY(!inkAt(img, 80, 60));
    QCOMPARE(pad.undoableStrokes(), 1);
}

void TestFreehand::aClickDrawsNothing()
{
    FreehandPad pad(kPadPx);
    // One point means no movement. Neither a plain click nor one with Shift may leave a dot or a
    // step in the history.
    stroke(pad, {QPoint(40, 40)});
    stroke(pad, {QPoint(60, 60)}, Qt::ShiftModifier);
    QVERIFY(pad.blank());
    QCOMPARE(pad.undoableStrokes(), 0);
    // There is nothing to choose on an empty pad, so selecting is refused.
    QVERIFY(!pad.startSelecting());
}

void TestFreehand::penWidthColourAndSample()
{
    ScriptedPrompts prompts;
    FreehandWindow w(prompts, 15);
    QCOMPARE(w.pad().penWidth(), 6);
    // The sample is drawn with the current pen, so its thickness half way along must equal the
    // pen's width.
    QCOMPARE(inkedRows(w.penSample().picture(), w.penSample().picture().width() / 2).size(), 6);
    // More clicks than it takes to get from 6 to 36, to show that the width stops at its upper
    // end. The fifty calls below do the same for the lower end, where it must stay at 1 and not
    // reach 0.
    for (int i = 0; i < 40; ++i)
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdUp")), Qt::LeftButton);
    QCOMPARE(w.pad().penWidth(), 36);
    QCOMPARE(inkedRows(w.penSample().picture(), w.penSample().picture().width() / 2).size(), 36);
    for (int i = 0; i < 50; ++i)
        w.narrowPen();
    QCOMPARE(w.pad().penWidth(), 1);
    const QImage &sample = w.penSample().picture();
    QCOMPARE(inkedRows(sample, sample.width() / 2), QVector<int>{18});  // 270 twips down
    // The line is 1575 twips (105 pixels) long.
    int length = 0;
    for (int x = 0; x < sample.width(); ++x)
        length += inkAt(sample, x, 18);
    // 1575 / 15 = 105, counted along the one row the thinnest pen inks.
    QCOMPARE(length, 105);

    auto *colours = w.findChild<QComboBox *>(QStringLiteral("imgComColor"));
    QCOMPARE(colours->count(), 15);
    QCOMPARE(colours->itemText(0), QStringLiteral("黒"));
    QCOMPARE(colours->itemText(14), QStringLiteral("水色"));
    QCOMPARE(colours->currentIndex(), 0);
    colours->setCurrentIndex(9);  // 赤
    QCOMPARE(QColor(w.pad().penColor()), QColor(255, 0, 0));
    // The picture is fetched again because the sample must be redrawn when the colour changes, not
    // only the pad's pen.
    QCOMPARE(QColor(w.penSample().picture().pixel(sample.width() / 2, 18)), QColor(255, 0, 0));
}

void TestFreehand::selectionIsNormalisedAndFrameStaysOut()
{
    ScriptedPrompts prompts;
    FreehandWindow w(prompts, 15);
    QWidget *s = surface(w);
    w.startSelecting();
    QCOMPARE(w.pad().mode(), FreehandPad::Mode::Drawing);  // nothing drawn yet
    // Something must be drawn before selecting is allowed. This stroke also lies inside the
    // rectangle chosen next, so the part kept has ink to look for.
    drag(w, QPoint(120, 80), QPoint(180, 80));
    w.startSelecting();
    QCOMPARE(w.pad().mode(), FreehandPad::Mode::Selecting);

    // Dragged up and to the left of where it started.
    drag(w, QPoint(200, 150), QPoint(100, 50));
    // The drag from (200, 150) to (100, 50) comes out with its top left corner first. The size is
    // the plain difference of the points, so columns 100 to 199 belong to it and column 200 does
    // not.
    QCOMPARE(w.pad().selection(), std::optional<QRect>(QRect(100, 50, 100, 100)));
    // The frame is on the screen, never in the pixels kept.
    const QImage shown = s->grab().toImage();
    // Ink on one of two neighbouring pixels of the left edge is enough.
    QVERIFY(inkAt(shown, 100, 60) || inkAt(shown, 100, 61));
    const QImage kept = w.pad().kept(*w.pad().selection());
    QCOMPARE(kept.size(), QSize(100, 100));
    // The stroke spans columns 20 to 80 of the part kept, well away from its sides, so ink in
    // column 0 or 99 could only come from the frame.
    for (int y = 0; y < kept.height(); ++y)
        for (int x : {0, 99})
            QVERIFY2(!inkAt(kept, x, y), "the frame's left or right edge is in the picture");
    // In the part kept this is pad point (150, 80), the middle of the stroke.
    QVERIFY(inkAt(kept, 50, 30));  // the stroke at y = 80

    // A right press leaves selecting and hides the rectangle.
    mouse(s, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    QCOMPARE(w.pad().mode(), FreehandPad::Mode::Drawing);
    QVERIFY(!w.pad().selection());
}

void TestFreehand::undoTakesStrokesBack()
{
    // A temporary folder of this test's own: others' files come and go in the shared one.
    QTemporaryDir temp;
    // Recorded apart from the value, since an unset variable and an empty one read the same
    // through qgetenv.
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // The guard also runs when a failed check returns early, so later tests get their own setting
    // back. It is declared after the folder and so acts before the folder is deleted.
    const auto restore = qScopeGuard([&] { hadTemp ? qputenv("TMPDIR", oldTemp) : qunsetenv("TMPDIR"); });
    // Checks that the redirection took hold; otherwise the empty folder at the end would say
    // nothing.
    QCOMPARE(QDir::tempPath(), temp.path());
    ScriptedPrompts prompts;
    FreehandWindow w(prompts, 15);
    drag(w, QPoint(100, 100), QPoint(300, 200));
    QVERIFY(!w.pad().blank());
    w.startSelecting();
    // In selecting mode this drag chooses a part and draws no stroke. The undo that follows must
    // remove the stroke, drop the rectangle and go back to drawing.
    drag(w, QPoint(50, 50), QPoint(400, 300));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(w.pad().blank());
    QCOMPARE(w.pad().mode(), FreehandPad::Mode::Drawing);
    QVERIFY(!w.pad().selection());
    // A beep marks an undo that had nothing to take back; this one had.
    QCOMPARE(prompts.beeps, 0);
    w.confirm();
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].text, QStringLiteral("何も入力されていません。\n何か書いて（描いて）ください。"));
    // Every state of the history is kept in memory.
    QVERIFY(QDir(temp.path()).isEmpty());
    QVERIFY(QDir::current().entryList({QStringLiteral("DrawTemp*")}).isEmpty());
}

void TestFreehand::undoStopsAtTheHistorysEnd()
{
    // Six strokes are all taken back, down to the empty pad.
    FreehandPad six(kPadPx);
    for (int k = 1; k <= 6; ++k)
        numberedStroke(six, k);
    // Goes from the newest stroke to the oldest. Each undo must remove stroke k and leave k - 1
    // standing; for k = 1 there is no earlier one to look at.
    for (int k = 6; k >= 1; --k) {
        QVERIFY(six.undo());
        QVERIFY(!hasStroke(six, k));
        QVERIFY(k == 1 || hasStroke(six, k - 1));
    }
    QVERIFY(six.blank());

    // With seven, the first is older than the history: five come back,
    // and the sixth undo leaves strokes 1 and 2 where they are.
    FreehandPad seven(kPadPx);
    for (int k = 1; k <= 7; ++k)
        numberedStroke(seven, k);
    // The limit is not a plain count of strokes: six can all be taken back, but after the seventh
    // only five can.
    QCOMPARE(seven.undoableStrokes(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(seven.undo());
    // An undo with nothing left returns false and changes no pixels.
    QVERIFY(!seven.undo());
    QVERIFY(hasStroke(seven, 1) && hasStroke(seven, 2) && !hasStroke(seven, 3));

    ScriptedPrompts prompts;
    FreehandWindow w(prompts, 15);
    for (int k = 1; k <= 7; ++k)
        drag(w, QPoint(20, 20 + 30 * k), QPoint(60, 20 + 30 * k));
    for (int i = 0; i < 6; ++i)
        w.takeBack();
    // Five of the six calls succeed and only the last beeps, so the window passes on the pad's
    // refusal exactly once.
    QCOMPARE(prompts.beeps, 1);
    QVERIFY(hasStroke(w.pad(), 1));
}

void TestFreehand::confirmAsks_data()
{
    QTest::addColumn<bool>("draw");
    QTest::addColumn<QRect>("selection");  // null: none
    QTest::addColumn<int>("answer");       // Prompts::Answer to the question
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<int>("result");       // QDialog code, -1 still open
    QTest::addColumn<QSize>("kept");

    const QString nothing = QStringLiteral("何も入力されていません。\n何か書いて（描いて）ください。");
    const QString whole = QStringLiteral("必要領域が選択されていません。\n全領域を選択範囲としますか？");
    const int yes = int(Prompts::Answer::Yes), no = int(Prompts::Answer::No);
    // Yes to this question means going on drawing and No closes the window. For the question about
    // the whole pad it is the other way round: Yes accepts and No goes back to the drawing.
    QTest::newRow("blank pad, yes: draw on") << false << QRect() << yes << nothing << -1 << QSize();
    QTest::newRow("blank pad, no: closed") << false << QRect() << no << nothing << int(QDialog::Rejected) << QSize();
    // The part lies far from the stroke between (100, 100) and (200, 140). A chosen part without
    // ink is treated like a blank pad and gets the same question.
    QTest::newRow("white part chosen") << true << QRect(600, 300, 80, 60) << yes << nothing << -1 << QSize();
    QTest::newRow("no part, no: draw on") << true << QRect() << no << whole << -1 << QSize();
    QTest::newRow("no part, yes: whole pad") << true << QRect() << yes << whole << int(QDialog::Accepted) << kPadPx;
    // The part covers the whole stroke, so no question is expected and the queued answer stays
    // unused.
    QTest::newRow("part chosen") << true << QRect(90, 90, 151, 76) << yes << QString() << int(QDialog::Accepted)
                                 << QSize(151, 76);
}

void TestFreehand::confirmAsks()
{
    QFETCH(bool, draw);
    QFETCH(QRect, selection);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, result);
    QFETCH(QSize, kept);

    ScriptedPrompts prompts;
    // Queued before the click, because the question is answered while the click is still being
    // handled.
    prompts.answers.enqueue(Prompts::Answer(answer));
    FreehandWindow w(prompts, 15);
    w.show();
    if (draw)
        drag(w, QPoint(100, 100), QPoint(200, 140));
    if (!selection.isNull()) {
        w.startSelecting();
        // The end point is the corner plus the full size, as the selection's size is the
        // difference of the two points. QRect::bottomRight lies one pixel short and would give 150
        // x 75 instead of 151 x 76.
        drag(w, selection.topLeft(), selection.topLeft() + QPoint(selection.width(), selection.height()));
    }
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(prompts.lastText(), question);
    if (!question.isEmpty())
        QCOMPARE(prompts.asked.last().title, QStringLiteral("注意！"));
    // A dialog that has not finished already has the result 0, the same as Rejected, so an open
    // window is told apart by being visible.
    QCOMPARE(w.isVisible() ? -1 : w.result(), result);
    QCOMPARE(w.keptPicture() ? w.keptPicture()->size() : QSize(), kept);
    if (w.keptPicture()) {
        // A point of the stroke, where it lies in the kept part.
        const QPoint at = QPoint(150, 120) - (selection.isNull() ? QPoint() : selection.topLeft());
        // (150, 120) is the middle of the stroke. In the part that starts at (90, 90) it lies at
        // (60, 30), which shows that the right piece was cut out and not just one of the right
        // size.
        QVERIFY(inkAt(*w.keptPicture(), at.x(), at.y()));
    }
}

void TestFreehand::hintAndCursors()
{
    ScriptedPrompts prompts;
    FreehandWindow w(prompts, 15);
    const QHash<int, Qt::CursorShape> shapes = {{123, Qt::SizeAllCursor}, {125, Qt::PointingHandCursor}};
    // Set before the window is shown. A number missing from the table gives the forbidden cursor,
    // so a request for a wrong one fails the comparisons below.
    w.cursorFor = [&](int n) { return QCursor(shapes.value(n, Qt::ForbiddenCursor)); };
    QElapsedTimer clock;
    // Started before the window appears, so the time measured cannot be shorter than the time the
    // hint was up.
    clock.start();
    w.show();
    auto *hint = w.findChild<QLabel *>(QStringLiteral("lblBoxShift"));
    QCOMPARE(hint->text(), QStringLiteral("Shift+ドラッグで直線が引けます。"));
    QVERIFY(hint->isVisible());
    QCOMPARE(surface(w)->cursor().shape(), Qt::PointingHandCursor);
    drag(w, QPoint(100, 100), QPoint(200, 140));
    w.startSelecting();
    QCOMPARE(surface(w)->cursor().shape(), Qt::SizeAllCursor);
    mouse(surface(w), QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    QCOMPARE(surface(w)->cursor().shape(), Qt::PointingHandCursor);
    QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), 30000);
    // The hint must go away by itself, but not before 2.9 seconds have passed. The long timeout
    // above only serves slow machines.
    QVERIFY(clock.elapsed() >= 2900);
}

void TestFreehand::positionIsKeptBetweenOpenings()
{
    ScriptedPrompts prompts;
    FreehandCommand command(prompts, 15);
    QPoint firstCentre, secondAt;
    command.onShown = [&](FreehandWindow &w) {
        // run blocks until the window closes, so the steps are queued to happen in its event loop.
        // With the window as context the timer is dropped if the window goes first.
        QTimer::singleShot(0, &w, [&] {
            firstCentre = w.frameGeometry().center();
            // Moves the window off the centre, where the first opening puts it. Without this a
            // command that forgot the position would pass too.
            w.move(w.pos() + QPoint(-40, 30));
            drag(w, QPoint(100, 100), QPoint(200, 140));
            w.confirm();  // yes to the whole pad
        });
    };
    const std::optional<QImage> kept = command.run(nullptr);
    QVERIFY(kept);
    QCOMPARE(kept->size(), kPadPx);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Four pixels across both directions allow for rounding when the window is centred.
    QVERIFY((firstCentre - screenCentre).manhattanLength() <= 4);
    QVERIFY(command.lastPosition());

    command.onShown = [&](FreehandWindow &w) {
        QTimer::singleShot(0, &w, [&] {
            secondAt = w.pos();
            // A fresh pad each time, with the pen as it starts.
            QVERIFY(w.pad().blank());
            QCOMPARE(w.pad().penWidth(), 6);
            w.reject();
        });
    };
    // A rejected window gives no picture.
    QVERIFY(!command.run(nullptr));
    // The second window is not moved, so closing it leaves the remembered position equal to where
    // it opened.
    QCOMPARE(secondAt, *command.lastPosition());
}

void TestFreehand::quarterSizeKeepsThinLines()
{
    QImage pad(kPadPx, QImage::Format_RGB32);
    pad.fill(Qt::white);
    FreehandPad::paintSegment(pad, QPoint(3, 0), QPoint(3, 453), 1, qRgb(0, 0, 0));      // x = 3
    FreehandPad::paintSegment(pad, QPoint(0, 201), QPoint(1060, 201), 1, qRgb(255, 0, 0));  // y = 201
    // Both directions shrink by about four, so a line one pixel wide covers only a quarter of each
    // small pixel. Plain averaging would fade it to a pale tint.
    const QImage small = ReduceKeepingInk(pad, qRgb(255, 255, 255), QSize(265, 114));
    QCOMPARE(small.size(), QSize(265, 114));
    // x = 3 falls into small column 0, which must be fully opaque from top to bottom.
    for (int y = 0; y < small.height(); ++y)
        QVERIFY(qAlpha(small.pixel(0, y)) == 255);
    // Column 0 is left out because of the upright line. Row 10 comes from about rows 40 to 43 of
    // the pad, far from the red line at 201.
    for (int x = 1; x < small.width(); ++x)
        QCOMPARE(small.pixel(x, 10), 0u);  // paper is transparent
    int red = 0;
    // 201 * 114 / 454 is 50 in whole numbers, the small row that holds the line. The colour must
    // be pure red, not a mixture with the paper.
    for (int x = 1; x < small.width(); ++x)
        red += QColor::fromRgba(small.pixel(x, 201 * 114 / 454)) == QColor(255, 0, 0);
    QCOMPARE(red, small.width() - 1);
}

void TestFreehand::drawnItemKeepsThinLinesAndShowsTheForm()
{
    // A freehand item as the canvas shows it: 1061 x 454 pad pixels in a
    // 3979 x 1702 twip box, 15 twips a pixel, over a grey form.
    QImage picture(kPadPx, QImage::Format_RGB32);
    picture.fill(Qt::white);
    FreehandPad::paintSegment(picture, QPoint(501, 10), QPoint(501, 440), 1, qRgb(0, 0, 128));
    Document doc;
    doc.pictures = {picture};
    doc.pictureCount = 1;
    const int r = doc.items.append();
    doc.items.Kind(r) = 101;
    doc.items.X1(r) = 1500;
    doc.items.Y1(r) = 1500;
    doc.items.X2(r) = 1500 + 3979;
    doc.items.Y2(r) = 1500 + 1702;
    // Picture 0 of the list above is the one this item shows.
    doc.items.StyleOrSlot(r) = 0;
    // White is the colour that counts as paper in this item, so the form shows through there.
    doc.items.ColorOrKey(r) = 0xFFFFFF;

    QImage form(100, 100, QImage::Format_RGB32);
    // One flat grey, so stretching the form over the page leaves each point of it the same colour.
    form.fill(QColor(200, 200, 200));
    QImage canvas(units::kA4ShortTw / 15, units::kA4LongTw / 15, QImage::Format_RGB32);
    QPainter p(&canvas);
    RenderPage(p, doc, PageTarget::canvas(units::PixelScale{}, form, QSize(units::kA4ShortTw, units::kA4LongTw)));
    p.end();
    // The line's column: 1500 / 15 + 501 / 4.
    int inkRows = 0;
    // The line covers picture rows 10 to 440, about canvas rows 102 to 210, so all 90 rows from
    // 110 to 199 must hold it. Columns 222 to 227 leave some room around the expected 225.
    for (int y = 110; y < 200; ++y)
        for (int x = 222; x <= 227; ++x)
            if (QColor(canvas.pixel(x, y)) == QColor(0, 0, 128)) {
                // Leaving the inner loop counts a row once, even if the line is two pixels wide
                // there.
                ++inkRows;
                break;
            }
    QCOMPARE(inkRows, 90);
    // This point is inside the item but left of the line, so it tests the paper and not the bare
    // page.
    QCOMPARE(QColor(canvas.pixel(150, 150)), QColor(200, 200, 200));  // white shows the form
}

QTEST_MAIN(TestFreehand)
#include "test_freehand.moc"
