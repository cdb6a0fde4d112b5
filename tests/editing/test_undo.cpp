// Undo and its redo: every recorded operation is reversed in the model and
// redone by the next Undo, the canvas ends as a fresh composition of the
// model (no ghost of baked text or of a moved item), and the views, the
// selection, the readouts and the command states follow.
#include "composition.h"
#include "font_substitutions.h"
#include "item_edits.h"
#include "item_kind.h"
#include "text_box_edits.h"
#include "text_edits.h"
#include "status_line.h"
#include "text_fixture.h"
#include "text_selection.h"
#include "undo.h"

#include <QTest>
#include <functional>

namespace {

// A main window as far as Undo sees it: a log of the calls that change
// command states and pointers.
class UndoShell : public NullHosts {
public:
    explicit UndoShell(Workspace &) {}

    QStringList calls;

    void ResetCommandStates() override { calls << "ResetCommandStates"; }
    void EnableDataCommands() override { calls << "EnableDataCommands"; }
    void SetCommandEnabled(CommandKey key, bool on) override
    {
        calls << QStringLiteral("SetCommandEnabled %1 %2").arg(key.text(), on ? "on" : "off");
    }
    void SetCanvasCursor(int number) override { calls << QStringLiteral("SetCanvasCursor %1").arg(number); }
    void ShowPoint(int l, int t) override { calls << QStringLiteral("ShowPoint %1 %2").arg(l).arg(t); }
};

// The canvas raster, recomposed from the model the way the real window does it.
class RasterSurface : public CanvasSurface {
public:
    explicit RasterSurface(const Workspace &ws) : ws_(ws) {}

    QImage raster;

    QImage fresh() const
    {
        return ComposeCanvas(ws_.doc, target(), QSize(ws_.scale.pxFromTwX(units::kA4ShortTw),
                                                      ws_.scale.pxFromTwY(units::kA4LongTw)));
    }
    void recomposePage() override { raster = fresh(); }
    void recomposeRect(const QRectF &r) override { ::RecomposeCanvasRect(raster, ws_.doc, target(), r); }

private:
    PageTarget target() const
    {
        PageTarget t = PageTarget::canvas(ws_.scale, QImage(), QSize(units::kA4ShortTw, units::kA4LongTw));
        t.texts = ws_.textBaked() ? TextBoxes::All : TextBoxes::None;
        return t;
    }

    const Workspace &ws_;
};

TextBox textBox(const QString &caption, int left, int top, int angle = 0, double size = 12)
{
    TextBox b;
    b.caption = caption;
    b.leftTw = left;
    b.topTw = top;
    b.rotationAngle = angle;
    b.fontSize = size;
    return b;
}

void addRow(Document &doc, std::array<std::int32_t, kItemColumns> row)
{
    const int r = doc.items.append();
    for (int c = 0; c < kItemColumns; ++c)
        doc.items.at(r, ItemColumn(c)) = row[std::size_t(c)];
}

// Three text boxes (the middle one turned) and three items, a black line
// crossing a filled box that is drawn after it, so the order shows.
void seedLayout(Document &doc)
{
    doc.textBoxes = {textBox("Alpha", 1000, 1000), textBox("Bravo", 3000, 2500, 90),
                     textBox("Charlie", 1500, 5000)};
    addRow(doc, {int(ItemKind::Line), 600, 3000, 5000, 3000, 2, 0, 0, 0, 0});
    addRow(doc, {int(ItemKind::FilledBox), 2000, 2800, 3000, 3300, 1, 0, 12, 0, 0});
    addRow(doc, {int(ItemKind::Box), 4000, 6000, 6000, 7000, 3, 2, 9, 0, 0});
}

struct UndoFixture : ToolRig<UndoShell> {
    RasterSurface canvas{ws};

    explicit UndoFixture(bool seeded = true)
    {
        canvasSurface = &canvas;
        if (seeded)
            seedLayout(ws.doc);
        ws.damage.page();
        ws.damage.allTextBoxes();
        refresh();
    }
    // Text baked into the canvas, as under the select tool.
    void bake()
    {
        tools->select(ToolState::Select, ToolOrigin::Tool);
        refresh();
    }
    // Undo as the toolbar runs it: the canvas shows what it changed.
    void undo()
    {
        Undo(ws, shell, shell, *tools);
        refresh();
    }
    bool canvasIsFresh() const { return canvas.raster == canvas.fresh(); }
};

// The parts of the model Undo may touch, spelled out field by field (a
// TextBox compared as a whole would compare its style only).
void compareModel(const Document &actual, const Document &expected)
{
    QCOMPARE(actual.textBoxes.size(), expected.textBoxes.size());
    for (int i = 0; i < actual.textBoxes.size(); ++i) {
        const TextBox &a = actual.textBoxes.at(i);
        const TextBox &e = expected.textBoxes.at(i);
        QCOMPARE(a.caption, e.caption);
        QVERIFY2(a.style() == e.style(), qPrintable(QStringLiteral("style of box %1").arg(i)));
        QCOMPARE(a.leftTw, e.leftTw);
        QCOMPARE(a.topTw, e.topTw);
        QCOMPARE(a.rotationAngle, e.rotationAngle);
    }
    QCOMPARE(actual.items.cells(), expected.items.cells());
    QCOMPARE(actual.pictureCount, expected.pictureCount);
    QCOMPARE(actual.pictures, expected.pictures);
}

// What an operation does to the layout, by the real edit routine where
// there is one, else by filling the record as that operation fills it.
using Operation = std::function<void(UndoFixture &)>;
// The layout Undo gives back, from the one before the operation and the
// one after it; none: exactly the one before.
using Undone = std::function<void(Document &expected, const Document &after)>;

}  // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Undone)

class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void everyOperationUndoesAndRedoes_data()
    {
        QTest::addColumn<Operation>("operate");
        QTest::addColumn<UndoOp>("code");
        QTest::addColumn<UndoOp>("undoneCode");
        QTest::addColumn<UndoOp>("redoneCode");
        QTest::addColumn<Undone>("undone");

        const Undone same;
        // The erased box comes back, but as the last one.
        const auto erasedToEnd = [](int i) {
            return Undone([i](Document &d, const Document &) { d.textBoxes.append(d.textBoxes.takeAt(i)); });
        };
        using enum UndoOp;

        QTest::newRow("1 new text committed") << Operation([](UndoFixture &f) {
            TextStyle style;
            style.fontSize = 20;
            text_edits::BeginNewText(f.ws, style, 4000, 9000);
            QVERIFY(text_edits::CommitNewText(f.ws, f.shell, "Delta\r\nEcho", style));
        }) << TextAdded << TextAddedUndone << TextAdded << same;

        QTest::newRow("2 text box dragged") << Operation([](UndoFixture &f) {
            TextBox &b = f.ws.doc.textBoxes[2];
            f.ws.undo.textIndex = 2;  // the press keeps index, left and top
            f.ws.undo.text.leftTw = b.leftTw;
            f.ws.undo.text.topTw = b.topTw;
            f.ws.undo.lastOperation = TextMoved;
            b.leftTw += 700;
            b.topTw -= 450;
        }) << TextMoved << TextMoved << TextMoved << same;

        QTest::newRow("102 turned text box dragged") << Operation([](UndoFixture &f) {
            TextBox &b = f.ws.doc.textBoxes[1];
            f.ws.undo.keepText(1, b);
            f.ws.undo.lastOperation = RotatedTextMoved;
            b.leftTw -= 900;
            b.topTw += 1200;
        }) << RotatedTextMoved << RotatedTextMoved << RotatedTextMoved << same;

        QTest::newRow("3 text edited, bigger font moves the top") << Operation([](UndoFixture &f) {
            TextStyle style;
            style.fontName = QStringLiteral("ＭＳ ゴシック");
            style.fontSize = 28;
            style.bold = style.underline = true;
            style.foreColor = 255;
            text_edits::BeginEdit(f.ws, 0);
            QCOMPARE(text_edits::EditText(f.ws, "Alpha\r\nand more", style), text_edits::EditOutcome::Edited);
            QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, 1000 - 160);
        }) << TextEdited << TextEditedUndone << TextEdited << same;

        QTest::newRow("3 font changed on a turned box") << Operation([](UndoFixture &f) {
            TextStyle style = f.ws.doc.textBoxes.at(1).style();
            style.fontSize = 18;
            style.italic = style.strikethru = true;
            text_edits::ChangeFont(f.ws, 1, style);
        }) << TextEdited << TextEditedUndone << TextEdited << same;

        QTest::newRow("4 turned middle box emptied by editing") << Operation([](UndoFixture &f) {
            text_edits::BeginEdit(f.ws, 1);
            QCOMPARE(text_edits::EditText(f.ws, QString(), TextStyle()), text_edits::EditOutcome::Erased);
        }) << TextErased << TextErasedUndone << TextErased << erasedToEnd(1);

        // The erase tool keeps the whole box, its angle too, and the readouts.
        QTest::newRow("4 turned middle box erased") << Operation([](UndoFixture &f) {
            f.ws.textUnderEdit = 1;
            f.ws.undo.keepText(1, f.ws.doc.textBoxes.at(1));
            f.ws.undo.lastOperation = TextErased;
            f.ws.doc.textBoxes.removeAt(1);
        }) << TextErased << TextErasedUndone << TextErased << erasedToEnd(1);

        QTest::newRow("24 only text box emptied") << Operation([](UndoFixture &f) {
            f.ws.doc.textBoxes.remove(1, 2);
            text_edits::BeginEdit(f.ws, 0);
            QCOMPARE(text_edits::EditText(f.ws, QString(), TextStyle()), text_edits::EditOutcome::LastErased);
        }) << LastTextErased << LastTextErasedUndone << LastTextErased
           << Undone([](Document &d, const Document &) { d.textBoxes.remove(1, 2); });

        QTest::newRow("10 upright box turned") << Operation([](UndoFixture &f) {
            text_edits::TurnText(f.ws, 0, 45);
        }) << TextRotated << TextRotated << TextRotated << same;

        QTest::newRow("10 turned box set upright") << Operation([](UndoFixture &f) {
            text_edits::TurnText(f.ws, 1, 0);
        }) << TextRotated << TextRotated << TextRotated << same;

        QTest::newRow("5 rectangle drawn") << Operation([](UndoFixture &f) {
            const int r = item_edits::AppendShapeRow(f.ws, f.prompts, int(ItemKind::Box), 1200, 7500);
            item_edits::FinishShape(f.ws, r, {1200, 7500, 3400, 9100}, {4, 3, 10}, false);
        }) << ItemDrawn << ItemDrawnUndone << ItemDrawn << same;

        QTest::newRow("5 item copied") << Operation([](UndoFixture &f) {
            QCOMPARE(item_edits::CopyItem(f.ws, f.prompts, 1, {5000, 9000, 6000, 9500}), 3);
        }) << ItemDrawn << ItemDrawnUndone << ItemDrawn << same;

        QTest::newRow("5 check mark") << Operation([](UndoFixture &f) {
            item_edits::PlaceCheckMark(f.ws, f.prompts, 2500, 8000);
        }) << ItemDrawn << ItemDrawnUndone << ItemDrawn << same;

        // Placing a picture takes a buffer and appends its row; Undo takes
        // the row only, so the redo (and any copy of the row) finds the buffer.
        QTest::newRow("8 picture placed") << Operation([](UndoFixture &f) {
            Document &d = f.ws.doc;
            QImage pic(40, 30, QImage::Format_RGB32);
            pic.fill(Qt::darkGreen);
            d.pictures.append(pic);
            d.pictureCount = 1;
            addRow(d, {int(ItemKind::Picture), 7000, 1000, 7600, 1450, 0, 1, 0, 0, 0});
            f.ws.undo.itemIndex = 3;
            f.ws.undo.lastOperation = PicturePlaced;
        }) << PicturePlaced << ItemDrawnUndone << ItemDrawn
           << Undone([](Document &d, const Document &after) {
                  d.pictures = after.pictures;
                  d.pictureCount = after.pictureCount;
              });

        QTest::newRow("6 item moved") << Operation([](UndoFixture &f) {
            item_edits::MoveItem(f.ws, 1, {5000, 8000, 6000, 8500});
        }) << ItemGrabbed << ItemGrabbedUndone << ItemGrabbed << same;

        QTest::newRow("6 item resized") << Operation([](UndoFixture &f) {
            item_edits::ResizeItem(f.ws, 2, 1.5);
        }) << ItemGrabbed << ItemGrabbedUndone << ItemGrabbed << same;

        QTest::newRow("7 second of three items erased") << Operation([](UndoFixture &f) {
            item_edits::EraseItem(f.ws, 1);
        }) << ItemErased << ItemErasedUndone << ItemErased << same;

        // A drop keeps the places before the move; a nudge or an alignment
        // the places at the time the boxes were selected.
        QTest::newRow("9 selection dropped") << Operation([](UndoFixture &f) {
            QVector<TextBox> &boxes = f.ws.doc.textBoxes;
            f.ws.undo.group = {{true, 2, boxes[2].leftTw, boxes[2].topTw}, {false, 1, boxes[1].leftTw, boxes[1].topTw}};
            for (int i : {2, 1}) {
                boxes[i].leftTw += 500;
                boxes[i].topTw += 300;
            }
            f.ws.undo.lastOperation = SelectionMoved;
        }) << SelectionMoved << SelectionMoved << SelectionMoved << same;

        QTest::newRow("9 selection nudged three times") << Operation([](UndoFixture &f) {
            QVector<TextBox> &boxes = f.ws.doc.textBoxes;
            f.ws.selectionMode = SelectionMode::Moving;
            f.ws.selection = {{true, 0, boxes[0].leftTw, boxes[0].topTw}, {false, 1, boxes[1].leftTw, boxes[1].topTw}};
            for (int step = 0; step < 3; ++step) {
                for (int i : {0, 1})
                    boxes[i].leftTw += 28;
                f.ws.undo.group = f.ws.selection;
                f.ws.undo.lastOperation = SelectionMoved;
            }
        }) << SelectionMoved << SelectionMoved << SelectionMoved << same;

        QTest::newRow("201 selection copied") << Operation([](UndoFixture &f) {
            QVector<TextBox> &boxes = f.ws.doc.textBoxes;
            f.ws.undo.copies.clear();
            for (int i : {0, 1}) {
                TextBox copy = boxes[i];
                copy.leftTw += 2000;
                copy.topTw += 1000;
                boxes.append(copy);
                f.ws.undo.copies.append(copy);
            }
            ClearTextSelection(f.ws, f.shell);
            f.ws.undo.lastOperation = SelectionCopied;
        }) << SelectionCopied << SelectionCopiedUndone << SelectionCopied << same;
    }

    // Each operation, then Undo, Undo, Undo: the layout toggles between the
    // state before (as Undo gives it back) and the state after, the code
    // between the operation's and its counterpart. With text live or baked,
    // the canvas is every time what a fresh composition of the model gives.
    void everyOperationUndoesAndRedoes()
    {
        QFETCH(Operation, operate);
        QFETCH(UndoOp, code);
        QFETCH(UndoOp, undoneCode);
        QFETCH(UndoOp, redoneCode);
        QFETCH(Undone, undone);

        for (bool baked : {false, true}) {
            UndoFixture f;
            if (baked)
                f.bake();
            Document expectUndone = f.ws.doc;
            operate(f);
            QCOMPARE(f.ws.undo.lastOperation, code);
            const Document after = f.ws.doc;
            if (undone)
                undone(expectUndone, after);
            f.refresh();  // the operation's own repaint

            f.undo();
            compareModel(f.ws.doc, expectUndone);
            QCOMPARE(f.ws.undo.lastOperation, undoneCode);
            QVERIFY2(f.canvasIsFresh(), baked ? "baked, undone" : "live, undone");

            f.undo();
            compareModel(f.ws.doc, after);
            QCOMPARE(f.ws.undo.lastOperation, redoneCode);
            QVERIFY2(f.canvasIsFresh(), baked ? "baked, redone" : "live, redone");

            f.undo();
            compareModel(f.ws.doc, expectUndone);
            QVERIFY(f.canvasIsFresh());
            QVERIFY(f.ws.doc.modified);
        }
    }

    // Undo of a drag names the box at the place it is back at, and the redo
    // at the place it went to.
    void undoneMoveShowsWhereTheBoxIs()
    {
        UndoFixture f;
        text_box_edits::MoveText(f.ws, f.shell, 0, 4000, 6000);
        f.shell.calls.clear();
        f.undo();
        QCOMPARE(f.shell.StatusText(StatusReadout::StartPointOwner), QStringLiteral("｛Alpha"));
        QCOMPARE(f.shell.calls.filter("ShowPoint"), QStringList{"ShowPoint 1000 1000"});
        f.undo();
        QCOMPARE(f.shell.calls.filter("ShowPoint").last(), QStringLiteral("ShowPoint 4000 6000"));
    }

    void nothingRecordedDoesNothing()
    {
        UndoFixture f;
        const QImage raster = f.canvas.raster;
        // Recorded, then cleared as reading a file or a new layout clears it.
        item_edits::EraseItem(f.ws, 0);
        f.ws.undo.clear();
        f.ws.doc.modified = false;
        f.ws.damage.take();
        const Document before = f.ws.doc;

        f.undo();
        compareModel(f.ws.doc, before);
        QVERIFY(!f.ws.doc.modified);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);
        QVERIFY(f.shell.calls.isEmpty());
        QCOMPARE(f.canvas.raster, raster);
    }

    // Undo of an erase arms the erase tool again; from baked text (another
    // tool chosen since) the text goes live without a trace in the canvas.
    void erasedBoxComesBackWithTheEraseToolArmed_data()
    {
        QTest::addColumn<int>("toolState");
        QTest::newRow("erase tool") << int(ToolState::Erase);
        QTest::newRow("rectangle tool chosen since") << int(ToolState::Box);
    }
    void erasedBoxComesBackWithTheEraseToolArmed()
    {
        QFETCH(int, toolState);
        UndoFixture f;
        f.tools->select(ToolState(toolState), ToolOrigin::Tool);
        const TextBox erased = f.ws.doc.textBoxes.at(1);
        f.ws.undo.keepText(1, erased);
        f.ws.undo.lastOperation = UndoOp::TextErased;
        f.ws.doc.textBoxes.removeAt(1);
        f.ws.damage.allTextBoxes();
        f.refresh();
        f.shell.calls.clear();

        f.undo();
        QCOMPARE(f.ws.doc.textBoxes.size(), 3);
        QCOMPARE(f.ws.doc.textBoxes.at(2).caption, QString("Bravo"));
        QCOMPARE(f.ws.doc.textBoxes.at(2).rotationAngle, 90);
        QCOMPARE(f.ws.tool(), ToolState::Erase);
        QVERIFY(!f.ws.textBaked());
        QVERIFY(f.shell.calls.contains("EnableDataCommands"));
        QCOMPARE(f.shell.calls.filter("SetCanvasCursor"), QStringList{"SetCanvasCursor 117"});
        QVERIFY(f.canvasIsFresh());
    }

    // The views as the main window shows them: the middle, turned box comes
    // back last, shown by its turned picture with its text, at its place.
    void deletedMiddleBoxComesBackLastWithItsTextAndAngle()
    {
        TextFixture f;
        f.addBox("Alpha", 1000, 1000);
        f.addBox("Bravo", 3000, 2500, 12, 90);
        f.addBox("Charlie", 1500, 5000);
        text_edits::BeginEdit(f.ws, 1);
        text_edits::EditText(f.ws, QString(), TextStyle());
        f.refresh();
        QVERIFY(!f.views().picture(1) || !f.views().picture(1)->isVisibleTo(&f.window));

        Undo(f.ws, f.shell, f.shell, *f.tools);
        f.refresh();
        const TextBox &back = f.ws.doc.textBoxes.at(2);
        QCOMPARE(back.caption, QString("Bravo"));
        QCOMPARE(back.leftTw, 3000);
        QCOMPARE(back.topTw, 2500);
        QCOMPARE(back.rotationAngle, 90);
        QCOMPARE(f.views().label(1)->box().caption, QString("Charlie"));
        QVERIFY(f.views().picture(2) && f.views().picture(2)->isVisibleTo(&f.window));
        QVERIFY(!f.views().label(2)->isVisibleTo(&f.window));
        QCOMPARE(f.views().label(2)->box().caption, QString("Bravo"));
    }

    // A box turned and turned back: each Undo shows the box the way its
    // angle says, the upright label or the turned picture, never both.
    void turnUndoneShowsTheRightView_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("upright turned to 90") << 0 << 90;
        QTest::newRow("turned set upright") << 90 << 0;
        QTest::newRow("turned further") << 30 << 300;
    }
    void turnUndoneShowsTheRightView()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        TextFixture f;
        f.addBox("Turn me", 2000, 2000, 12, from);
        text_edits::TurnText(f.ws, 0, to);
        f.refresh();

        for (int angle : {from, to, from}) {
            Undo(f.ws, f.shell, f.shell, *f.tools);
            f.refresh();
            QCOMPARE(f.ws.doc.textBoxes.at(0).rotationAngle, angle);
            const bool pictureShown = f.views().picture(0) && f.views().picture(0)->isVisibleTo(&f.window);
            QCOMPARE(f.views().label(0)->isVisibleTo(&f.window), angle == 0);
            QCOMPARE(pictureShown, angle != 0);
        }
    }

    // Undo that takes boxes away drops the selection first: its entries
    // would name boxes that are gone.
    void removingBoxesDropsTheSelection_data()
    {
        QTest::addColumn<Operation>("operate");
        QTest::newRow("1 new text") << Operation([](UndoFixture &f) {
            text_edits::BeginNewText(f.ws, TextStyle(), 5000, 5000);
            text_edits::CommitNewText(f.ws, f.shell, "New", TextStyle());
        });
        QTest::newRow("44 erase redone") << Operation([](UndoFixture &f) {
            f.ws.undo.keepText(0, f.ws.doc.textBoxes.takeAt(0));
            f.ws.undo.lastOperation = UndoOp::TextErased;
            f.undo();
        });
        QTest::newRow("201 selection copied") << Operation([](UndoFixture &f) {
            f.ws.undo.copies = {f.ws.doc.textBoxes.at(0), f.ws.doc.textBoxes.at(1)};
            f.ws.doc.textBoxes += f.ws.undo.copies;
            f.ws.undo.lastOperation = UndoOp::SelectionCopied;
        });
    }
    void removingBoxesDropsTheSelection()
    {
        QFETCH(Operation, operate);
        UndoFixture f;
        operate(f);
        const int last = int(f.ws.doc.textBoxes.size()) - 1;
        f.ws.selectionMode = SelectionMode::Moving;
        f.ws.selection = {{true, 0, 1000, 1000}, {true, last, 0, 0}};
        f.undo();
        QVERIFY(f.ws.doc.textBoxes.size() <= last);
        QCOMPARE(f.ws.selectionMode, SelectionMode::None);
        QVERIFY(f.ws.selection.isEmpty());
    }

    // Code 1 puts back the readouts of the moment the text was committed;
    // the redo names the box again.
    void newTextUndoRestoresTheReadouts_data()
    {
        QTest::addColumn<QString>("label2");
        QTest::addColumn<QString>("lblEnd");
        QTest::addColumn<QString>("label4");
        QTest::newRow("nothing described") << QString() << QString() << QStringLiteral("始点");
        QTest::newRow("a box described") << QStringLiteral("｛Alpha") << QStringLiteral(" 17.6:  17.6")
                                         << QStringLiteral("････｝の始点");
    }
    void newTextUndoRestoresTheReadouts()
    {
        QFETCH(QString, label2);
        QFETCH(QString, lblEnd);
        QFETCH(QString, label4);
        UndoFixture f;
        StatusLine status(f.shell);
        status.setStartOwner(label2);
        status.setStartPoint(lblEnd);
        status.setStartCaption(label4);
        text_edits::BeginNewText(f.ws, TextStyle(), 4000, 9000);
        text_edits::CommitNewText(f.ws, f.shell, "Foxtrot", TextStyle());
        status.describeText("Foxtrot");
        status.setStartPoint("elsewhere");
        const TextBox made = f.ws.doc.textBoxes.last();

        f.undo();
        QCOMPARE(status.startOwner(), label2);
        QCOMPARE(status.startPoint(), lblEnd);
        QCOMPARE(f.shell.StatusText(StatusReadout::StartCaption), label4);

        f.shell.calls.clear();
        f.undo();
        QCOMPARE(status.startOwner(), QStringLiteral("｛Foxtr"));
        QCOMPARE(f.shell.StatusText(StatusReadout::StartCaption), QStringLiteral("････｝の始点"));
        QVERIFY(f.shell.calls.contains(QStringLiteral("ShowPoint %1 %2").arg(made.leftTw).arg(made.topTw)));
        QVERIFY(f.shell.calls.contains("EnableDataCommands"));
    }

    // Undo of a group copy trades the readouts with those the copy saved,
    // and the redo trades them back.
    void groupCopyTradesTheReadouts()
    {
        UndoFixture f;
        StatusLine status(f.shell);
        f.ws.undo.startOwnerCaption = "｛Alpha";
        f.ws.undo.startPointCaption = "saved";
        status.setStartOwner("｛Bravo");
        status.setStartPoint("now");
        f.ws.undo.copies = {f.ws.doc.textBoxes.at(0)};
        f.ws.doc.textBoxes += f.ws.undo.copies;
        f.ws.undo.lastOperation = UndoOp::SelectionCopied;

        f.undo();
        QCOMPARE(status.startOwner(), QString("｛Alpha"));
        QCOMPARE(status.startPoint(), QString("saved"));
        f.undo();
        QCOMPARE(status.startOwner(), QString("｛Bravo"));
        QCOMPARE(status.startPoint(), QString("now"));
    }

    // Taking away the last thing of a layout: without a form image the main
    // window goes back to its empty state, with one the data commands go
    // off; bringing it back turns them on.
    void lastThingTakenAwayEmptiesTheLayout_data()
    {
        QTest::addColumn<Operation>("operate");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<bool>("toTextTool");  // the tool goes back to text
        const auto onlyBox = Operation([](UndoFixture &f) {
            f.ws.doc.textBoxes = {textBox("Only", 1000, 1000)};
            text_edits::BeginEdit(f.ws, 0);
            text_edits::EditText(f.ws, QString(), TextStyle());
            f.undo();
        });
        const auto onlyItem = Operation([](UndoFixture &f) {
            const int r = item_edits::AppendShapeRow(f.ws, f.prompts, int(ItemKind::Line), 100, 100);
            item_edits::FinishShape(f.ws, r, {100, 100, 900, 100}, {}, false);
        });
        const auto erasedItem = Operation([](UndoFixture &f) {
            addRow(f.ws.doc, {int(ItemKind::Box), 100, 100, 900, 900, 1, 0, 0, 0, 0});
            item_edits::EraseItem(f.ws, 0);
            f.shell.calls.clear();
            f.undo();
            QCOMPARE(f.shell.calls, QStringList{"EnableDataCommands"});
        });
        for (bool form : {false, true}) {
            const char *where = form ? ", form shown" : ", no form";
            QTest::addRow("144 only text box%s", where) << onlyBox << form << true;
            QTest::addRow("55 only item drawn%s", where) << onlyItem << form << false;
            QTest::addRow("77 only item erased%s", where) << erasedItem << form << true;
        }
    }
    void lastThingTakenAwayEmptiesTheLayout()
    {
        QFETCH(Operation, operate);
        QFETCH(bool, formShown);
        QFETCH(bool, toTextTool);
        UndoFixture f(false);
        f.ws.formImage.shown = formShown;
        f.tools->select(ToolState::Select, ToolOrigin::Tool);
        operate(f);
        f.shell.calls.clear();

        f.undo();
        QVERIFY(!f.ws.doc.hasOverlayItems());
        QCOMPARE(f.shell.calls.contains("ResetCommandStates"), !formShown);
        QCOMPARE(f.shell.calls.contains("SetCommandEnabled Del_C off"), formShown);
        QCOMPARE(f.ws.tool(), toTextTool ? ToolState::Text : ToolState::Select);

        f.shell.calls.clear();
        f.undo();
        QVERIFY(f.ws.doc.hasOverlayItems());
        QVERIFY(f.shell.calls.contains("EnableDataCommands"));
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
