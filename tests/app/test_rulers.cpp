// The rulers along the page: their millimetres are the page's millimetres on
// screen, wherever the view is scrolled, and they mark the pointer.
#include "canvas_widget.h"
#include "edit_view.h"
#include "page_ruler.h"

#include <QScrollBar>
#include <QTest>
#include <QToolBar>

namespace {

// Columns (or rows) of the ruler's picture that hold a full-length tick:
// the 10-mm marks, drawn black across nearly the whole thickness.
QList<int> longTicks(PageRuler &ruler)
{
    const QImage img = ruler.grab().toImage();
    const bool across = ruler.orientation() == Qt::Horizontal;
    const int length = across ? img.width() : img.height();
    const int thickness = across ? img.height() : img.width();
    QList<int> at;
    for (int i = 0; i < length; ++i) {
        int black = 0;
        for (int j = 0; j < thickness; ++j)
            black += qGray(across ? img.pixel(i, j) : img.pixel(j, i)) < 40;
        if (black >= thickness - 3)
            at.append(i);
    }
    return at;
}

// A tick within one pixel of `px`.
bool tickNear(const QList<int> &ticks, int px)
{
    for (int t : ticks)
        if (std::abs(t - px) <= 1)
            return true;
    return false;
}

}  // namespace

class TestRulers : public QObject {
    Q_OBJECT

    const units::PixelScale scale_{15, 15};

private slots:
    // The 100-mm tick of each ruler stands where the canvas shows 100 mm of
    // the page, before and after scrolling.
    void hundredMillimetresOnThePage()
    {
        EditView view(scale_, new QToolBar, new QToolBar, nullptr);
        view.resize(700, 600);
        view.relayout(false, false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int hundredMmPx = scale_.pxFromTwX(100 * 56.7);
        for (int scrolled : {0, 900}) {
            view.hscroll()->setValue(scrolled);
            view.vscroll()->setValue(scrolled);
            const QPoint onView = view.canvas()->mapTo(&view, QPoint(hundredMmPx, hundredMmPx));
            PageRuler *top = view.topRuler();
            PageRuler *left = view.leftRuler();
            QVERIFY(tickNear(longTicks(*top), onView.x() - top->mapTo(&view, QPoint(0, 0)).x()));
            QVERIFY(tickNear(longTicks(*left), onView.y() - left->mapTo(&view, QPoint(0, 0)).y()));
        }
        // Unscrolled, the whole page is in sight: its left and top edges lie
        // beside the rulers, not under them.
        view.hscroll()->setValue(0);
        view.vscroll()->setValue(0);
        const QPoint pageCorner = view.canvas()->mapTo(&view, QPoint(0, 0));
        QVERIFY(pageCorner.x() >= view.leftRuler()->mapTo(&view, QPoint(view.leftRuler()->width(), 0)).x());
        QVERIFY(pageCorner.y() >= view.topRuler()->mapTo(&view, QPoint(0, view.topRuler()->height())).y());
    }

    // The pointer's place is marked in red on both rulers.
    void pointerIsMarked()
    {
        EditView view(scale_, new QToolBar, new QToolBar, nullptr);
        view.resize(700, 600);
        view.relayout(false, false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint at(200, 150);
        QTest::mouseMove(view.canvas(), at);
        for (PageRuler *r : {view.topRuler(), view.leftRuler()}) {
            const QImage img = r->grab().toImage();
            const bool across = r->orientation() == Qt::Horizontal;
            const int along = (across ? view.canvas()->mapTo(&view, at).x() - r->mapTo(&view, QPoint(0, 0)).x()
                                      : view.canvas()->mapTo(&view, at).y() - r->mapTo(&view, QPoint(0, 0)).y());
            const QColor c = across ? img.pixelColor(along, 2) : img.pixelColor(2, along);
            QVERIFY2(c.red() > 180 && c.green() < 60, qPrintable(c.name()));
        }
    }
};

QTEST_MAIN(TestRulers)
#include "test_rulers.moc"
