// The pointer and the keys on live text boxes: dragging one box, building a
// selection with Ctrl-clicks, moving and copying the selection, the box menu,
// double-click editing, erasing a box, and Ctrl + arrow nudges.
#include "canvas_tools.h"
#include "cursor_numbers.h"
#include "hit_test.h"
#include "null_hosts.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "text_fixture.h"
#include "text_items.h"
#include "text_selection.h"
#include "workspace.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// Records what the box handlers ask of the main window; ShowPoint acts as
// the main window's does.
class DragShell : public NullHosts {
public:
    explicit DragShell(Workspace &) {}

    QStringList calls;
    QList<int> cursors;
    QVector<QLineF> outline;
    QList<QPointF> scrolledAt;
    QMap<QString, bool> visible;
    int popups = 0;

    void ResetCommandStates() override { calls << "ResetCommandStates"; }
    void SetCommandEnabled(CommandKey key, bool on) override
    {
        calls << QStringLiteral("SetCommandEnabled %1 %2").arg(key.text(), on ? "on" : "off");
    }
    void SetCommandVisible(CommandKey key, bool on) override { visible[QString(key.text())] = on; }
    void ShowPoint(int leftTw, int topTw) override
    {
        SetStatusText(StatusReadout::StartPoint, units::PositionText(leftTw, topTw));
        SetStatusText(StatusReadout::Moved, QString());
    }
    void PopupTextBoxMenu(QPoint) override { ++popups; }
    void SetCanvasCursor(int number) override { cursors << number; }
    void SetCanvasOutline(const QVector<QLineF> &segments) override { outline = segments; }
    QPointF AutoScrollAt(QPointF p) override
    {
        scrolledAt << p;
        return p;
    }

    QString text(StatusReadout r) const { return StatusText(r); }
    int lastCursor() const { return cursors.isEmpty() ? -1 : cursors.last(); }
};

struct DragFixture : ToolRig<DragShell> {
    // The angle comes before the size here.
    int addBox(const QString &caption, int left, int top, int angle = 0, double size = 12)
    {
        return ToolRig::addBox(caption, left, top, size, angle);
    }
    const TextBox &box(int i) const { return ws.doc.textBoxes.at(i); }
    QRect rectOf(int i) const { return TextBoxRectTw(box(i), ws.scale); }
    // A point well inside box i, on whole pixels as the canvas gives them.
    QPointF inside(int i) const
    {
        const QRect r = rectOf(i);
        return {double(r.left() + 30), double(r.top() + 30)};
    }

    void press(QPointF at, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        tools->press({at.x(), at.y(), b, b, m});
        refresh();
    }
    void moveTo(QPointF at, Qt::KeyboardModifiers m = {})
    {
        tools->move({at.x(), at.y(), Qt::NoButton, Qt::LeftButton, m});
        refresh();
    }
    void release(QPointF at, Qt::KeyboardModifiers m = {})
    {
        tools->release({at.x(), at.y(), Qt::LeftButton, Qt::NoButton, m});
        refresh();
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers m = {})
    {
        press(from, m);
        moveTo((from + to) / 2, m);
        moveTo(to, m);
        release(to, m);
    }
    void ctrlClick(int i)
    {
        const QPointF at = inside(i);
        press(at, Qt::ControlModifier);
        release(at, Qt::ControlModifier);
    }
    void ctrlKey(int key)
    {
        tools->key(key, Qt::ControlModifier);
        refresh();
    }
};

QVector<QLineF> frameAt(const QRect &r)
{
    const double x1 = r.left(), y1 = r.top(), x2 = r.left() + r.width(), y2 = r.top() + r.height();
    return {QLineF(x1, y1, x2, y1), QLineF(x1, y1, x1, y2), QLineF(x2, y1, x2, y2), QLineF(x1, y2, x2, y2)};
}

QPoint cornerOf(const TextBox &b) { return {b.leftTw, b.topTw}; }

}  // namespace

class TestTextDrag : public QObject {
    Q_OBJECT

private slots:
    // One box dragged alone: the frame and the readout follow the pointer,
    // the model changes only at the release, by exactly the pointer's way.
    // A turned box moves by its own corner, which its hidden label keeps,
    // and its picture follows by the same amount.
    void singleDrag_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("byTw");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("upright") << 0 << QPoint(500, 300) << "8.8:  5.3" << int(UndoOp::TextMoved) << true;
        QTest::newRow("upright, up and left") << 0 << QPoint(-600, -450) << "-10.6:  -7.9" << int(UndoOp::TextMoved)
                                              << true;
        QTest::newRow("turned 90") << 90 << QPoint(510, 300) << "9:  5.3" << int(UndoOp::RotatedTextMoved) << false;
        QTest::newRow("turned 30") << 30 << QPoint(-150, 900) << "-2.6:  15.9" << int(UndoOp::RotatedTextMoved)
                                   << false;
    }
    void singleDrag()
    {
        QFETCH(int, angle);
        QFETCH(QPoint, byTw);
        QFETCH(QString, readout);
        QFETCH(int, code);
        QFETCH(bool, scrolls);
        DragFixture f;
        f.addBox(QStringLiteral("請求書番号"), 1500, 3000);
        const int i = f.addBox(QStringLiteral("御中"), 3000, 6000, angle);
        const TextBox before = f.box(i);
        const QRect rectBefore = f.rectOf(i);
        QWidget *shown = angle ? static_cast<QWidget *>(f.views().picture(i)) : f.views().label(i);
        const QPoint shownBefore = shown->pos();
        f.ws.doc.modified = false;
        f.ws.undo.lastOperation = UndoOp::ItemDrawn;

        const QPointF from = f.inside(i), to = from + QPointF(byTw);
        f.press(from);
        QVERIFY(f.ws.doc.modified);  // a press on a box counts as a change
        QCOMPARE(f.shell.outline, frameAt(rectBefore));
        f.moveTo(to);
        QCOMPARE(f.shell.text(StatusReadout::Moved), readout);
        QCOMPARE(f.shell.outline, frameAt(rectBefore.translated(byTw)));
        QCOMPARE(cornerOf(f.box(i)), cornerOf(before));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemDrawn);
        QCOMPARE(!f.shell.scrolledAt.isEmpty(), scrolls);
        f.release(to);

        QCOMPARE(cornerOf(f.box(i)), cornerOf(before) + byTw);
        QCOMPARE(f.box(i).rotationAngle, angle);
        QCOMPARE(int(f.ws.undo.lastOperation), code);
        QCOMPARE(f.ws.undo.textIndex, i);
        QCOMPARE(cornerOf(f.ws.undo.text), cornerOf(before));
        QCOMPARE(f.ws.undo.text.rotationAngle, angle);
        QCOMPARE(f.ws.textUnderEdit, i);
        QVERIFY(f.shell.outline.isEmpty());
        QCOMPARE(f.shell.text(StatusReadout::Moved), QString());
        QCOMPARE(f.shell.text(StatusReadout::StartPoint),
                 units::PositionText(before.leftTw + byTw.x(), before.topTw + byTw.y()));
        // The hidden label of a turned box keeps its corner.
        const QWidget *label = f.views().label(i);
        QCOMPARE(label->pos(), QPoint(f.ws.scale.pxFromTwX(before.leftTw + byTw.x()),
                                      f.ws.scale.pxFromTwY(before.topTw + byTw.y())));
        QCOMPARE(label->isVisibleTo(f.views().canvas()), angle == 0);
        if (angle)
            QCOMPARE(shown->pos(), shownBefore + byTw / 15);
        // The other box stays.
        QCOMPARE(cornerOf(f.box(0)), QPoint(1500, 3000));
    }

    // The box's own widget follows the pointer during the drag.
    void singleDragMovesTheWidgetMeanwhile()
    {
        DragFixture f;
        const int i = f.addBox(QStringLiteral("摘要"), 3000, 3000);
        const QPoint at = f.views().label(i)->pos();
        f.press(f.inside(i));
        f.moveTo(f.inside(i) + QPointF(300, 150));
        QCOMPARE(f.views().label(i)->pos(), at + QPoint(20, 10));
    }

    // The right button pops up the box's menu; "回転なし" is offered only
    // for a turned box, and the box is kept for Undo with its angle.
    void rightPressPopsUpTheMenu_data()
    {
        QTest::addColumn<int>("angle");
        QTest::newRow("upright") << 0;
        QTest::newRow("turned") << 270;
    }
    void rightPressPopsUpTheMenu()
    {
        QFETCH(int, angle);
        DragFixture f;
        f.addBox(QStringLiteral("甲"), 1500, 1500);
        const int i = f.addBox(QStringLiteral("宛名の欄"), 3000, 6000, angle);
        f.press(f.inside(i), {}, Qt::RightButton);
        QCOMPARE(f.shell.popups, 1);
        QCOMPARE(f.shell.visible.value("mnu0"), angle != 0);
        QCOMPARE(f.ws.textUnderEdit, i);
        QCOMPARE(f.ws.undo.text.rotationAngle, angle);
        QCOMPARE(f.shell.text(StatusReadout::StartPointOwner), QStringLiteral("｛宛名の欄"));
        QVERIFY(f.shell.outline.isEmpty());
        QVERIFY(!f.tools->textBoxPointer().dragging());
    }

    // Ctrl-clicks build the selection: one entry per box (a second
    // Ctrl-click adds nothing), frames on each, the first box described.
    // The click drops the box on itself, so nothing is copied and the undo
    // record is left alone.
    void ctrlClickSelectsAndCopiesNothing()
    {
        DragFixture f;
        const int a = f.addBox(QStringLiteral("あいうえおかきくけこ"), 1500, 1500);
        const int t = f.addBox(QStringLiteral("回った文字"), 1500, 4500, 90);
        f.ws.undo.lastOperation = UndoOp::ItemErased;
        f.ws.undo.copies = {TextBox{}};

        f.ctrlClick(a);
        QCOMPARE(f.ws.selectionMode, SelectionMode::Building);
        QCOMPARE(f.shell.text(StatusReadout::StartPointOwner), QStringLiteral("｛あいうえお"));
        QCOMPARE(f.shell.lastCursor(), int(cursor::Default));  // the copy pointer only while pressed
        f.ctrlClick(t);
        f.ctrlClick(a);

        QCOMPARE(f.ws.doc.textBoxes.size(), 2);
        QCOMPARE(f.ws.selection.size(), 2);
        const UndoGroupEntry &first = f.ws.selection.at(0), &second = f.ws.selection.at(1);
        QCOMPARE(first.textIndex, a);
        QVERIFY(first.shownAsLabel);
        QCOMPARE(QPoint(first.leftTw, first.topTw), QPoint(1500, 1500));
        QCOMPARE(second.textIndex, t);
        QVERIFY(!second.shownAsLabel);
        QCOMPARE(QPoint(second.leftTw, second.topTw), QPoint(1500, 4500));
        QCOMPARE(f.shell.outline, frameAt(f.rectOf(a)) + frameAt(f.rectOf(t)));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemErased);
        QCOMPARE(f.ws.undo.copies.size(), 1);
        QVERIFY(f.shell.cursors.contains(cursor::Copy));
        // The selection describes its first box, not the last one clicked.
        QCOMPARE(f.shell.text(StatusReadout::StartPointOwner), QStringLiteral("｛あいうえお"));
    }

    // A plain drag of one box of a selection moves them all by exactly the
    // pointer's way, wherever it is dropped; the undo group holds where
    // each was when chosen, and the selection goes.
    void groupMove_data()
    {
        QTest::addColumn<QPoint>("byTw");
        QTest::addColumn<bool>("ontoBox");
        QTest::newRow("on the page") << QPoint(500, 300) << false;
        QTest::newRow("on the page, up and left") << QPoint(-735, -420) << false;
        QTest::newRow("on another box") << QPoint(1200, 2400) << true;
    }
    void groupMove()
    {
        QFETCH(QPoint, byTw);
        QFETCH(bool, ontoBox);
        DragFixture f;
        const int a = f.addBox(QStringLiteral("品名"), 2000, 2000);
        const int b = f.addBox(QStringLiteral("数量"), 6000, 3000);
        const int t = f.addBox(QStringLiteral("備考"), 3000, 9000, 90);
        const QPointF from = f.inside(b), to = from + QPointF(byTw);
        int other = -1;
        if (ontoBox)
            other = f.addBox(QStringLiteral("ここに落とす"), int(to.x()) - 60, int(to.y()) - 60);
        f.ctrlClick(a);
        f.ctrlClick(b);
        f.ctrlClick(t);
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, to.x(), to.y()), other);
        const QVector<UndoGroupEntry> chosen = f.ws.selection;
        const QVector<QLineF> framesBefore = f.shell.outline;
        f.ws.doc.modified = false;

        f.press(from);
        QCOMPARE(f.ws.selectionMode, SelectionMode::Moving);
        QCOMPARE(f.shell.lastCursor(), int(cursor::Select));
        f.moveTo(to);
        QCOMPARE(f.shell.outline.size(), framesBefore.size());
        for (int s = 0; s < framesBefore.size(); ++s)
            QCOMPARE(f.shell.outline.at(s), framesBefore.at(s).translated(QPointF(byTw)));
        QCOMPARE(cornerOf(f.box(a)), QPoint(2000, 2000));  // only the frames move meanwhile
        f.release(to);

        QCOMPARE(cornerOf(f.box(a)), QPoint(2000, 2000) + byTw);
        QCOMPARE(cornerOf(f.box(b)), QPoint(6000, 3000) + byTw);
        QCOMPARE(cornerOf(f.box(t)), QPoint(3000, 9000) + byTw);
        if (other >= 0)
            QCOMPARE(cornerOf(f.box(other)), QPoint(int(to.x()) - 60, int(to.y()) - 60));
        QCOMPARE(f.ws.doc.textBoxes.size(), ontoBox ? 4 : 3);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::SelectionMoved);
        QCOMPARE(f.ws.undo.group.size(), 3);
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(f.ws.undo.group.at(n).textIndex, chosen.at(n).textIndex);
            QCOMPARE(f.ws.undo.group.at(n).shownAsLabel, chosen.at(n).shownAsLabel);
            QCOMPARE(QPoint(f.ws.undo.group.at(n).leftTw, f.ws.undo.group.at(n).topTw),
                     QPoint(chosen.at(n).leftTw, chosen.at(n).topTw));
        }
        QVERIFY(f.ws.doc.modified);
        QCOMPARE(f.ws.selectionMode, SelectionMode::None);
        QVERIFY(f.ws.selection.isEmpty());
        QVERIFY(f.shell.outline.isEmpty());
        QCOMPARE(f.shell.lastCursor(), int(cursor::Default));
        QCOMPARE(f.shell.text(StatusReadout::StartPoint), units::PositionText(6000 + byTw.x(), 3000 + byTw.y()));
        // The turned box's hidden label went with its picture.
        QCOMPARE(f.views().label(t)->pos(),
                 QPoint(f.ws.scale.pxFromTwX(3000 + byTw.x()), f.ws.scale.pxFromTwY(9000 + byTw.y())));
    }

    // A plain press on a box outside the selection drops the selection and
    // drags that box alone.
    void plainPressOutsideTheSelectionDragsOneBox()
    {
        DragFixture f;
        const int a = f.addBox(QStringLiteral("一"), 1500, 1500);
        const int b = f.addBox(QStringLiteral("二"), 4500, 1500);
        const int c = f.addBox(QStringLiteral("三"), 1500, 4500);
        f.ctrlClick(a);
        f.ctrlClick(b);
        f.drag(f.inside(c), f.inside(c) + QPointF(500, 300));
        QCOMPARE(f.ws.selectionMode, SelectionMode::None);
        QVERIFY(f.ws.selection.isEmpty());
        QCOMPARE(cornerOf(f.box(a)), QPoint(1500, 1500));
        QCOMPARE(cornerOf(f.box(b)), QPoint(4500, 1500));
        QCOMPARE(cornerOf(f.box(c)), QPoint(2000, 4800));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextMoved);
    }

    // A Ctrl-drag copies the selection by the pointer's way, appended in the
    // order chosen, each with its text, style and angle. Dropped on a box,
    // a way of 169 twips or less either way copies nothing and keeps the
    // selection; on the empty page any way copies.
    void groupCopy_data()
    {
        QTest::addColumn<QPoint>("byTw");
        QTest::addColumn<bool>("ontoBox");
        QTest::addColumn<bool>("copies");
        QTest::newRow("page, 100 right") << QPoint(100, 0) << false << true;
        QTest::newRow("page, far") << QPoint(1815, 2730) << false << true;
        QTest::newRow("box, 100 right") << QPoint(100, 0) << true << false;
        QTest::newRow("box, 169 both ways") << QPoint(-169, 169) << true << false;
        QTest::newRow("box, 170 down") << QPoint(0, 170) << true << true;
        QTest::newRow("box, far") << QPoint(1815, 2730) << true << true;
    }
    void groupCopy()
    {
        QFETCH(QPoint, byTw);
        QFETCH(bool, ontoBox);
        QFETCH(bool, copies);
        DragFixture f;
        const int t = f.addBox(QStringLiteral("回して写す"), 2000, 9000, 90);
        const int a = f.addBox(QStringLiteral("写す文字の列"), 2000, 2000, 0, 16);
        f.ws.doc.textBoxes[a].bold = true;
        f.ws.doc.textBoxes[a].foreColor = 255;
        f.ws.doc.textBoxes[a].fontName = QStringLiteral("ＭＳ ゴシック");
        f.views().showBox(a);
        // Pressed near its right end: a short way to the right leaves it.
        const QRect r = f.rectOf(a);
        const QPointF from(r.left() + r.width() - 30, r.top() + 30), to = from + QPointF(byTw);
        if (ontoBox && !r.contains(to.toPoint()))
            f.addBox(QStringLiteral("ここに落とす"), int(to.x()) - 60, int(to.y()) - 60);
        const int boxes = int(f.ws.doc.textBoxes.size());
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, to.x(), to.y()) >= 0, ontoBox);
        f.ctrlClick(a);
        f.ctrlClick(t);
        const TextBox boxA = f.box(a), boxT = f.box(t);
        f.ws.undo.lastOperation = UndoOp::TextEdited;
        f.ws.doc.modified = false;

        f.drag(from, to, Qt::ControlModifier);

        if (!copies) {
            QCOMPARE(f.ws.doc.textBoxes.size(), boxes);
            QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextEdited);
            QCOMPARE(f.ws.selectionMode, SelectionMode::Building);
            QCOMPARE(f.ws.selection.size(), 2);
            QCOMPARE(f.shell.outline, frameAt(f.rectOf(a)) + frameAt(f.rectOf(t)));
            return;
        }
        QCOMPARE(f.ws.doc.textBoxes.size(), boxes + 2);
        QCOMPARE(cornerOf(f.box(a)), QPoint(2000, 2000));
        QCOMPARE(cornerOf(f.box(t)), QPoint(2000, 9000));
        const TextBox &copyA = f.box(boxes), &copyT = f.box(boxes + 1);
        QCOMPARE(cornerOf(copyA), QPoint(2000, 2000) + byTw);
        QCOMPARE(cornerOf(copyT), QPoint(2000, 9000) + byTw);
        QCOMPARE(copyA.caption, boxA.caption);
        QCOMPARE(copyA.style(), boxA.style());
        QCOMPARE(copyA.rotationAngle, 0);
        QCOMPARE(copyT.caption, boxT.caption);
        QCOMPARE(copyT.rotationAngle, 90);
        QVERIFY(f.views().picture(boxes + 1) && f.views().picture(boxes + 1)->isVisibleTo(f.views().canvas()));
        QVERIFY(!f.views().label(boxes + 1)->isVisibleTo(f.views().canvas()));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::SelectionCopied);
        QCOMPARE(f.ws.undo.copies.size(), 2);
        QCOMPARE(cornerOf(f.ws.undo.copies.at(0)), cornerOf(copyA));
        QCOMPARE(f.ws.undo.copies.at(0).caption, copyA.caption);
        QCOMPARE(f.ws.undo.copies.at(1).rotationAngle, 90);
        // Undo brings back the readouts of when the selection was begun.
        QCOMPARE(f.ws.undo.startOwnerCaption, QStringLiteral("｛写す文字の"));
        QCOMPARE(f.ws.undo.startPointCaption, units::PositionText(2000, 2000));
        QVERIFY(f.ws.doc.modified);
        QCOMPARE(f.ws.selectionMode, SelectionMode::None);
        QVERIFY(f.ws.selection.isEmpty());
        QVERIFY(f.shell.outline.isEmpty());
    }

    // A press on the empty page drops the selection.
    void pressOnThePageDropsTheSelection()
    {
        DragFixture f;
        const int a = f.addBox(QStringLiteral("一"), 1500, 1500);
        f.ctrlClick(a);
        QVERIFY(!f.shell.outline.isEmpty());
        f.tools->select(ToolState::Erase, ToolOrigin::Tool);  // no new text: the press only lands
        f.press(QPointF(9000, 12000));
        QCOMPARE(f.ws.selectionMode, SelectionMode::None);
        QVERIFY(f.ws.selection.isEmpty());
        QVERIFY(f.shell.outline.isEmpty());
    }

    // Double-clicking a box opens it for editing, kept whole for Undo.
    void doubleClickOpensTheBox()
    {
        DragFixture f;
        f.addBox(QStringLiteral("前"), 1500, 1500);
        const int i = f.addBox(QStringLiteral("直す文字"), 3000, 6000, 90);
        const QPointF at = f.inside(i);
        bool opened = false;
        WhenModal([&](QWidget *w) {
            opened = w == &f.text->entryWindow();
            QCOMPARE(f.text->entryWindow().mode(), TextEntryMode::Edit);
            QCOMPARE(f.text->entryWindow().entryText(), QStringLiteral("直す文字"));
            f.text->entryWindow().cancel();
        });
        f.press(at);
        f.release(at);
        f.tools->doubleClick({at.x(), at.y(), Qt::LeftButton, Qt::LeftButton, {}});
        QVERIFY(opened);
        QCOMPARE(f.ws.textUnderEdit, i);
        QCOMPARE(f.ws.undo.text.caption, QStringLiteral("直す文字"));
        QCOMPARE(f.ws.undo.text.rotationAngle, 90);
    }

    // Erasing the middle one of three: the third takes its place with its
    // own text, style, angle and corner; the record holds all that Undo
    // needs to bring the erased box back, its angle included. The readouts
    // go when they named the erased box.
    void eraseTheMiddleBox_data()
    {
        QTest::addColumn<bool>("described");
        QTest::newRow("readouts describe it") << true;
        QTest::newRow("readouts describe another") << false;
    }
    void eraseTheMiddleBox()
    {
        QFETCH(bool, described);
        DragFixture f;
        f.addBox(QStringLiteral("最初"), 1500, 1500);
        const int m = f.addBox(QStringLiteral("真ん中の箱"), 1500, 4500, 90, 14);
        f.ws.doc.textBoxes[m].italic = true;
        f.ws.doc.textBoxes[m].foreColor = 8388608;
        f.views().showBox(m);
        const int c = f.addBox(QStringLiteral("三番目"), 6000, 9000, 0, 20);
        const TextBox erased = f.box(m), third = f.box(c);
        const QString label2 = described ? QStringLiteral("｛真ん中の箱") : QStringLiteral("｛最初");
        const QString lblEnd = described ? units::PositionText(1500, 4500) : units::PositionText(1500, 1500);
        f.shell.SetStatusText(StatusReadout::StartPointOwner, label2);
        f.shell.SetStatusText(StatusReadout::StartCaption, QStringLiteral("････｝の始点"));
        f.shell.SetStatusText(StatusReadout::StartPoint, lblEnd);
        f.ws.doc.modified = false;
        f.tools->select(ToolState::Erase, ToolOrigin::Tool);
        f.press(f.inside(m));

        QCOMPARE(f.ws.doc.textBoxes.size(), 2);
        QCOMPARE(f.box(0).caption, QStringLiteral("最初"));
        const TextBox &now = f.box(1);
        QCOMPARE(now.caption, third.caption);
        QCOMPARE(now.style(), third.style());
        QCOMPARE(cornerOf(now), cornerOf(third));
        QCOMPARE(now.rotationAngle, 0);
        QCOMPARE(f.views().label(1)->text(), third.caption);
        QVERIFY(f.views().label(1)->isVisibleTo(f.views().canvas()));
        QVERIFY(!f.views().picture(1) || !f.views().picture(1)->isVisibleTo(f.views().canvas()));
        QCOMPARE(f.views().widgetCount(), 2);

        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextErased);
        QCOMPARE(f.ws.undo.textIndex, m);
        const TextBox &kept = f.ws.undo.text;
        QCOMPARE(kept.caption, erased.caption);
        QCOMPARE(kept.style(), erased.style());
        QCOMPARE(cornerOf(kept), QPoint(1500, 4500));
        QCOMPARE(kept.rotationAngle, 90);
        QCOMPARE(f.ws.undo.startOwnerCaption, label2);
        QCOMPARE(f.ws.undo.startPointCaption, lblEnd);
        QVERIFY(f.ws.doc.modified);
        QCOMPARE(f.ws.tool(), ToolState::Erase);
        if (described) {
            QCOMPARE(f.shell.text(StatusReadout::StartPointOwner), QString());
            QCOMPARE(f.shell.text(StatusReadout::StartCaption), QStringLiteral("始点"));
            QCOMPARE(f.shell.text(StatusReadout::StartPoint), QString());
        } else {
            QCOMPARE(f.shell.text(StatusReadout::StartPointOwner), label2);
            QCOMPARE(f.shell.text(StatusReadout::StartPoint), lblEnd);
        }
    }

    // Erasing the only box with no item left empties the layout: the
    // window's empty rule applies and the text tool comes back.
    void eraseTheOnlyBox_data()
    {
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<bool>("itemLeft");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("no form") << false << false << QStringList{"ResetCommandStates"};
        QTest::newRow("form shown") << true << false
                                    << QStringList{"SetCommandEnabled mnuText off", "SetCommandEnabled mnuCGdel off",
                                                   "SetCommandEnabled Close_C off", "SetCommandEnabled Del_C off"};
        QTest::newRow("an item left") << false << true << QStringList{};
    }
    void eraseTheOnlyBox()
    {
        QFETCH(bool, formShown);
        QFETCH(bool, itemLeft);
        QFETCH(QStringList, calls);
        DragFixture f;
        f.ws.formImage.shown = formShown;
        if (itemLeft) {
            const int r = f.ws.doc.items.append();
            f.ws.doc.items.Kind(r) = 4;
            f.ws.doc.items.X1(r) = 9000;
            f.ws.doc.items.Y1(r) = 9000;
            f.ws.doc.items.X2(r) = 9500;
            f.ws.doc.items.Y2(r) = 9500;
        }
        const int i = f.addBox(QStringLiteral("唯一"), 1500, 1500, 180);
        f.tools->select(ToolState::Erase, ToolOrigin::Tool);
        f.press(f.inside(i));
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QCOMPARE(f.shell.calls, calls);
        QCOMPARE(f.ws.tool(), itemLeft ? ToolState::Erase : ToolState::Text);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextErased);
        QCOMPARE(f.ws.undo.text.rotationAngle, 180);
        QCOMPARE(f.shell.text(StatusReadout::StartCaption), QStringLiteral("始点"));
        QVERIFY(!f.views().label(0)->isVisibleTo(f.views().canvas()));
        QVERIFY(!f.views().picture(0) || !f.views().picture(0)->isVisibleTo(f.views().canvas()));
    }

    // Ctrl + arrows move the whole selection by half a millimetre, each
    // coordinate rounded to the twip from where it stands; a turned box and
    // an upright one step alike. Undo gets the places the boxes had when
    // chosen; the readouts name the first box at its corner, the start point
    // every other readout of an upright box shows.
    void nudge_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QPoint>("moved");
        const int L = Qt::Key_Left, R = Qt::Key_Right, U = Qt::Key_Up, D = Qt::Key_Down;
        QTest::newRow("right x3") << QList<int>{R, R, R} << QPoint(84, 0);
        QTest::newRow("left") << QList<int>{L} << QPoint(-28, 0);
        QTest::newRow("down x2, up") << QList<int>{D, D, U} << QPoint(0, 28);
        QTest::newRow("up x3") << QList<int>{U, U, U} << QPoint(0, -84);
        QTest::newRow("right, down, left, up") << QList<int>{R, D, L, U} << QPoint(0, 0);
        QTest::newRow("a letter between") << QList<int>{R, Qt::Key_A, R} << QPoint(56, 0);
    }
    void nudge()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QPoint, moved);
        DragFixture f;
        const int t = f.addBox(QStringLiteral("回った箱"), 5000, 5000, 90);
        const int a = f.addBox(QStringLiteral("動かす箱"), 1000, 1000);
        f.addBox(QStringLiteral("選ばない"), 1000, 9000);
        f.ctrlClick(a);
        f.ctrlClick(t);
        f.ws.doc.modified = false;
        for (int k : keys)
            f.ctrlKey(k);

        QCOMPARE(cornerOf(f.box(a)), QPoint(1000, 1000) + moved);
        QCOMPARE(cornerOf(f.box(t)), QPoint(5000, 5000) + moved);
        QCOMPARE(cornerOf(f.box(2)), QPoint(1000, 9000));
        QCOMPARE(f.ws.doc.modified, true);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::SelectionMoved);
        QCOMPARE(f.ws.undo.group.size(), 2);
        QCOMPARE(QPoint(f.ws.undo.group.at(0).leftTw, f.ws.undo.group.at(0).topTw), QPoint(1000, 1000));
        QCOMPARE(QPoint(f.ws.undo.group.at(1).leftTw, f.ws.undo.group.at(1).topTw), QPoint(5000, 5000));
        // The selection stays, frames on the boxes where they are now.
        QCOMPARE(f.ws.selectionMode, SelectionMode::Building);
        QCOMPARE(f.shell.outline, frameAt(f.rectOf(a)) + frameAt(f.rectOf(t)));
        QCOMPARE(f.views().label(a)->pos(), QPoint(f.ws.scale.pxFromTwX(1000 + moved.x()),
                                                   f.ws.scale.pxFromTwY(1000 + moved.y())));
        QCOMPARE(f.views().label(t)->pos(), QPoint(f.ws.scale.pxFromTwX(5000 + moved.x()),
                                                   f.ws.scale.pxFromTwY(5000 + moved.y())));
        QCOMPARE(f.shell.text(StatusReadout::StartPointOwner), QStringLiteral("｛動かす箱"));
        QCOMPARE(f.shell.text(StatusReadout::StartCaption), QStringLiteral("････｝の始点"));
        QCOMPARE(f.shell.text(StatusReadout::StartPoint), units::PositionText(1000 + moved.x(), 1000 + moved.y()));
    }

    // Steps are rounded from where each box stands, halves up.
    void nudgeRoundsFromTheCurrentPlace_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("1000 right") << 1000 << int(Qt::Key_Right) << 1028;
        QTest::newRow("1000 left") << 1000 << int(Qt::Key_Left) << 972;
        QTest::newRow("0 left") << 0 << int(Qt::Key_Left) << -28;
        QTest::newRow("-1000 right") << -1000 << int(Qt::Key_Right) << -972;
    }
    void nudgeRoundsFromTheCurrentPlace()
    {
        QFETCH(int, left);
        QFETCH(int, key);
        QFETCH(int, expected);
        DragFixture f;
        const int a = f.addBox(QStringLiteral("端"), 3000, 3000);
        f.ctrlClick(a);
        f.ws.doc.textBoxes[a].leftTw = left;
        f.ctrlKey(key);
        QCOMPARE(f.box(a).leftTw, expected);
    }

    // The arrows move nothing without Ctrl, or without a selection being
    // built; the record and the modified flag stay as they were.
    void nothingMovesWithoutCtrl_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("selected");
        QTest::newRow("no modifier") << int(Qt::NoModifier) << true;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << true;
        QTest::newRow("Alt") << int(Qt::AltModifier) << true;
        QTest::newRow("Ctrl, nothing selected") << int(Qt::ControlModifier) << false;
    }
    void nothingMovesWithoutCtrl()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, selected);
        DragFixture f;
        const int a = f.addBox(QStringLiteral("動かない"), 1000, 1000);
        if (selected)
            f.ctrlClick(a);
        f.ws.doc.modified = false;
        f.ws.undo.lastOperation = UndoOp::ItemDrawn;
        for (int k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right})
            QVERIFY(!f.tools->key(k, Qt::KeyboardModifiers(modifiers)));
        QCOMPARE(cornerOf(f.box(a)), QPoint(1000, 1000));
        QVERIFY(!f.ws.doc.modified);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemDrawn);
    }

    // Under the select tool the Ctrl key shows the copy pointer while it is
    // down and the move pointer after any key comes up. The Ctrl key's own
    // press counts, though X11 sends it without the Ctrl modifier.
    void ctrlKeySwitchesThePointer_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("selectionBuilt");
        QTest::addColumn<QList<int>>("cursors");
        const int copy = cursor::Copy, move = cursor::Select;
        QTest::newRow("Ctrl key, as X11 sends it") << int(ToolState::Select) << int(Qt::Key_Control)
                                                   << int(Qt::NoModifier) << false << QList<int>{copy, move};
        QTest::newRow("Ctrl key with its modifier") << int(ToolState::Select) << int(Qt::Key_Control)
                                                    << int(Qt::ControlModifier) << false << QList<int>{copy, move};
        QTest::newRow("Ctrl + A") << int(ToolState::Select) << int(Qt::Key_A) << int(Qt::ControlModifier) << false
                                  << QList<int>{copy, move};
        QTest::newRow("A alone") << int(ToolState::Select) << int(Qt::Key_A) << int(Qt::NoModifier) << false
                                 << QList<int>{move};
        QTest::newRow("Shift key") << int(ToolState::Select) << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false
                                   << QList<int>{move};
        // Choosing the select tool drops a selection of text boxes, so Ctrl nudges nothing.
        QTest::newRow("selection built before") << int(ToolState::Select) << int(Qt::Key_Control)
                                                << int(Qt::NoModifier) << true << QList<int>{copy, move};
        QTest::newRow("text tool") << int(ToolState::Text) << int(Qt::Key_Control) << int(Qt::NoModifier) << false
                                   << QList<int>{};
    }
    void ctrlKeySwitchesThePointer()
    {
        QFETCH(int, state);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, selectionBuilt);
        QFETCH(QList<int>, cursors);
        DragFixture f;
        if (selectionBuilt) {
            f.ctrlClick(f.addBox(QStringLiteral("選択"), 1000, 1000));
            QCOMPARE(f.ws.selectionMode, SelectionMode::Building);
        }
        f.tools->select(ToolState(state), ToolOrigin::Tool);
        f.shell.cursors.clear();
        f.tools->key(key, Qt::KeyboardModifiers(modifiers));
        f.tools->keyRelease(key, {});
        QCOMPARE(f.shell.cursors, cursors);
    }

    // A plain press on the only selected box drops the selection and drags
    // that box alone; a right press on a selection drops it and pops up the menu.
    void theSelectionEndsOnPlainPresses_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    void theSelectionEndsOnPlainPresses()
    {
        QFETCH(int, button);
        DragFixture f;
        const int a = f.addBox(QStringLiteral("ひとつ"), 2000, 2000);
        f.ctrlClick(a);
        f.press(f.inside(a), {}, Qt::MouseButton(button));
        QCOMPARE(f.ws.selectionMode, SelectionMode::None);
        QVERIFY(f.ws.selection.isEmpty());
        QCOMPARE(f.shell.popups, button == Qt::RightButton ? 1 : 0);
        QCOMPARE(f.tools->textBoxPointer().draggedBox(), button == Qt::LeftButton ? a : -1);
    }
};

QTEST_MAIN(TestTextDrag)
#include "test_text_drag.moc"
