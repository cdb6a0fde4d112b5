// Typed coordinates: a text box or an item put where the user types it in
// millimetres, printed there, and put back by one Undo; reached with
// Alt+double-click from any tool.
#include "font_substitutions.h"
#include "item_kind.h"
#include "placement_dialog.h"
#include "placement_edits.h"
#include "print_fixture.h"
#include "print_job.h"
#include "print_render.h"
#include "text_fixture.h"
#include "undo.h"

#include <QDoubleSpinBox>
#include <QImageReader>
#include <QTest>

using namespace printfx;

namespace {

// A filled box drawn from its bottom-right corner to its top-left.
int addBackwardsBox(Workspace &ws)
{
    ItemTable &t = ws.doc.items;
    const int r = t.append();
    t.Kind(r) = int(ItemKind::FilledBox);
    t.X1(r) = 5000;
    t.Y1(r) = 6000;
    t.X2(r) = 4000;
    t.Y2(r) = 5500;
    t.PenWidth(r) = 1;
    return r;
}

PagePointer altAt(double x, double y, Qt::MouseButtons held)
{
    return {x, y, Qt::LeftButton, held, Qt::AltModifier};
}

}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QImageReader::setAllocationLimit(1024);
    }

    // (20.0, 30.0) mm with a 40 x 25 mm size prints there; the item keeps
    // the direction it was drawn in, and Undo puts it back.
    void itemPrintsWhereTyped()
    {
        TextFixture f;
        const int row = addBackwardsBox(f.ws);
        const ItemCorners before = item_edits::CornersOf(f.ws, row);
        const PlacementTarget target{PlacementTarget::Kind::Item, row};
        QVERIFY(placement_edits::SizeTypable(target));
        QCOMPARE(placement_edits::PlacementOf(f.ws, target), (PlacementMm{70.5, 97.0, 17.6, 8.8}));

        QVERIFY(placement_edits::ApplyPlacement(f.ws, f.shell, target, {20.0, 30.0, 40.0, 25.0}));
        const ItemCorners after = item_edits::CornersOf(f.ws, row);
        QCOMPARE(after, (ItemCorners{3402, 3118, 1134, 1701}));
        QVERIFY(f.ws.doc.modified);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("typed.pdf"));
        QVERIFY(WritePrintPdf(f.ws.doc, PrintPageFor(f.ws, nullptr), pdf).ok());
        const Ink ink = MeasureInk(rasterise(pdf), kMmPerPx, QRectF(10, 20, 60, 45));
        QVERIFY(ink.found);
        QVERIFY2(std::abs(ink.leftMm - 20.0) <= 0.05 && std::abs(ink.topMm - 30.0) <= 0.05,
                 qPrintable(QStringLiteral("%1, %2 mm").arg(ink.leftMm).arg(ink.topMm)));
        QVERIFY2(std::abs(ink.rightMm - 60.0) <= 0.05 && std::abs(ink.bottomMm - 55.0) <= 0.05,
                 qPrintable(QStringLiteral("%1, %2 mm").arg(ink.rightMm).arg(ink.bottomMm)));

        Undo(f.ws, f.shell, f.shell, *f.tools);
        QCOMPARE(item_edits::CornersOf(f.ws, row), before);
        // Unchanged values are no edit: the undo record stays as it is.
        f.ws.undo.clear();
        QVERIFY(!placement_edits::ApplyPlacement(f.ws, f.shell, target, placement_edits::PlacementOf(f.ws, target)));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);
    }

    // A text box's corner is typed; its size is its text's. Undo returns it.
    void textBoxCornerOnly()
    {
        TextFixture f;
        const int i = f.addBox(QStringLiteral("山田様"), 1500, 2000);
        const PlacementTarget target{PlacementTarget::Kind::TextBox, i};
        QVERIFY(!placement_edits::SizeTypable(target));
        const PlacementMm was = placement_edits::PlacementOf(f.ws, target);
        QCOMPARE(was.left, 26.5);
        QVERIFY(placement_edits::ApplyPlacement(f.ws, f.shell, target, {12.3, 45.6, 99, 99}));
        QCOMPARE(f.ws.doc.textBoxes.at(i).leftTw, 697);   // 12.3 x 56.7 = 697.41
        QCOMPARE(f.ws.doc.textBoxes.at(i).topTw, 2586);   // 45.6 x 56.7 = 2585.52
        QCOMPARE(placement_edits::PlacementOf(f.ws, target).width, was.width);
        Undo(f.ws, f.shell, f.shell, *f.tools);
        QCOMPARE(f.ws.doc.textBoxes.at(i).leftTw, 1500);
        QCOMPARE(f.ws.doc.textBoxes.at(i).topTw, 2000);
    }

    // Alt+double-click in the text tool: the press starts no new text, the
    // dialog shows the item's place and OK moves it.
    void altDoubleClickOpensTheDialog()
    {
        TextFixture f;
        const int row = addBackwardsBox(f.ws);
        bool sizeEnabled = false;
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<PlacementDialog *>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("位置とサイズ"));
            sizeEnabled = d->field(2)->isEnabled();
            d->field(0)->setValue(20.0);
            d->field(1)->setValue(30.0);
            d->accept();
        });
        f.tools->press(altAt(4500, 5700, Qt::LeftButton));
        f.tools->release(altAt(4500, 5700, Qt::NoButton));
        QVERIFY(f.tools->doubleClick(altAt(4500, 5700, Qt::LeftButton)));
        f.tools->release(altAt(4500, 5700, Qt::NoButton));
        QVERIFY(sizeEnabled);
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QCOMPARE(item_edits::CornersOf(f.ws, row), (ItemCorners{2132, 2200, 1134, 1701}));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::ItemGrabbed);
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
