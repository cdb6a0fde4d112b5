// Snapping to the grid: a shape drawn, an item dragged and a text box
// dragged with each grid step, pointer positions in twips and where the
// corners land (multiples of the step at 56.7 twips a millimetre, to the
// nearest twip, halves to even), worked out by hand.
#include "font_substitutions.h"
#include "item_edits.h"
#include "item_kind.h"
#include "text_fixture.h"

#include <QTest>

namespace {

PagePointer at(QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
{
    return {double(p.x()), double(p.y()), button, held, {}};
}

}  // namespace

class TestGridSnap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void drags_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("stepMm");  // 0: snapping off
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("landed");  // corners as (x1, y1) - (x2, y2); a text box's corner twice

        const QPoint a(1000, 1000), b(3000, 2222);
        QTest::newRow("drawn, off") << "draw" << 0.0 << a << b
                                    << QRect(QPoint(1000, 1000), QPoint(3000, 2222));
        QTest::newRow("drawn, 1 mm") << "draw" << 1.0 << a << b << QRect(QPoint(1021, 1021), QPoint(3005, 2211));
        QTest::newRow("drawn, 2.5 mm") << "draw" << 2.5 << a << b << QRect(QPoint(992, 992), QPoint(2977, 2268));
        QTest::newRow("drawn, 5 mm") << "draw" << 5.0 << a << b << QRect(QPoint(1134, 1134), QPoint(3118, 2268));
        QTest::newRow("drawn, 10 mm") << "draw" << 10.0 << a << b << QRect(QPoint(1134, 1134), QPoint(2835, 2268));

        // The item (1000, 1000)-(2000, 1500) grabbed at (1500, 1200).
        const QPoint grab(1500, 1200), drop(2600, 2900);
        QTest::newRow("item, off") << "item" << 0.0 << grab << drop << QRect(QPoint(2100, 2700), QPoint(3100, 3200));
        QTest::newRow("item, 5 mm") << "item" << 5.0 << grab << drop << QRect(QPoint(1984, 2835), QPoint(2984, 3335));
        QTest::newRow("item, 10 mm") << "item" << 10.0 << grab << drop << QRect(QPoint(2268, 2835), QPoint(3268, 3335));

        // The text box at (1500, 2000) taken at (1600, 2100).
        const QPoint take(1600, 2100), put(2700, 3000);
        QTest::newRow("text box, off") << "text" << 0.0 << take << put << QRect(QPoint(2600, 2900), QPoint(2600, 2900));
        QTest::newRow("text box, 5 mm") << "text" << 5.0 << take << put << QRect(QPoint(2552, 2835), QPoint(2552, 2835));
        QTest::newRow("text box, 2.5 mm") << "text" << 2.5 << take << QPoint(2750, 3050)
                                          << QRect(QPoint(2693, 2977), QPoint(2693, 2977));
    }

    void drags()
    {
        QFETCH(QString, what);
        QFETCH(double, stepMm);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, landed);
        TextFixture f;
        f.ws.snapToGrid = stepMm > 0;
        f.ws.gridStepMm = stepMm > 0 ? stepMm : 5;
        if (what == QLatin1String("draw")) {
            f.tools->select(ToolState::Box, ToolOrigin::Palette);
        } else if (what == QLatin1String("item")) {
            const int r = f.ws.doc.items.append();
            f.ws.doc.items.Kind(r) = int(ItemKind::Box);
            f.ws.doc.items.X1(r) = 1000;
            f.ws.doc.items.Y1(r) = 1000;
            f.ws.doc.items.X2(r) = 2000;
            f.ws.doc.items.Y2(r) = 1500;
            f.tools->select(ToolState::Select, ToolOrigin::Command);
        } else {
            f.addBox(QStringLiteral("山田様"), 1500, 2000);
        }
        f.tools->press(at(from, Qt::LeftButton, Qt::LeftButton));
        f.tools->move(at((from + to) / 2, Qt::NoButton, Qt::LeftButton));
        f.tools->move(at(to, Qt::NoButton, Qt::LeftButton));
        f.tools->release(at(to, Qt::LeftButton, Qt::NoButton));

        if (what == QLatin1String("text")) {
            QCOMPARE(f.ws.doc.textBoxes.size(), 1);
            QCOMPARE(QPoint(f.ws.doc.textBoxes.at(0).leftTw, f.ws.doc.textBoxes.at(0).topTw), landed.topLeft());
            return;
        }
        QCOMPARE(f.ws.doc.items.count(), 1);
        const ItemCorners c = item_edits::CornersOf(f.ws, 0);
        QCOMPARE(QRect(QPoint(c.x1, c.y1), QPoint(c.x2, c.y2)), landed);
    }

    // A click on a box that is off the grid leaves it where it is.
    void clickMovesNothing()
    {
        TextFixture f;
        f.ws.snapToGrid = true;
        f.addBox(QStringLiteral("山田様"), 1500, 2000);
        f.tools->press(at({1600, 2100}, Qt::LeftButton, Qt::LeftButton));
        f.tools->release(at({1600, 2100}, Qt::LeftButton, Qt::NoButton));
        QCOMPARE(QPoint(f.ws.doc.textBoxes.at(0).leftTw, f.ws.doc.textBoxes.at(0).topTw), QPoint(1500, 2000));
    }
};

QTEST_MAIN(TestGridSnap)
#include "test_grid_snap.moc"
