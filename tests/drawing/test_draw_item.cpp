// Every kind of row drawn at 15 twips a pixel, checked against pixel sets
// worked out here from the rules, not from the drawing code.
#include "composition.h"
#include "draw_item.h"
#include "item_kind.h"
#include "overlay_file.h"
#include "shape_styles.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Pixels = QSet<QPoint>;

struct Row {
    int kind = 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // twips
    int width = 1;
    int style = 0;
    int color = 0;
    int keyGreen = 0, keyBlue = 0;
};

int addRow(Document &doc, const Row &r)
{
    const int i = doc.items.append();
    doc.items.Kind(i) = r.kind;
    doc.items.X1(i) = r.x1;
    doc.items.Y1(i) = r.y1;
    doc.items.X2(i) = r.x2;
    doc.items.Y2(i) = r.y2;
    doc.items.PenWidth(i) = r.width;
    doc.items.StyleOrSlot(i) = r.style;
    doc.items.ColorOrKey(i) = r.color;
    doc.items.KeyGreen(i) = r.keyGreen;
    doc.items.KeyBlue(i) = r.keyBlue;
    return i;
}

QImage blank(QSize size = QSize(200, 200), QColor fill = Qt::white)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

PageTarget screen()
{
    PageTarget t;
    t.scale = SurfaceScale::screenOf(units::PixelScale{});
    return t;
}

QImage draw(const Document &doc, QImage img = blank())
{
    QPainter p(&img);
    for (int r = 0; r < doc.items.count(); ++r)
        DrawItem(p, doc, r, screen());
    return img;
}

QImage drawOne(const Row &r, QImage img = blank())
{
    Document doc;
    addRow(doc, r);
    return draw(doc, img);
}

Pixels inked(const QImage &img, QRgb background = qRgb(255, 255, 255))
{
    Pixels set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background)
                set.insert(QPoint(x, y));
    return set;
}

Pixels hline(int x1, int x2, int y)
{
    Pixels s;
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        s.insert(QPoint(x, y));
    return s;
}

Pixels vline(int x, int y1, int y2)
{
    Pixels s;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        s.insert(QPoint(x, y));
    return s;
}

// Runs of ink along a row, as (length, gap) pairs.
QVector<int> runs(const QImage &img, int y, int x0, int x1)
{
    QVector<int> out;
    int n = 0;
    bool ink = qGray(img.pixel(x0, y)) < 128;
    for (int x = x0; x <= x1; ++x) {
        const bool here = qGray(img.pixel(x, y)) < 128;
        if (here == ink) {
            ++n;
        } else {
            out << n;
            n = 1;
            ink = here;
        }
    }
    out << n;
    return out;
}

QString describe(const Pixels &got, const Pixels &want)
{
    const Pixels extra = got - want, missing = want - got;
    QString s = QStringLiteral("%1 extra, %2 missing").arg(extra.size()).arg(missing.size());
    for (const QPoint &p : extra)
        return s + QStringLiteral(", e.g. extra %1,%2").arg(p.x()).arg(p.y());
    for (const QPoint &p : missing)
        return s + QStringLiteral(", e.g. missing %1,%2").arg(p.x()).arg(p.y());
    return s;
}

}  // namespace

class TestDrawItem : public QObject {
    Q_OBJECT

private slots:
    // One-dot shapes, pixel for pixel: 15 twips a pixel, corners inclusive.
    void oneDotShapes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRect>("px");  // x1, y1 and x2, y2 as the row holds them, in pixels
        QTest::addColumn<QString>("shape");
        QTest::newRow("line") << 1 << QRect(QPoint(10, 20), QPoint(90, 20)) << "hline";
        QTest::newRow("vertical line drawn upwards") << 1 << QRect(QPoint(30, 90), QPoint(30, 10)) << "vline";
        QTest::newRow("45-degree line") << 1 << QRect(QPoint(10, 10), QPoint(60, 60)) << "diagonal";
        QTest::newRow("rectangle") << 4 << QRect(QPoint(10, 20), QPoint(90, 70)) << "box";
        QTest::newRow("rectangle drawn backwards") << 4 << QRect(QPoint(90, 70), QPoint(10, 20)) << "box";
        QTest::newRow("filled rectangle") << 11 << QRect(QPoint(10, 20), QPoint(90, 70)) << "fill";
    }
    void oneDotShapes()
    {
        QFETCH(int, kind);
        QFETCH(QRect, px);
        QFETCH(QString, shape);
        const QPoint a(px.left(), px.top()), b(px.left() + px.width() - 1, px.top() + px.height() - 1);
        const QImage img = drawOne({kind, a.x() * 15, a.y() * 15, b.x() * 15, b.y() * 15, 1, 0, 0});
        const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
        const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
        Pixels want;
        if (shape == "hline") {
            want = hline(l, r, t);
        } else if (shape == "vline") {
            want = vline(l, t, bo);
        } else if (shape == "diagonal") {
            for (int k = 0; k <= r - l; ++k)
                want.insert(QPoint(l + k, t + k));
        } else if (shape == "box") {
            want = hline(l, r, t) + hline(l, r, bo) + vline(l, t, bo) + vline(r, t, bo);
        } else {
            for (int y = t; y <= bo; ++y)
                want += hline(l, r, y);
        }
        const Pixels got = inked(img);
        QVERIFY2(got == want, qPrintable(describe(got, want)));
    }

    // Horizontal hatching: rows y1 + 4k, none on the far edge unless a step lands on it.
    void straightHatches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("heightPx");
        QTest::newRow("horizontal, 4k + 2 high") << 5 << 42;
        QTest::newRow("horizontal, 4k high") << 5 << 40;
        QTest::newRow("vertical, 4k + 3 wide") << 6 << 43;
        QTest::newRow("grid") << 9 << 41;
    }
    void straightHatches()
    {
        QFETCH(int, kind);
        QFETCH(int, heightPx);
        const int x1 = 20, y1 = 30, x2 = x1 + heightPx, y2 = y1 + heightPx;
        // Drawn from the bottom-right: the steps start at the first corner.
        const QImage img = drawOne({kind, x2 * 15, y2 * 15, x1 * 15, y1 * 15, 1, 0, 0});
        Pixels want;
        for (int k = 0; 4 * k <= heightPx; ++k) {
            if (kind != 6)
                want += hline(x1, x2, y2 - 4 * k);
            if (kind != 5)
                want += vline(x2 - 4 * k, y1, y2);
        }
        const Pixels got = inked(img);
        QVERIFY2(got == want, qPrintable(describe(got, want)));
        if (kind == 5)
            QCOMPARE(got.contains(QPoint(x1 + 1, y1)), heightPx % 4 == 0);
    }

    // Diagonal hatching: the lines x - Xmin + y - Ymin = 6k ("/") or
    // x - Xmin - (y - Ymax) = 6k ("\"), k from 0 while 6k <= W + H.
    void diagonalHatches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("slash") << 7;
        QTest::newRow("backslash") << 8;
        QTest::newRow("cross-hatch") << 10;
    }
    void diagonalHatches()
    {
        QFETCH(int, kind);
        const int xMin = 10, yMin = 20, w = 24, h = 6;  // 4 steps wide, 1 step high
        const QImage img = drawOne({kind, xMin * 15, yMin * 15, (xMin + w) * 15, (yMin + h) * 15, 1, 0, 0});
        Pixels want;
        for (int x = xMin; x <= xMin + w; ++x)
            for (int y = yMin; y <= yMin + h; ++y) {
                const int slash = x - xMin + y - yMin, back = x - xMin - (y - (yMin + h));
                if (kind != 8 && slash % 6 == 0 && slash <= w + h)
                    want.insert(QPoint(x, y));
                if (kind != 7 && back % 6 == 0 && back >= 0 && back <= w + h)
                    want.insert(QPoint(x, y));
            }
        const Pixels got = inked(img);
        QVERIFY2(got == want, qPrintable(describe(got, want)));
        // k = 0 is the corner alone.
        QVERIFY(got.contains(kind == 8 ? QPoint(xMin, yMin + h) : QPoint(xMin, yMin)));
    }

    // The same cross whichever corner the drag started from.
    void crossFromEitherCorner()
    {
        const QImage forward = drawOne({2, 150, 300, 1350, 1200, 1, 0, 0});
        const QImage backward = drawOne({2, 1350, 1200, 150, 300, 1, 0, 0});
        QCOMPARE(backward, forward);
        QVERIFY(inked(forward).contains(QPoint(10, 20)) && inked(forward).contains(QPoint(90, 20)));
    }

    // Widths: a horizontal line is as many pixels thick as it has dots; wide
    // pens round their ends; patterns keep their runs at every width.
    void widthsAndLineKinds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("style");
        QTest::addColumn<QVector<int>>("pattern");  // ink, gap, ... in dots
        for (int w : {1, 2, 3, 4, 5, 6, 8}) {
            QTest::addRow("solid %d", w) << w << 0 << QVector<int>{};
            QTest::addRow("dashed %d", w) << w << 1 << QVector<int>{4, 2};
            QTest::addRow("dotted %d", w) << w << 2 << QVector<int>{1, 2};
            QTest::addRow("dash-dot %d", w) << w << 3 << QVector<int>{4, 2, 1, 2};
            QTest::addRow("dash-dot-dot %d", w) << w << 4 << QVector<int>{4, 2, 1, 2, 1, 2};
        }
    }
    void widthsAndLineKinds()
    {
        QFETCH(int, width);
        QFETCH(int, style);
        QFETCH(QVector<int>, pattern);
        QImage img = drawOne({1, 20 * 15, 100 * 15, 180 * 15, 100 * 15, width, style, 0}, blank(QSize(220, 200)));
        // Thickness at the start point.
        int thick = 0;
        for (int y = 80; y < 120; ++y)
            thick += qGray(img.pixel(20, y)) < 128;
        QCOMPARE(thick, width);
        if (pattern.isEmpty()) {
            const QVector<int> r = runs(img, 100, 0, 219);
            QCOMPARE(r.size(), 3);  // gap, one line, gap
            const int ends = width > 1 ? 2 * (width / 2) : 0;  // round ends reach past the end points
            QVERIFY2(std::abs(r[1] - (161 + ends)) <= 1, qPrintable(QString::number(r[1])));
            return;
        }
        // Along the middle row, from the start point: the pattern scaled by the width.
        const QVector<int> r = runs(img, 100, 20, 180);
        for (int i = 0; i + 1 < r.size() && i < pattern.size(); ++i)
            QVERIFY2(std::abs(r[i] - pattern[i] * width) <= 1,
                     qPrintable(QStringLiteral("run %1: %2 for %3").arg(i).arg(r[i]).arg(pattern[i] * width)));
    }

    // The colours by index, exactly.
    void sixteenColours()
    {
        const QRgb want[16] = {qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
                               qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
                               qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
                               qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255)};
        for (int c = 0; c < 16; ++c) {
            const QImage img = drawOne({11, 150, 150, 600, 600, 1, 0, c}, blank(QSize(60, 60), QColor(1, 2, 3)));
            QCOMPARE(img.pixel(20, 20), want[c]);
        }
        // The palette offers the first 15, white is the correction pen's.
        QCOMPARE(kShapeColors.size(), std::size_t(15));
        QCOMPARE(kShapeColors[9].value, 12);  // 赤
        QCOMPARE(LineWidthOfText(QStringLiteral("8.0 Dot")), 8);
        QCOMPARE(LineWidthOfText(QStringLiteral("7.0 Dot")), 1);
    }

    // 3000 x 600 twips is 200 x 40 pixels, with half-circle ends of radius 20.
    void ellipseAndCapsule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("capsule") << 3;
        QTest::newRow("ellipse") << 13;
    }
    void ellipseAndCapsule()
    {
        QFETCH(int, kind);
        const QImage img = drawOne({kind, 150, 300, 3150, 900, 1, 0, 0}, blank(QSize(240, 100)));
        const Pixels got = inked(img);
        QRect extent;
        for (const QPoint &p : got)
            extent |= QRect(p, QSize(1, 1));
        QCOMPARE(extent, QRect(10, 20, 201, 41));
        // Symmetric about both middle lines, to the pixel the rasteriser rounds to.
        const auto near = [&](QPoint q) {
            return got.contains(q) || got.contains(q + QPoint(1, 0)) || got.contains(q - QPoint(1, 0))
                   || got.contains(q + QPoint(0, 1)) || got.contains(q - QPoint(0, 1));
        };
        for (const QPoint &p : got) {
            QVERIFY(near(QPoint(10 + 210 - p.x(), p.y())));
            QVERIFY(near(QPoint(p.x(), 20 + 60 - p.y())));
        }
        if (kind == 3) {
            // Straight between the half circles; each end is a half circle of radius 20.
            QVERIFY(got.contains(QPoint(30, 20)) && got.contains(QPoint(190, 20)));
            QVERIFY(!got.contains(QPoint(14, 21)));
            QVERIFY(got.contains(QPoint(10, 40)));
        }
    }

    // A white correction area drawn after a black line it crosses leaves the
    // line visible after a full redraw, and after a repaint of both.
    void whiteAreaNeverCoversColouredItems()
    {
        Document doc;
        addRow(doc, {1, 150, 1500, 2850, 1500, 1, 0, 0});
        addRow(doc, {11, 600, 600, 2400, 2400, 1, 0, kWhiteColorIndex});
        QImage form = blank(QSize(794, 1123), QColor(200, 200, 255));
        const PageTarget t = PageTarget::canvas(units::PixelScale{}, form, QSize(units::kA4ShortTw, units::kA4LongTw));
        QImage page = ComposeCanvas(doc, t, form.size());
        QCOMPARE(page.pixel(100, 100), qRgb(0, 0, 0));       // the line over the white area
        QCOMPARE(page.pixel(100, 50), qRgb(255, 255, 255));  // the white area over the form
        QCOMPARE(page.pixel(10, 50), qRgb(200, 200, 255));
        RecomposeCanvasRect(page, doc, t, ItemRepaintRectTw(150, 600, 2850, 2400));
        QCOMPARE(page, ComposeCanvas(doc, t, form.size()));
        QCOMPARE(page.pixel(100, 100), qRgb(0, 0, 0));
    }

    // The repaint of an item box (1000, 1000)-(2000, 1500) touches exactly the pixels
    // from (63, 63), 75 x 41.
    void partialRepaintRectangle()
    {
        Document doc;
        addRow(doc, {11, 0, 0, 3000, 3000, 1, 0, 12});
        const PageTarget t = PageTarget::canvas(units::PixelScale{}, QImage(), QSize(units::kA4ShortTw, units::kA4LongTw));
        QImage page = blank(QSize(794, 1123), QColor(0, 255, 0));
        RecomposeCanvasRect(page, doc, t, ItemRepaintRectTw(2000, 1500, 1000, 1000));
        Pixels want;
        for (int y = 63; y < 63 + 41; ++y)
            want += hline(63, 63 + 74, y);
        QCOMPARE(inked(page, qRgb(0, 255, 0)), want);
    }

    // A masked picture: background where the mask is 0, the picture where it
    // is 255, picture and background blended where it is 128 (the stored
    // picture's white share taken out); with black-and-white masks the
    // same as the mask-OR-then-picture-AND rule.
    void maskedPicture()
    {
        Document doc;
        QImage picture = blank(QSize(3, 1));
        picture.setPixel(0, 0, qRgb(255, 255, 255));  // whitened where the mask is black
        picture.setPixel(1, 0, qRgb(200, 40, 10));
        // Stored whitened in proportion to alpha: a P + (1 - a) 255.
        const auto whitened = [](int c) { return (c * 128 + 255 * 127 + 127) / 255; };
        picture.setPixel(2, 0, qRgb(whitened(200), whitened(40), whitened(10)));
        QImage mask(3, 1, QImage::Format_Grayscale8);
        mask.setPixel(0, 0, qRgb(0, 0, 0));
        mask.setPixel(1, 0, qRgb(255, 255, 255));
        mask.setPixel(2, 0, qRgb(128, 128, 128));
        doc.pictures = {QImage(), picture};
        doc.masks = {QImage(), mask};
        addRow(doc, {51, 150, 150, 150 + 3 * 15, 150 + 15, 0, 1, 1});  // one pixel a pixel
        const QRgb bg = qRgb(20, 100, 220);
        const QImage img = draw(doc, blank(QSize(20, 20), bg));
        QCOMPARE(img.pixel(10, 10), bg);
        QCOMPARE(img.pixel(11, 10), qRgb(200, 40, 10));
        const QRgb blend = img.pixel(12, 10);
        const auto mix = [](int a, int b) { return (a * 128 + b * 127) / 255; };
        QVERIFY(std::abs(qRed(blend) - mix(200, 20)) <= 2 && std::abs(qGreen(blend) - mix(40, 100)) <= 2
                && std::abs(qBlue(blend) - mix(10, 220)) <= 2);
        // The bitwise rule where the mask is black or white.
        for (int x : {0, 1}) {
            const QRgb m = mask.pixel(x, 0) & 0xffffff, p = picture.pixel(x, 0) & 0xffffff;
            QCOMPARE(img.pixel(10 + x, 10) & 0xffffff, ((bg & 0xffffff) | m) & p);
        }
    }

    // Keyed pictures and the check mark leave the key colour out.
    void keyColoursAreLeftOut()
    {
        Document doc;
        QImage seal = blank(QSize(2, 1));
        seal.setPixel(1, 0, qRgb(200, 0, 0));
        doc.pictures = {QImage(), seal};
        addRow(doc, {101, 150, 150, 150 + 2 * 15, 150 + 15, 0, 1, 0xFFFFFF});
        addRow(doc, {14, 600, 600, 600 + 42 * 15, 600 + 41 * 15, 4, 0, 255, 255, 255});
        const QRgb form = qRgb(10, 200, 30);
        const QImage img = draw(doc, blank(QSize(120, 120), form));
        QCOMPARE(img.pixel(10, 10), form);
        QCOMPARE(img.pixel(11, 10), qRgb(200, 0, 0));
        int tick = 0, through = 0;
        for (int y = 40; y < 81; ++y)
            for (int x = 40; x < 82; ++x) {
                tick += img.pixel(x, y) == qRgb(0, 0, 0);
                through += img.pixel(x, y) == form;
            }
        QVERIFY(tick > 100 && through > 500);
        QCOMPARE(tick + through, 42 * 41);
    }

    // Rows read from a file are outside input: far coordinates, huge widths,
    // indexes out of range and absurd sizes draw quickly or not at all.
    void hostileRows()
    {
        Document doc;
        const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14})
            addRow(doc, {kind, small, small, big, big, 1000000, 7, 3});
        addRow(doc, {7, -2000000000, -2000000000, 2000000000, 2000000000, 1, 0, 0});
        addRow(doc, {12, 0, 0, 3000, 3000, 0, 40, 0});          // no such picture
        addRow(doc, {51, 0, 0, 3000, 3000, 0, -1, 99});         // nor mask
        addRow(doc, {999, 0, 0, 3000, 3000, 1, 0, 0});          // no such kind
        QTemporaryDir dir;
        const QString file = dir.filePath("hostile.sht");
        QVERIFY(overlay::WriteOverlayFile(file, doc).ok());
        QElapsedTimer clock;
        clock.start();
        Document read;
        QCOMPARE(overlay::ReadOverlayFile(file, read).status, overlay::ReadStatus::Read);
        QCOMPARE(read.items.count(), doc.items.count());
        const PageTarget t = PageTarget::canvas(units::PixelScale{}, QImage(), QSize(units::kA4ShortTw, units::kA4LongTw));
        const QImage page = ComposeCanvas(read, t, QSize(794, 1123));
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!page.isNull());
        QVERIFY(inked(drawOne({1, 150, 150, 1500, 150, 1, 0, 16})).isEmpty());  // no such colour
        QVERIFY(inked(drawOne({4, 150, 150, 1500, 1500, 1, 0, -1})).isEmpty());
    }
};

QTEST_MAIN(TestDrawItem)
#include "test_draw_item.moc"
