// Moving the whole overlay half a millimetre a click, the window of arrows
// that does it, and aligning the selected text boxes on the first one.
#include "button_bevel.h"
#include "canvas_tools.h"
#include "move_all.h"
#include "move_all_window.h"
#include "status_line.h"
#include "text_align.h"
#include "text_fixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The line item of the cases below: (500, 700) to (900, 700).
int addLine(Workspace &ws)
{
    ItemTable &t = ws.doc.items;
    const int r = t.append();
    t.Kind(r) = 1;
    t.X1(r) = 500;
    t.Y1(r) = 700;
    t.X2(r) = 900;
    t.Y2(r) = 700;
    t.PenWidth(r) = 1;
    return r;
}

QVector<int> lineOf(const Workspace &ws, int r)
{
    const ItemTable &t = ws.doc.items;
    return {t.X1(r), t.Y1(r), t.X2(r), t.Y2(r)};
}

UndoGroupEntry entryOf(const Workspace &ws, int i)
{
    const TextBox &b = ws.doc.textBoxes.at(i);
    return UndoGroupEntry{b.rotationAngle == 0, i, b.leftTw, b.topTw};
}

// A window of arrows as the main window owns it, handed to the tools.
struct MoveAllFixture : TextFixture {
    MoveAllWindow idou{ws, shell, &window};

    MoveAllFixture() { tools->setMoveAllWindow(&idou); }
    PictureButton *arrow(int direction) const { return idou.arrow(direction); }
};

}  // namespace

class TestMoveAll : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(!ButtonBevelPressed()); }

    void oneClickMovesEverything_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QVector<int>>("line");
        QTest::newRow("down") << int(move_all::Down) << 1000 << 1028 << QVector<int>{500, 728, 900, 728};
        QTest::newRow("up") << int(move_all::Up) << 1000 << 972 << QVector<int>{500, 672, 900, 672};
        QTest::newRow("left") << int(move_all::Left) << 972 << 1000 << QVector<int>{472, 700, 872, 700};
        QTest::newRow("right") << int(move_all::Right) << 1028 << 1000 << QVector<int>{528, 700, 928, 700};
    }
    void oneClickMovesEverything()
    {
        QFETCH(int, direction);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(QVector<int>, line);
        TextFixture f;
        f.addBox("abc", 1000, 1000);
        const int r = addLine(f.ws);

        MoveEverything(f.ws, direction);

        QCOMPARE(f.ws.doc.textBoxes.at(0).leftTw, left);
        QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, top);
        QCOMPARE(lineOf(f.ws, r), line);
    }

    // Each click rounds from whole twips: 28 a click, not 28.35.
    void tenClicksLoseTheHalfTwipEachTime()
    {
        TextFixture f;
        const int r = addLine(f.ws);
        f.ws.doc.items.X1(r) = 1000;
        for (int i = 0; i < 10; ++i)
            MoveEverything(f.ws, move_all::Right);
        QCOMPARE(f.ws.doc.items.X1(r), 1280);
        QCOMPARE(f.ws.doc.items.X2(r), 1180);
        for (int i = 0; i < 10; ++i)
            MoveEverything(f.ws, move_all::Left);
        QCOMPARE(f.ws.doc.items.X1(r), 1000);
    }

    // The live views follow: the label and a turned box's picture move with
    // their boxes, by the same whole twips.
    void liveTextMovesWithTheModel()
    {
        TextFixture f;
        f.addBox("upright", 1500, 3000);
        f.addBox("turned", 4500, 3000, 12, 180);
        const QPoint labelBefore = f.views().label(0)->pos();
        const QPoint pictureBefore = f.views().picture(1)->pos();
        QVERIFY(!f.views().picture(1)->isHidden());

        for (int i = 0; i < 15; ++i)
            MoveEverything(f.ws, move_all::Down);
        f.refresh();

        // 15 clicks of 28 twips: 420 twips, 28 pixels at 15 twips a pixel.
        QCOMPARE(f.ws.doc.textBoxes.at(1).topTw, 3420);
        QCOMPARE(f.views().label(0)->pos(), labelBefore + QPoint(0, 28));
        QCOMPARE(f.views().picture(1)->pos(), pictureBefore + QPoint(0, 28));
        QVERIFY(!f.views().picture(1)->isHidden());
        QVERIFY(f.views().label(1)->isHidden());
    }

    // An earlier record would take one box or item back to before the move,
    // out of register with everything else: after a move there is nothing
    // to undo.
    void moveLeavesNothingToUndoAndMarksTheLayout()
    {
        TextFixture f;
        f.addBox("abc", 1000, 1000);
        addLine(f.ws);
        f.ws.undo.lastOperation = UndoOp::ItemGrabbed;
        f.ws.doc.modified = false;

        MoveEverything(f.ws, move_all::Up);

        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);
        QVERIFY(f.ws.doc.modified);
    }

    // The start point readout names a box: after a click it shows where the
    // box went, and a readout naming no box stays as it was.
    void readoutFollowsTheNamedBox()
    {
        MoveAllFixture f;
        f.addBox("first", 1000, 1000);
        f.addBox("second", 3000, 1000, 12, 90);
        StatusLine status(f.shell);
        status.describeBox(f.ws.doc.textBoxes.at(1));
        QTest::mouseClick(f.arrow(move_all::Down), Qt::LeftButton);
        QCOMPARE(f.startOwner(), QStringLiteral("｛secon"));  // the first five characters
        QCOMPARE(f.startPoint(), units::PositionText(3000, 1028 + 120));  // a turned box: the first line's middle
        QVERIFY(status.describes(f.ws.doc.textBoxes.at(1)));

        status.describePoint(500, 500);
        QTest::mouseClick(f.arrow(move_all::Right), Qt::LeftButton);
        QCOMPARE(f.startPoint(), units::PositionText(500, 500));
        QCOMPARE(f.startOwner(), QString());
    }

    void emptyOverlayIsLeftAlone()
    {
        TextFixture f;
        f.ws.undo.lastOperation = UndoOp::ItemErased;
        MoveEverything(f.ws, move_all::Down);
        QVERIFY(!f.ws.doc.modified);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemErased);
    }

    // A coordinate at the end of its range stays; the rest still move.
    void coordinateOutOfRangeStays()
    {
        TextFixture f;
        const int r = addLine(f.ws);
        f.ws.doc.items.X2(r) = std::numeric_limits<std::int32_t>::max() - 10;
        MoveEverything(f.ws, move_all::Right);
        QCOMPARE(f.ws.doc.items.X2(r), std::numeric_limits<std::int32_t>::max() - 10);
        QCOMPARE(f.ws.doc.items.X1(r), 528);
    }

    void windowLayout()
    {
        MoveAllFixture f;
        MoveAllWindow &w = f.idou;
        QCOMPARE(w.objectName(), QStringLiteral("frmIdou"));
        QCOMPARE(w.size(), QSize(191, 191));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(w.windowType(), Qt::Tool);
        const QRect arrows[] = {{80, 70, 30, 30}, {48, 102, 30, 30}, {80, 134, 30, 30}, {112, 102, 30, 30}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f.arrow(i)->geometry(), arrows[i]);
            QCOMPARE(f.arrow(i)->objectName(), QStringLiteral("picMig(%1)").arg(i));
            QVERIFY(!f.arrow(i)->accessibleName().isEmpty());
            QCOMPARE(f.arrow(i)->toolTip(), f.arrow(i)->accessibleName());
        }
        QCOMPARE(w.closeButton()->geometry(), QRect(176, 0, 16, 16));
        QCOMPARE(w.caption()->text(), QStringLiteral("全編集データを 0.5mm 単位で移動します。"));
        QCOMPARE(w.caption()->geometry(), QRect(24, 32, 145, 33));
        QCOMPARE(w.caption()->font().pointSize(), 10);
    }

    // First at three quarters of the screen's width and a third of its
    // height; after that where it was closed, whichever way it was closed.
    void windowReopensWhereItWasClosed()
    {
        MoveAllFixture f;
        MoveAllWindow &w = f.idou;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        w.showWindow();
        QVERIFY(w.isVisible());
        QCOMPARE(w.pos(), QPoint(screen.x() + screen.width() * 3 / 4, screen.y() + screen.height() / 3));

        w.move(300, 200);
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        w.move(0, 0);  // wherever the hidden window may have been put meanwhile
        w.showWindow();
        QCOMPARE(w.pos(), QPoint(300, 200));

        w.move(420, 260);
        w.hide();  // as the main window closes its tool windows
        w.showWindow();
        QCOMPARE(w.pos(), QPoint(420, 260));
    }

    // Dragging the body moves the window by the distance the pointer moved.
    void windowIsDraggedByItsBody()
    {
        MoveAllFixture f;
        MoveAllWindow &w = f.idou;
        w.showWindow();
        w.move(300, 200);
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 150));
        QMouseEvent moveEvent(QEvent::MouseMove, QPointF(40, 170), w.mapToGlobal(QPointF(40, 170)), Qt::NoButton,
                              Qt::LeftButton, {});
        QApplication::sendEvent(&w, &moveEvent);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(40, 170));
        QCOMPARE(w.pos(), QPoint(330, 220));
    }

    // Held, an arrow is drawn pressed and sits a pixel lower right; the
    // click moves the overlay.
    void arrowPressedAndReleased_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("up") << int(move_all::Up) << QPoint(0, -28);
        QTest::newRow("left") << int(move_all::Left) << QPoint(-28, 0);
        QTest::newRow("down") << int(move_all::Down) << QPoint(0, 28);
        QTest::newRow("right") << int(move_all::Right) << QPoint(28, 0);
    }
    void arrowPressedAndReleased()
    {
        QFETCH(int, direction);
        QFETCH(QPoint, moved);
        MoveAllFixture f;
        f.addBox("abc", 3000, 3000);
        f.idou.showWindow();
        PictureButton *a = f.arrow(direction);
        const QPoint at = a->pos();
        const QImage raised = a->grab().toImage();

        QTest::mousePress(a, Qt::LeftButton, {}, QPoint(15, 15));
        QVERIFY(ButtonBevelPressed());
        QCOMPARE(a->pos(), at + QPoint(1, 1));
        const QImage pressed = a->grab().toImage();
        // Dark lines along the top and left, white along the bottom and right.
        QVERIFY(qGray(pressed.pixel(15, 0)) < 100);
        QVERIFY(qGray(pressed.pixel(0, 15)) < 100);
        QCOMPARE(pressed.pixel(15, 29), QColor(Qt::white).rgb());
        QCOMPARE(pressed.pixel(29, 15), QColor(Qt::white).rgb());
        QCOMPARE(f.ws.doc.textBoxes.at(0).leftTw, 3000);  // nothing moves before the click

        QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(15, 15));
        QVERIFY(!ButtonBevelPressed());
        QCOMPARE(a->pos(), at);
        QCOMPARE(a->grab().toImage(), raised);
        const TextBox &box = f.ws.doc.textBoxes.at(0);
        QCOMPARE(QPoint(box.leftTw, box.topTw), QPoint(3000, 3000) + moved);

        if (const QByteArray dir = qgetenv("PELORIN_SHOTS"); !dir.isEmpty() && direction == move_all::Down) {
            f.idou.grab().save(QString::fromLocal8Bit(dir) + "/frmIdou.png");
            QTest::mousePress(a, Qt::LeftButton, {}, QPoint(15, 15));
            f.idou.grab().save(QString::fromLocal8Bit(dir) + "/frmIdou_down_pressed.png");
            QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(40, 40));  // let go outside: no click
            QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, 3028);
        }
    }

    // The toolbar key: palettes closed, selection dropped, text live, state
    // MoveAll and the window open; on an empty layout only the palettes close.
    void toolbarKeyOpensTheWindow()
    {
        MoveAllFixture f;
        f.addBox("abc", 1000, 1000);
        f.ws.selection = {entryOf(f.ws, 0)};
        f.ws.selectionMode = SelectionMode::Building;

        f.tools->openMoveAll();

        QVERIFY(f.shell.calls.contains("ClosePalettes"));
        QVERIFY(f.ws.selection.isEmpty());
        QCOMPARE(f.ws.tool(), ToolState::MoveAll);
        QVERIFY(!f.ws.textBaked());
        QVERIFY(f.idou.isVisible());
        QVERIFY(!f.idou.isModal());
    }
    void toolbarKeyOnAnEmptyLayout()
    {
        MoveAllFixture f;
        f.tools->select(ToolState::Select, ToolOrigin::Tool);
        f.tools->openMoveAll();
        QVERIFY(f.shell.calls.contains("ClosePalettes"));
        QCOMPARE(f.ws.tool(), ToolState::Select);
        QVERIFY(!f.idou.isVisible());
    }

    // Three boxes chosen in the order 1200, 1500, 900: all go to the first.
    void alignOnTheFirstSelected_data()
    {
        QTest::addColumn<bool>("left");
        QTest::newRow("left") << true;
        QTest::newRow("top") << false;
    }
    void alignOnTheFirstSelected()
    {
        QFETCH(bool, left);
        TextFixture f;
        const int edges[] = {1200, 1500, 900};
        for (int i = 0; i < 3; ++i)
            f.addBox(QStringLiteral("文字列その%1です").arg(i), left ? edges[i] : 4000 + 600 * i,
                     left ? 4000 + 600 * i : edges[i]);
        f.addBox("not selected", 2000, 2000);
        const QVector<UndoGroupEntry> chosen{entryOf(f.ws, 0), entryOf(f.ws, 1), entryOf(f.ws, 2)};
        f.ws.selection = chosen;
        f.ws.doc.modified = false;

        left ? AlignLeft(f.ws, f.shell) : AlignTop(f.ws, f.shell);
        f.refresh();

        for (int i = 0; i < 3; ++i) {
            const TextBox &b = f.ws.doc.textBoxes.at(i);
            QCOMPARE(left ? b.leftTw : b.topTw, 1200);
            QCOMPARE(left ? b.topTw : b.leftTw, 4000 + 600 * i);  // the other way stays
            QCOMPARE(left ? f.views().label(i)->x() : f.views().label(i)->y(), 80);
        }
        QCOMPARE(f.ws.doc.textBoxes.at(3).leftTw, 2000);
        QCOMPARE(f.ws.doc.textBoxes.at(3).topTw, 2000);

        QCOMPARE(f.ws.undo.lastOperation, UndoOp::SelectionMoved);
        QCOMPARE(f.ws.undo.group.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.ws.undo.group.at(i).textIndex, chosen.at(i).textIndex);
            QCOMPARE(f.ws.undo.group.at(i).leftTw, chosen.at(i).leftTw);
            QCOMPARE(f.ws.undo.group.at(i).topTw, chosen.at(i).topTw);
        }
        QVERIFY(f.ws.selection.isEmpty());
        QVERIFY(f.ws.doc.modified);
        QCOMPARE(f.startOwner(), QStringLiteral("｛文字列その"));
        QCOMPARE(f.startCaption(), QStringLiteral("････｝の始点"));
        const TextBox &first = f.ws.doc.textBoxes.at(0);
        QVERIFY(f.shell.calls.contains(QStringLiteral("ShowPoint %1 %2").arg(first.leftTw).arg(first.topTw)));
    }

    void alignWithNothingSelected()
    {
        TextFixture f;
        f.addBox("a", 1200, 1000);
        f.addBox("b", 1500, 1300);
        f.ws.undo.lastOperation = UndoOp::TextEdited;
        f.ws.doc.modified = false;
        AlignLeft(f.ws, f.shell);
        f.refresh();
        AlignTop(f.ws, f.shell);
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(1).leftTw, 1500);
        QCOMPARE(f.ws.doc.textBoxes.at(1).topTw, 1300);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextEdited);
        QVERIFY(!f.ws.doc.modified);
        QVERIFY(f.shell.calls.isEmpty());
    }

    // A turned box is aligned by its picture's edge, not by its hidden
    // label: turned upside down, the picture lies left of the box's corner.
    void turnedEntryAlignsByItsPicture()
    {
        TextFixture f;
        f.addBox("upside down", 6000, 2000, 12, 180);
        f.addBox("upright", 3000, 3000);
        f.addBox("upside down", 7000, 4000, 12, 180);
        const int pictureX = f.views().picture(0)->x();
        QVERIFY(pictureX * 15 < 6000 - 300);  // far enough from the label's edge to tell them apart
        f.ws.selection = {entryOf(f.ws, 0), entryOf(f.ws, 1), entryOf(f.ws, 2)};
        QVERIFY(!f.ws.selection.at(0).shownAsLabel);

        AlignLeft(f.ws, f.shell);
        f.refresh();

        QCOMPARE(f.ws.doc.textBoxes.at(0).leftTw, 6000);  // the first stays
        QCOMPARE(f.views().picture(0)->x(), pictureX);
        QCOMPARE(f.views().label(1)->x(), pictureX);
        QCOMPARE(f.views().picture(2)->x(), pictureX);
        // The same text turned the same way: its corner lands on the first one's.
        QCOMPARE(f.ws.doc.textBoxes.at(2).leftTw, 6000);
        QCOMPARE(f.ws.doc.textBoxes.at(2).topTw, 4000);
    }
};

QTEST_MAIN(TestMoveAll)
#include "test_move_all.moc"
