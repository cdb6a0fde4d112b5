// The pointer tools of the canvas other than text: drawing shapes with their
// Shift and Ctrl rules, the check mark, moving, copying, scaling and erasing
// items, the right button, and what the canvas is asked to repaint.
#include "canvas_tools.h"
#include "hit_test.h"
#include "item_edits.h"
#include "null_hosts.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "shape_snap.h"
#include "status_line.h"
#include "style_palette.h"
#include "text_fixture.h"
#include "text_items.h"
#include "workspace.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

using Corners = std::array<int, 4>;  // X1, Y1, X2, Y2 as stored

// Records what the tools ask of the main window.
class CanvasShell : public NullHosts {
public:
    explicit CanvasShell(Workspace &) {}

    QStringList calls;
    QList<int> cursors;
    QVector<QLineF> outline;
    int outlineSets = 0;
    std::function<QPointF(QPointF)> scroll;   // the view's auto-scroll; none: the point stays
    std::optional<double> magnification;     // the magnification dialog's answer
    QList<QRectF> magnificationAsked;

    void ResetCommandStates() override { calls << "ResetCommandStates"; }
    void EnableDataCommands() override { calls << "EnableDataCommands"; }
    void SetCommandEnabled(CommandKey key, bool on) override
    {
        calls << QStringLiteral("SetCommandEnabled %1 %2").arg(key.text(), on ? "on" : "off");
    }
    void ResetTools() override { calls << "ResetTools"; }
    void ClosePalettes() override { calls << "ClosePalettes"; }
    void SetCanvasCursor(int number) override { cursors << number; }
    void SetCanvasOutline(const QVector<QLineF> &segments) override
    {
        outline = segments;
        ++outlineSets;
    }
    QPointF AutoScrollAt(QPointF p) override { return scroll ? scroll(p) : p; }
    void ShowShapePalette(bool raise) override { calls << QStringLiteral("ShowShapePalette %1").arg(raise); }
    std::optional<double> AskMagnification(const QRectF &box) override
    {
        magnificationAsked << box;
        return magnification;
    }

    int lastCursor() const { return cursors.isEmpty() ? -1 : cursors.last(); }
    QString lblPointer() const { return StatusText(StatusReadout::Pointer); }
    QString lblMove() const { return StatusText(StatusReadout::Moved); }
};

// One main window's worth of canvas: the model, the recording shell, the
// real text items and the real tools.
struct CanvasFixture : ToolRig<CanvasShell> {
    int addItem(int kind, Corners c, int width = 1, int style = 0, int color = 0)
    {
        ItemTable &t = ws.doc.items;
        const int r = t.append();
        t.Kind(r) = kind;
        t.X1(r) = c[0];
        t.Y1(r) = c[1];
        t.X2(r) = c[2];
        t.Y2(r) = c[3];
        t.PenWidth(r) = width;
        t.StyleOrSlot(r) = style;
        t.ColorOrKey(r) = color;
        return r;
    }
    Corners corners(int r) const
    {
        const ItemTable &t = ws.doc.items;
        return {t.X1(r), t.Y1(r), t.X2(r), t.Y2(r)};
    }
    std::array<int, kItemColumns> row(int r) const
    {
        std::array<int, kItemColumns> out{};
        for (int c = 0; c < kItemColumns; ++c)
            out[std::size_t(c)] = ws.doc.items.at(r, ItemColumn(c));
        return out;
    }

    // The tool chosen, the canvas shown for it and nothing recorded yet.
    void choose(ToolState state)
    {
        tools->select(state, ToolOrigin::Tool);
        refresh();
        surface = {};
        shell.calls.clear();
    }
    void press(double x, double y, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        tools->press({x, y, b, b, m});
        refresh();
    }
    void moveTo(double x, double y, Qt::KeyboardModifiers m = {})
    {
        tools->move({x, y, Qt::NoButton, Qt::LeftButton, m});
        refresh();
    }
    void release(double x, double y, Qt::KeyboardModifiers m = {})
    {
        tools->release({x, y, Qt::LeftButton, Qt::NoButton, m});
        refresh();
    }
    // A press, `steps` moves in a straight line to (x2, y2) and the release there.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers m = {}, int steps = 2)
    {
        press(from.x(), from.y(), m);
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / steps);
            moveTo(p.x(), p.y(), m);
        }
        release(to.x(), to.y(), m);
    }
};

// The canvas rectangle a partial repaint of the box (x1, y1)-(x2, y2) covers.
QRectF repaintOf(Corners c) { return QRectF(QPointF(c[0], c[1]), QPointF(c[2], c[3])).normalized().adjusted(-60, -60, 60, 60); }

}  // namespace

Q_DECLARE_METATYPE(Corners)

class TestCanvasTools : public QObject {
    Q_OBJECT

private slots:
    // Each drawing tool stores its row exactly, then hands over to the
    // select tool with the drawing recorded for Undo.
    void drawnShapeRows_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lineKind");
        QTest::addColumn<int>("color");
        // The palette's choice in every case: 3 dots, dotted (2), red (12).
        for (int t : {1, 2, 3, 4, 13})
            QTest::addRow("outline %d", t) << t << t << 2 << 12;
        for (int t = 5; t <= 11; ++t)
            QTest::addRow("hatch or fill %d is solid", t) << t << t << 0 << 12;
        QTest::addRow("correction pen: white filled box") << 18 << 11 << 0 << 15;
    }
    void drawnShapeRows()
    {
        QFETCH(int, tool);
        QFETCH(int, kind);
        QFETCH(int, lineKind);
        QFETCH(int, color);
        CanvasFixture f;
        f.tools->setShapeStyle([](int k) {
            ShapeStyle s{3, 2, 12};
            if (k >= 5 && k <= 11)  // as the style palette gives it
                s.lineKind = 0;
            return s;
        });
        f.choose(ToolState(tool));
        f.drag({1000, 2000}, {3000, 2500});

        QCOMPARE(f.ws.doc.items.count(), 1);
        const std::array<int, kItemColumns> expected{kind, 1000, 2000, 3000, 2500, 3, lineKind, color, 0, 0};
        QCOMPARE(f.row(0), expected);
        QCOMPARE(f.ws.tool(), ToolState::Select);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemDrawn);
        QCOMPARE(f.ws.undo.itemIndex, 0);
        QCOMPARE(f.ws.undo.item, expected);
        QCOMPARE(f.shell.lastCursor(), 115);
        QVERIFY(f.ws.doc.modified);
        QVERIFY(f.ws.textBaked());
        QCOMPARE(f.surface.pages, 1);
        QVERIFY(f.shell.outline.isEmpty());
        QVERIFY(f.shell.calls.contains("EnableDataCommands"));
        QVERIFY(f.shell.calls.contains("ShowShapePalette 0"));
    }

    // The width comes from the text the style palette's size list shows.
    void lineWidthFromThePalette_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("1") << "1.0 Dot" << 1;
        QTest::newRow("2") << "2.0 Dot" << 2;
        QTest::newRow("3") << "3.0 Dot" << 3;
        QTest::newRow("4") << "4.0 Dot" << 4;
        QTest::newRow("5") << "5.0 Dot" << 5;
        QTest::newRow("6") << "6.0 Dot" << 6;
        QTest::newRow("8, there is no 7") << "8.0 Dot" << 8;
    }
    void lineWidthFromThePalette()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        CanvasFixture f;
        StylePalette palette(&f.window);
        f.tools->setShapeStyle([&palette](int k) { return palette.resolve(k); });
        QComboBox *sizes = palette.widthList();
        const int i = sizes->findText(text);
        QVERIFY(i >= 0);
        sizes->setCurrentIndex(i);
        emit sizes->activated(i);

        f.choose(ToolState(4));
        f.drag({1000, 1000}, {2000, 2000});
        QCOMPARE(f.ws.doc.items.PenWidth(0), width);
    }

    // Shift pulls a line onto 15-degree steps and makes other shapes square;
    // Ctrl grows the shape about the press. Mirror images snap alike.
    void shiftAndCtrl_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Corners>("stored");
        const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;

        // About 33 degrees: Y moves onto 30 degrees.
        QTest::newRow("line 33° -> 30°") << 1 << QPointF(0, 0) << QPointF(1000, 650) << shift << Corners{0, 0, 1000, 577};
        QTest::newRow("line 33° left") << 1 << QPointF(5000, 5000) << QPointF(4000, 5650) << shift << Corners{5000, 5000, 4000, 5577};
        QTest::newRow("line 33° up") << 1 << QPointF(5000, 5000) << QPointF(6000, 4350) << shift << Corners{5000, 5000, 6000, 4423};
        QTest::newRow("line 33° up left") << 1 << QPointF(5000, 5000) << QPointF(4000, 4350) << shift << Corners{5000, 5000, 4000, 4423};
        // About 39 degrees: Y stays, X moves onto 45 degrees.
        QTest::newRow("line 39° -> 45°") << 1 << QPointF(0, 0) << QPointF(1000, 800) << shift << Corners{0, 0, 799, 800};
        // Leftwards the step is taken as 135°, which pi as 3.14 puts two twips further out.
        QTest::newRow("line 39° left") << 1 << QPointF(5000, 5000) << QPointF(4000, 5800) << shift << Corners{5000, 5000, 4198, 5800};
        QTest::newRow("line 39° up") << 1 << QPointF(5000, 5000) << QPointF(6000, 4200) << shift << Corners{5000, 5000, 5799, 4200};
        QTest::newRow("line 39° up left") << 1 << QPointF(5000, 5000) << QPointF(4000, 4200) << shift << Corners{5000, 5000, 4198, 4200};
        QTest::newRow("line near vertical") << 1 << QPointF(5000, 5000) << QPointF(5100, 6000) << shift << Corners{5000, 5000, 5000, 6000};
        QTest::newRow("line without Shift") << 1 << QPointF(0, 0) << QPointF(1000, 650) << 0 << Corners{0, 0, 1000, 650};

        QTest::newRow("box wide") << 4 << QPointF(0, 0) << QPointF(1000, 400) << shift << Corners{0, 0, 1000, 1000};
        QTest::newRow("box wide left") << 4 << QPointF(5000, 5000) << QPointF(4000, 5400) << shift << Corners{5000, 5000, 4000, 6000};
        QTest::newRow("box wide up") << 4 << QPointF(5000, 5000) << QPointF(6000, 4600) << shift << Corners{5000, 5000, 6000, 4000};
        QTest::newRow("box tall") << 4 << QPointF(5000, 5000) << QPointF(5400, 6000) << shift << Corners{5000, 5000, 6000, 6000};
        QTest::newRow("box tall up left") << 4 << QPointF(5000, 5000) << QPointF(4600, 4000) << shift << Corners{5000, 5000, 4000, 4000};
        QTest::newRow("ellipse wide") << 13 << QPointF(0, 0) << QPointF(1000, 400) << shift << Corners{0, 0, 1000, 1000};

        QTest::newRow("box Ctrl") << 4 << QPointF(2000, 2000) << QPointF(2500, 2300) << ctrl << Corners{1500, 1700, 2500, 2300};
        QTest::newRow("box Ctrl mirrored") << 4 << QPointF(2000, 2000) << QPointF(1500, 1700) << ctrl << Corners{2500, 2300, 1500, 1700};
        QTest::newRow("line Ctrl") << 1 << QPointF(2000, 2000) << QPointF(2500, 2300) << ctrl << Corners{1500, 1700, 2500, 2300};
    }
    void shiftAndCtrl()
    {
        QFETCH(int, tool);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(int, modifiers);
        QFETCH(Corners, stored);
        CanvasFixture f;
        f.choose(ToolState(tool));
        f.drag(from, to, Qt::KeyboardModifiers(modifiers), 3);
        QCOMPARE(f.ws.doc.items.count(), 1);
        QCOMPARE(f.corners(0), stored);
    }

    // The snap rules themselves, at the degree where they change over.
    void snapChangesOverBetween7And8Degrees()
    {
        // 7° (tan 0.1228) snaps to 0°, 8° (tan 0.1405) to 15°.
        const QPointF s(0, 0);
        QCOMPARE(SnapShift(1, QPointF(1000, 123), s).y(), 0.0);
        const QPointF eight = SnapShift(1, QPointF(1000, 141), s);
        QCOMPARE(eight.y(), 141.0);
        QVERIFY(eight.x() > 500 && eight.x() < 530);  // 141 / tan 15°
        // Straight above or below the start the pointer is left alone.
        QCOMPARE(SnapShift(1, QPointF(0, 777), s), QPointF(0, 777));
        QCOMPARE(SnapShift(4, QPointF(0, 777), s), QPointF(0, 777));
        // A flat box is not squared.
        QCOMPARE(SnapShift(4, QPointF(1000, 0), s), QPointF(1000, 0));
    }

    // The end point stays on the current page, one screen pixel inside its
    // far edges; the start of a Ctrl drag too.
    void clampedToThePage_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<Corners>("stored");
        QTest::newRow("portrait, past both far edges") << false << QPointF(20000, 20000) << Corners{3000, 3000, 11892, 16825};
        QTest::newRow("portrait, past the right only") << false << QPointF(13000, 5000) << Corners{3000, 3000, 11892, 5000};
        QTest::newRow("portrait, on the edges") << false << QPointF(11907, 16840) << Corners{3000, 3000, 11907, 16840};
        QTest::newRow("portrait, before the origin") << false << QPointF(-500, -300) << Corners{3000, 3000, 0, 0};
        QTest::newRow("landscape, past both far edges") << true << QPointF(20000, 20000) << Corners{3000, 3000, 16825, 11892};
        QTest::newRow("landscape, wider than portrait") << true << QPointF(13000, 5000) << Corners{3000, 3000, 13000, 5000};
        QTest::newRow("landscape, below its foot") << true << QPointF(5000, 13000) << Corners{3000, 3000, 5000, 11892};
    }
    void clampedToThePage()
    {
        QFETCH(bool, landscape);
        QFETCH(QPointF, to);
        QFETCH(Corners, stored);
        CanvasFixture f;
        f.ws.printer.settings.dmOrientation = landscape ? 2 : 1;
        f.choose(ToolState(4));
        f.drag({3000, 3000}, to);
        QCOMPARE(f.corners(0), stored);
    }

    void ctrlDragStartStaysOnThePage()
    {
        CanvasFixture f;
        f.choose(ToolState(4));
        f.drag({500, 500}, {1500, 1000}, Qt::ControlModifier);
        QCOMPARE(f.corners(0), (Corners{0, 0, 1500, 1000}));
    }

    // While a shape is drawn the start readout is its first corner, not the
    // text box it named before; drawn from the centre, the corner moves.
    void startReadoutIsTheShapesCorner()
    {
        CanvasFixture f;
        f.addBox("named", 4000, 4000);
        StatusLine(f.shell).describeBox(f.ws.doc.textBoxes.at(0));
        f.choose(ToolState(4));
        f.press(1000, 2000);
        QCOMPARE(f.shell.StatusText(StatusReadout::StartPointOwner), QString());
        QCOMPARE(f.shell.StatusText(StatusReadout::StartCaption), QStringLiteral("始点"));
        QCOMPARE(f.shell.StatusText(StatusReadout::StartPoint), units::PositionText(1000, 2000));
        f.moveTo(1500, 2500, Qt::ControlModifier);
        QCOMPARE(f.shell.StatusText(StatusReadout::StartPoint), units::PositionText(500, 1500));
        f.release(1500, 2500, Qt::ControlModifier);
    }

    // Where the view cannot scroll further it pins the point to the page's
    // edge: the shape ends on the edge itself.
    void pinnedByTheViewAtTheEdge()
    {
        CanvasFixture f;
        f.shell.scroll = [](QPointF p) { return QPointF(std::min(p.x(), 11907.0), p.y()); };
        f.choose(ToolState(4));
        f.drag({10000, 3000}, {11950, 4000});
        QCOMPARE(f.corners(0), (Corners{10000, 3000, 11907, 4000}));
    }

    // A horizontal line (1000, 500)-(3000, 500) is hit up to 100 twips off it.
    void hitTestTolerance_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("hit");
        QTest::newRow("100 below") << QPointF(2000, 600) << true;
        QTest::newRow("101 below") << QPointF(2000, 601) << false;
        QTest::newRow("100 above") << QPointF(2000, 400) << true;
        QTest::newRow("101 above") << QPointF(2000, 399) << false;
        QTest::newRow("4 past the end") << QPointF(3004, 500) << true;   // 2004 × -4
        QTest::newRow("5 past the end") << QPointF(3005, 500) << false;  // 2005 × -5
        QTest::newRow("on it") << QPointF(1000, 500) << true;
    }
    void hitTestTolerance()
    {
        QFETCH(QPointF, at);
        QFETCH(bool, hit);
        Document doc;
        const int r = doc.items.append();
        doc.items.Kind(r) = 1;
        doc.items.X1(r) = 1000;
        doc.items.Y1(r) = 500;
        doc.items.X2(r) = 3000;
        doc.items.Y2(r) = 500;
        QCOMPARE(ItemAt(doc, at.x(), at.y()), hit ? 0 : -1);
    }

    // Overlapping items: the one added last is grabbed and erased first,
    // wherever its corners were drawn from.
    void lastItemWins()
    {
        CanvasFixture f;
        f.addItem(4, {1000, 1000, 3000, 3000});
        f.addItem(4, {4000, 4000, 2000, 2000});  // drawn from its bottom right
        f.addItem(4, {5000, 5000, 6000, 6000});
        QCOMPARE(ItemAt(f.ws.doc, 2500, 2500), 1);
        QCOMPARE(ItemAt(f.ws.doc, 1500, 1500), 0);

        f.choose(ToolState::Erase);
        f.press(2500, 2500);
        QCOMPARE(f.ws.doc.items.count(), 2);
        QCOMPARE(f.corners(0), (Corners{1000, 1000, 3000, 3000}));
        QCOMPARE(f.corners(1), (Corners{5000, 5000, 6000, 6000}));
    }

    // A move keeps every corner's offset from the pointer, whichever way
    // the item was drawn; with Ctrl at the release a copy lands there and
    // the item stays.
    void moveAndCopy_data()
    {
        QTest::addColumn<Corners>("item");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<Corners>("moved");
        QTest::newRow("move a box") << Corners{1000, 1000, 2000, 1500} << false << Corners{2000, 3000, 3000, 3500};
        QTest::newRow("move a line drawn leftwards") << Corners{2000, 1500, 1000, 1000} << false << Corners{3000, 3500, 2000, 3000};
        QTest::newRow("copy a box") << Corners{1000, 1000, 2000, 1500} << true << Corners{2000, 3000, 3000, 3500};
    }
    void moveAndCopy()
    {
        QFETCH(Corners, item);
        QFETCH(bool, ctrl);
        QFETCH(Corners, moved);
        CanvasFixture f;
        f.addItem(9, {0, 0, 500, 500});
        f.addItem(item[2] < item[0] ? 1 : 4, item, 5, 3, 9);
        const auto before = f.row(1);
        f.choose(ToolState::Select);
        const Qt::KeyboardModifiers m = ctrl ? Qt::ControlModifier : Qt::NoModifier;

        f.press(1500, 1200, m);
        QCOMPARE(f.shell.lastCursor(), ctrl ? 130 : 129);
        f.moveTo(2000, 2200, m);
        f.moveTo(2500, 3200, m);
        QCOMPARE(f.shell.lblMove(), QStringLiteral("17.6:  35.3"));  // 1000, 2000 twips
        QCOMPARE(f.surface.pages + f.surface.rectsTw.size(), 0);
        f.release(2500, 3200, m);

        auto expected = before;
        std::copy(moved.begin(), moved.end(), expected.begin() + 1);
        if (ctrl) {
            QCOMPARE(f.ws.doc.items.count(), 3);
            QCOMPARE(f.row(1), before);
            QCOMPARE(f.row(2), expected);
            QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemDrawn);
            QCOMPARE(f.ws.undo.itemIndex, 2);
            QCOMPARE(f.surface.rectsTw, QList<QRectF>{repaintOf(moved)});
        } else {
            QCOMPARE(f.ws.doc.items.count(), 2);
            QCOMPARE(f.row(1), expected);
            QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemGrabbed);
            QCOMPARE(f.ws.undo.itemIndex, 1);
            QCOMPARE(std::vector<int>(f.ws.undo.item.begin(), f.ws.undo.item.begin() + 5),
                     std::vector<int>(before.begin(), before.begin() + 5));
            QCOMPARE(f.surface.rectsTw, (QList<QRectF>{repaintOf(item), repaintOf(moved)}));
        }
        QCOMPARE(f.surface.pages, 0);
        QCOMPARE(f.ws.tool(), ToolState::Select);
        QCOMPARE(f.shell.lastCursor(), 115);
        QCOMPARE(f.shell.lblMove(), QString());
        QVERIFY(f.shell.outline.isEmpty());
        QVERIFY(f.ws.doc.modified);
    }

    // A click on an item without moving it changes nothing.
    void clickOnAnItemLeavesIt()
    {
        CanvasFixture f;
        f.addItem(4, {1000, 1000, 2000, 1500});
        f.choose(ToolState::Select);
        f.ws.undo.lastOperation = UndoOp::TextAdded;
        f.press(1500, 1200);
        f.release(1500, 1200);
        QCOMPARE(f.corners(0), (Corners{1000, 1000, 2000, 1500}));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextAdded);
        QVERIFY(!f.ws.doc.modified);
        QCOMPARE(f.shell.lastCursor(), 115);
    }

    void eraseKeepsTheOrder()
    {
        CanvasFixture f;
        f.addItem(4, {1000, 1000, 2000, 2000}, 1, 0, 1);
        f.addItem(13, {3000, 3000, 4000, 4000}, 2, 1, 2);
        f.addItem(1, {5000, 5000, 6000, 5000}, 3, 2, 3);
        const auto first = f.row(0), middle = f.row(1), last = f.row(2);
        f.choose(ToolState::Erase);
        f.press(3500, 3500);

        QCOMPARE(f.ws.doc.items.count(), 2);
        QCOMPARE(f.row(0), first);
        QCOMPARE(f.row(1), last);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemErased);
        QCOMPARE(f.ws.undo.itemIndex, 1);
        QCOMPARE(f.ws.undo.item, middle);
        QCOMPARE(f.surface.rectsTw, QList<QRectF>{repaintOf({3000, 3000, 4000, 4000})});
        QCOMPARE(f.surface.pages, 0);
        QCOMPARE(f.ws.tool(), ToolState::Erase);
        QVERIFY(f.ws.doc.modified);

        // A press beside every item erases nothing.
        f.ws.doc.modified = false;
        f.press(8000, 8000);
        QCOMPARE(f.ws.doc.items.count(), 2);
        QVERIFY(!f.ws.doc.modified);
    }

    // The last item gone: with a form image the data commands go off,
    // without one the window starts afresh; text left keeps both. The
    // text tool comes back in every case.
    void eraseTheLastItem_data()
    {
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<bool>("textLeft");
        QTest::addColumn<QStringList>("expected");
        const QStringList off = {"SetCommandEnabled mnuText off", "SetCommandEnabled mnuCGdel off",
                                 "SetCommandEnabled Close_C off", "SetCommandEnabled Del_C off"};
        QTest::newRow("form shown") << true << false << off;
        QTest::newRow("no form") << false << false << QStringList{"ResetCommandStates"};
        QTest::newRow("text left") << false << true << QStringList{};
    }
    void eraseTheLastItem()
    {
        QFETCH(bool, formShown);
        QFETCH(bool, textLeft);
        QFETCH(QStringList, expected);
        CanvasFixture f;
        f.ws.formImage.shown = formShown;
        if (textLeft) {
            TextBox b;
            b.caption = "A";
            b.leftTw = 9000;
            b.topTw = 9000;
            f.ws.doc.textBoxes.append(b);
        }
        f.addItem(4, {1000, 1000, 2000, 2000});
        f.choose(ToolState::Erase);
        f.press(1500, 1500);
        QVERIFY(f.ws.doc.items.isEmpty());
        QCOMPARE(f.shell.calls, expected);
        QCOMPARE(f.ws.tool(), ToolState::Text);
    }

    // A press and release with no drag between makes no shape. With other
    // items left the empty row just goes: the item before is untouched and
    // Undo still reverses what it did before.
    void clickWithoutDrag_data()
    {
        QTest::addColumn<bool>("otherItem");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<QStringList>("ruleCalls");
        QTest::newRow("other items remain") << true << true << QStringList{};
        QTest::newRow("first item, form shown")
            << false << true
            << QStringList{"SetCommandEnabled mnuText off", "SetCommandEnabled mnuCGdel off",
                           "SetCommandEnabled Close_C off", "SetCommandEnabled Del_C off"};
        QTest::newRow("first item, no form") << false << false << QStringList{"ResetCommandStates"};
    }
    void clickWithoutDrag()
    {
        QFETCH(bool, otherItem);
        QFETCH(bool, formShown);
        QFETCH(QStringList, ruleCalls);
        CanvasFixture f;
        f.tools->setShapeStyle([](int) { return ShapeStyle{6, 3, 12}; });
        f.ws.formImage.shown = formShown;
        if (otherItem)
            f.addItem(4, {1000, 1000, 2000, 2000}, 2, 1, 4);
        const auto before = otherItem ? f.row(0) : std::array<int, kItemColumns>{};
        f.ws.undo.lastOperation = UndoOp::ItemGrabbed;
        f.ws.undo.itemIndex = 0;
        f.choose(ToolState(13));

        f.press(5000, 5000);
        QCOMPARE(f.ws.doc.items.count(), otherItem ? 2 : 1);
        f.shell.calls.clear();
        f.release(5000, 5000);

        QCOMPARE(f.ws.doc.items.count(), otherItem ? 1 : 0);
        if (otherItem)
            QCOMPARE(f.row(0), before);
        QCOMPARE(f.shell.calls, ruleCalls);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemGrabbed);
        QCOMPARE(f.surface.pages, 0);
        if (formShown)
            QCOMPARE(f.ws.tool(), ToolState::Ellipse);  // the tool stays
    }

    // A double click scales the item its first press grabbed.
    void doubleClickScales()
    {
        CanvasFixture f;
        f.addItem(4, {1000, 1000, 3000, 2000});
        f.choose(ToolState::Select);
        f.shell.magnification = 1.5;
        f.press(2000, 1500);
        f.release(2000, 1500);
        f.tools->doubleClick({2000, 1500, Qt::LeftButton, Qt::LeftButton, {}});
        f.release(2000, 1500);

        QCOMPARE(f.shell.magnificationAsked, QList<QRectF>{QRectF(1000, 1000, 2000, 1000)});
        QCOMPARE(f.corners(0), (Corners{1000, 1000, 4000, 2500}));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemGrabbed);
        QCOMPARE(std::vector<int>(f.ws.undo.item.begin(), f.ws.undo.item.begin() + 5),
                 (std::vector<int>{4, 1000, 1000, 3000, 2000}));
        QCOMPARE(f.surface.rectsTw,
                 (QList<QRectF>{repaintOf({1000, 1000, 3000, 2000}), repaintOf({1000, 1000, 4000, 2500})}));
        QVERIFY(f.shell.outline.isEmpty());
        QVERIFY(f.ws.doc.modified);
    }

    // Without a hit, or when the dialog is cancelled, nothing changes.
    void doubleClickThatChangesNothing_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("asked");
        QTest::newRow("first press missed") << QPointF(8000, 8000) << false << 0;
        QTest::newRow("dialog cancelled") << QPointF(2000, 1500) << true << 1;
    }
    void doubleClickThatChangesNothing()
    {
        QFETCH(QPointF, at);
        QFETCH(bool, cancelled);
        QFETCH(int, asked);
        CanvasFixture f;
        f.addItem(4, {1000, 1000, 3000, 2000});
        f.choose(ToolState::Select);
        // An earlier grab of the item, then the double click.
        f.press(2000, 1500);
        f.release(2000, 1500);
        f.ws.undo.lastOperation = UndoOp::TextAdded;
        f.ws.doc.modified = false;
        f.shell.magnification = cancelled ? std::nullopt : std::optional<double>(0.5);

        f.press(at.x(), at.y());
        f.release(at.x(), at.y());
        f.tools->doubleClick({at.x(), at.y(), Qt::LeftButton, Qt::LeftButton, {}});
        f.release(at.x(), at.y());

        QCOMPARE(f.shell.magnificationAsked.size(), asked);
        QCOMPARE(f.corners(0), (Corners{1000, 1000, 3000, 2000}));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextAdded);
        QVERIFY(!f.ws.doc.modified);
        QVERIFY(f.shell.outline.isEmpty());
    }

    void checkMark()
    {
        CanvasFixture f;
        f.choose(ToolState::CheckMark);
        f.press(3000, 4000);
        const std::array<int, kItemColumns> expected{14, 2940, 3820, 3180, 4045, 4, 0, 255, 255, 255};
        QCOMPARE(f.row(0), expected);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemDrawn);
        QCOMPARE(f.ws.undo.itemIndex, 0);
        QCOMPARE(f.ws.undo.item, expected);
        QCOMPARE(f.surface.rectsTw, QList<QRectF>{repaintOf({2940, 3820, 3180, 4045})});
        QVERIFY(f.shell.calls.contains("EnableDataCommands"));
        QVERIFY(f.ws.textBaked());
        QCOMPARE(f.ws.tool(), ToolState::CheckMark);
        f.release(3000, 4000);
        QCOMPARE(f.ws.tool(), ToolState::Select);
        QCOMPARE(f.shell.lastCursor(), 115);
    }

    // While dragging only the outline follows the pointer; the page is
    // recomposed once, at the release.
    void fiftyDragMovesOnlyMoveTheOutline()
    {
        CanvasFixture f;
        f.choose(ToolState(4));
        f.press(1000, 1000);
        for (int i = 1; i <= 50; ++i) {
            f.moveTo(1000 + 40 * i, 1000 + 20 * i);
            const double x = 1000 + 40 * i, y = 1000 + 20 * i;
            QCOMPARE(f.shell.outline, (QVector<QLineF>{QLineF(1000, 1000, x, 1000), QLineF(1000, 1000, 1000, y),
                                                       QLineF(x, 1000, x, y), QLineF(1000, y, x, y)}));
        }
        QCOMPARE(f.surface.pages, 0);
        QCOMPARE(f.surface.rectsTw.size(), 0);
        QCOMPARE(f.shell.outlineSets, 50);
        f.release(3000, 2000);
        QCOMPARE(f.surface.pages, 1);
        QCOMPARE(f.corners(0), (Corners{1000, 1000, 3000, 2000}));

        // The same for an item being moved.
        f.shell.outlineSets = 0;
        f.press(2000, 1500);
        for (int i = 1; i <= 50; ++i)
            f.moveTo(2000 + 10 * i, 1500 + 10 * i);
        QCOMPARE(f.surface.pages, 1);
        QCOMPARE(f.surface.rectsTw.size(), 0);
        QCOMPARE(f.shell.outlineSets, 51);
        QCOMPARE(f.shell.outline, (QVector<QLineF>{QLineF(1500, 1500, 3500, 1500), QLineF(1500, 1500, 1500, 2500),
                                                   QLineF(3500, 1500, 3500, 2500), QLineF(1500, 2500, 3500, 2500)}));
    }

    void lineRubberBandIsOneSegment()
    {
        CanvasFixture f;
        f.choose(ToolState::Line);
        f.press(1000, 1000);
        f.moveTo(2000, 1700, Qt::ShiftModifier);
        QCOMPARE(f.shell.outline, QVector<QLineF>{QLineF(1000, 1000, 2000, 1577)});
        // The readout shows where the line will end, not the pointer.
        QCOMPARE(f.shell.lblPointer(), QStringLiteral("35.3:  27.8"));
    }

    void pointerReadoutOnEveryMove()
    {
        CanvasFixture f;
        for (int state : {0, 4, 15, 20}) {
            f.choose(ToolState(state));
            f.moveTo(567 * 2, 567 * 3 + 28);
            QCOMPARE(f.shell.lblPointer(), QStringLiteral("20:  30.5"));
        }
    }

    // A full table refuses another item: the user is told, nothing changes.
    void itemLimit_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shape") << 4 << 0;
        QTest::newRow("correction pen") << 18 << 0;
        QTest::newRow("check mark") << 14 << 0;
        QTest::newRow("copy") << 15 << int(Qt::ControlModifier);
    }
    void itemLimit()
    {
        QFETCH(int, tool);
        QFETCH(int, modifiers);
        CanvasFixture f;
        while (f.ws.doc.items.count() < ItemTable::kMaxRows)
            f.addItem(4, {1000, 1000, 2000, 2000});
        const std::vector<std::int32_t> cells = f.ws.doc.items.cells();
        f.ws.undo.lastOperation = UndoOp::TextAdded;
        f.choose(ToolState(tool));
        f.drag({1500, 1500}, {2500, 2500}, Qt::KeyboardModifiers(modifiers));

        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.lastText(), item_edits::ItemLimitText());
        QVERIFY(f.prompts.lastText().contains(QStringLiteral("上限")));
        QVERIFY(f.ws.doc.items.cells() == cells);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextAdded);
        QVERIFY(f.shell.outline.isEmpty());
    }

    // The right button cancels the tool, except that an armed picture stays
    // armed with the text boxes live meanwhile; a shape half drawn goes with
    // the cancel.
    void rightPress_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<int>("cursorAfter");  // an armed picture keeps its pointer
        QTest::newRow("shape") << 4 << 0 << 0;
        QTest::newRow("select") << 15 << 0 << 0;
        QTest::newRow("erase") << 20 << 0 << 0;
        QTest::newRow("freehand placement") << 101 << 0 << 0;
        QTest::newRow("keyed picture") << 55 << 0 << 0;
        QTest::newRow("picture") << 12 << 12 << 121;
        QTest::newRow("clipboard picture") << 122 << 122 << 114;
        QTest::newRow("masked picture") << 51 << 51 << 121;
        QTest::newRow("text") << 0 << 0 << 0;
    }
    void rightPress()
    {
        QFETCH(int, tool);
        QFETCH(int, stateAfter);
        QFETCH(int, cursorAfter);
        CanvasFixture f;
        f.choose(ToolState(tool));
        f.shell.calls.clear();
        f.press(1000, 1000, {}, Qt::RightButton);
        QCOMPARE(ToolNumber(f.ws.tool()), stateAfter);
        QVERIFY(!f.ws.textBaked());
        QCOMPARE(f.shell.lastCursor(), cursorAfter);
        // Cancelling a tool closes the palettes; the text tool's own right press does too.
        QCOMPARE(f.shell.calls.contains("ClosePalettes"), !PlacesPicture(ToolState(tool)));
        QVERIFY(f.ws.doc.items.isEmpty());
    }

    void rightPressWhileDrawingDropsTheShape()
    {
        CanvasFixture f;
        f.ws.formImage.shown = true;
        f.addItem(4, {1000, 1000, 2000, 2000});
        f.choose(ToolState(4));
        f.press(5000, 5000);
        f.moveTo(6000, 6000);
        f.press(6000, 6000, {}, Qt::RightButton);
        QCOMPARE(f.ws.doc.items.count(), 1);
        QVERIFY(f.shell.outline.isEmpty());
        f.release(6000, 6000);
        QCOMPARE(f.ws.doc.items.count(), 1);
    }

    // The release of a double click that closed a file dialog over the
    // canvas comes without a press, and does nothing.
    void releaseAfterFileDialogIgnored()
    {
        CanvasFixture f;
        f.choose(ToolState::CheckMark);
        f.press(3000, 4000);
        f.tools->ignoreNextRelease();
        QVERIFY(!f.tools->release({3000, 4000, Qt::LeftButton, Qt::NoButton, {}}));
        QCOMPARE(f.ws.tool(), ToolState::CheckMark);
        // The next press is the user's again.
        f.press(5000, 5000);
        f.release(5000, 5000);
        QCOMPARE(f.ws.tool(), ToolState::Select);
    }

    void middleButtonActsAsLeft()
    {
        CanvasFixture f;
        f.choose(ToolState(4));
        f.press(1000, 1000, {}, Qt::MiddleButton);
        f.moveTo(2000, 2000);
        f.release(2000, 2000);
        QCOMPARE(f.corners(0), (Corners{1000, 1000, 2000, 2000}));
    }

    // Presses on a live text box belong to the box, not the item under it.
    void eraseSparesItemsUnderText()
    {
        CanvasFixture f;
        f.addItem(11, {0, 0, 8000, 8000});
        TextBox b;
        b.caption = QStringLiteral("文字");
        b.leftTw = 2000;
        b.topTw = 2000;
        f.ws.doc.textBoxes.append(b);
        const QRect r = TextBoxRectTw(b, f.ws.scale);
        f.choose(ToolState::Erase);
        f.press(r.center().x(), r.center().y());
        QCOMPARE(f.ws.doc.items.count(), 1);
        f.press(7000, 7000);
        QCOMPARE(f.ws.doc.items.count(), 0);
    }
};

QTEST_MAIN(TestCanvasTools)
#include "test_canvas_tools.moc"
