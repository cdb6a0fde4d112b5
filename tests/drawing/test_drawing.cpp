#include "composition.h"
#include "font_substitutions.h"
#include "ink.h"
#include "page_render.h"
#include "turned_text.h"

#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr double kMmPerTwip = 1 / 56.7;  // the program's own millimetre
constexpr double kMmPerInch = 25.4;

TextBox box(const QString &caption, int left, int top, double size, int angle)
{
    TextBox b;
    b.caption = caption;
    b.fontName = QStringLiteral("ＭＳ ゴシック");
    b.fontSize = size;
    b.leftTw = left;
    b.topTw = top;
    b.rotationAngle = angle;
    return b;
}

// An upright, a right-angle and a 30-degree box, far apart.
Document threeBoxes()
{
    Document doc;
    doc.textBoxes = {box(QStringLiteral("■田"), 1500, 1500, 24, 0),
                     box(QStringLiteral("■田\r\n田■"), 3000, 7005, 18, 90),
                     box(QStringLiteral("■田"), 6000, 10005, 20, 30)};
    return doc;
}

// The page region a box's ink must lie in, in millimetres.
QRectF regionMm(const TextBox &b, const units::PixelScale &scale)
{
    const QSize px = TextBoxSizePx(b, scale);
    const double reach = (px.width() + px.height()) * scale.tppX + 600;
    return QRectF((b.leftTw - reach) * kMmPerTwip, (b.topTw - reach) * kMmPerTwip, 2 * reach * kMmPerTwip,
                  2 * reach * kMmPerTwip);
}

QImage canvasOf(const Document &doc, const units::PixelScale &scale)
{
    PageTarget t = PageTarget::canvas(scale, QImage(), QSize(units::kA4ShortTw, units::kA4LongTw));
    return ComposeCanvas(doc, t, QSize(scale.pxFromTwX(units::kA4ShortTw), scale.pxFromTwY(units::kA4LongTw)));
}

// The page as a printer at 1440 dpi draws it (one unit a twip, no page
// white), written to a PDF and rasterised by poppler at 600 dpi, grey.
QImage printedAt600Dpi(const Document &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(1440);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        PageTarget t;
        t.scale = {units::PixelScale{}, 1, 1};
        t.fillWhite = false;
        RenderPage(p, doc, t);
    }
    QProcess raster;
    raster.start("pdftoppm", {"-r", "600", "-gray", "-singlefile", pdf, dir.filePath("page")});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0)
        return {};
    return QImage(dir.filePath("page.pgm"));
}

}  // namespace

class TestDrawing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QImageReader::setAllocationLimit(1024);  // a 600-dpi A4 page is over Qt's default
    }

    // Printed at 1440 dpi (one unit a twip) and rasterised at 600 dpi, each
    // box's ink starts where the canvas shows it, and its glyphs have the
    // canvas's height.
    void printedTextLandsWhereTheCanvasShowsIt()
    {
        const units::PixelScale scale;
        const Document doc = threeBoxes();
        const QImage canvas = canvasOf(doc, scale);

        const QImage printed = printedAt600Dpi(doc);
        QVERIFY(!printed.isNull());

        const double canvasMm = scale.tppX * kMmPerTwip;
        const double printMm = kMmPerInch / 600;
        for (int i = 0; i < doc.textBoxes.size(); ++i) {
            const QRectF region = regionMm(doc.textBoxes.at(i), scale);
            const Ink shown = MeasureInk(canvas, canvasMm, region);
            const Ink onPaper = MeasureInk(printed, printMm, region);
            QVERIFY(shown.found && onPaper.found);
            const QString where = QStringLiteral("box %1: canvas %2, %3 mm, paper %4, %5 mm")
                                      .arg(i)
                                      .arg(shown.leftMm, 0, 'f', 3)
                                      .arg(shown.topMm, 0, 'f', 3)
                                      .arg(onPaper.leftMm, 0, 'f', 3)
                                      .arg(onPaper.topMm, 0, 'f', 3)
                + QStringLiteral(", centres %1, %2 / %3, %4")
                      .arg(shown.centreXMm, 0, 'f', 3)
                      .arg(shown.centreYMm, 0, 'f', 3)
                      .arg(onPaper.centreXMm, 0, 'f', 3)
                      .arg(onPaper.centreYMm, 0, 'f', 3);
            qInfo("%s", qPrintable(where));
            QVERIFY2(std::abs(shown.centreXMm - onPaper.centreXMm) <= 0.1, qPrintable(where));
            QVERIFY2(std::abs(shown.centreYMm - onPaper.centreYMm) <= 0.1, qPrintable(where));
            // Where the ink starts is exact for edges along the pixel grid; a
            // corner at 30 degrees cannot be found to 0.1 mm on 0.26-mm screen
            // pixels, so that box is held to its centre above.
            if (doc.textBoxes.at(i).rotationAngle % 90 == 0) {
                QVERIFY2(std::abs(shown.leftMm - onPaper.leftMm) <= 0.1, qPrintable(where));
                QVERIFY2(std::abs(shown.topMm - onPaper.topMm) <= 0.1, qPrintable(where));
            }
            const double ratio = onPaper.heightMm() / shown.heightMm();
            QVERIFY2(std::abs(ratio - 1) <= 0.05, qPrintable(where + QStringLiteral(", height ratio %1").arg(ratio)));
        }
    }

    // Shapes through the printer's transform (one unit a twip), rasterised:
    // each lands within 0.1 mm of its twips, and "/" hatching rises to the
    // right on paper as on the screen.
    void printedShapesLandOnTheirTwips()
    {
        Document doc;
        const auto row = [&](std::initializer_list<int> cells) {
            const int r = doc.items.append();
            int c = 0;
            for (int v : cells)
                doc.items.at(r, ItemColumn(c++)) = v;
        };
        row({7, 2000, 2000, 5000, 3000, 1, 0, 0});   // "/" hatching
        row({1, 2000, 5000, 8000, 5000, 4, 0, 0});   // a line 4 dots (60 twips, about 1 mm) wide
        row({4, 2000, 7000, 6000, 9000, 1, 0, 0});   // a rectangle
        const QImage paper = printedAt600Dpi(doc);
        QVERIFY(!paper.isNull());

        const double mmPerTwip = kMmPerInch / 1440, mmPerPx = kMmPerInch / 600;
        // Each shape's ink against its rectangle grown by half the pen.
        const struct { QRectF tw; double halfPenTw; } shapes[] = {
            {QRectF(QPointF(2000, 2000), QPointF(5000, 3000)), 7.5},
            {QRectF(QPointF(2000, 5000), QPointF(8000, 5000)), 30},
            {QRectF(QPointF(2000, 7000), QPointF(6000, 9000)), 7.5},
        };
        for (const auto &sh : shapes) {
            const QRectF inked = sh.tw.adjusted(-sh.halfPenTw, -sh.halfPenTw, sh.halfPenTw, sh.halfPenTw);
            const QRectF regionMm(inked.x() * mmPerTwip - 2, inked.y() * mmPerTwip - 2, inked.width() * mmPerTwip + 4,
                                  inked.height() * mmPerTwip + 4);
            const Ink ink = MeasureInk(paper, mmPerPx, regionMm, 0.5);
            QVERIFY(ink.found);
            const QString where = QStringLiteral("ink %1, %2 - %3, %4 mm for %5, %6 - %7, %8")
                                      .arg(ink.leftMm).arg(ink.topMm).arg(ink.rightMm).arg(ink.bottomMm)
                                      .arg(inked.left() * mmPerTwip).arg(inked.top() * mmPerTwip)
                                      .arg(inked.right() * mmPerTwip).arg(inked.bottom() * mmPerTwip);
            QVERIFY2(std::abs(ink.leftMm - inked.left() * mmPerTwip) <= 0.1, qPrintable(where));
            QVERIFY2(std::abs(ink.topMm - inked.top() * mmPerTwip) <= 0.1, qPrintable(where));
            QVERIFY2(std::abs(ink.rightMm - inked.right() * mmPerTwip) <= 0.1, qPrintable(where));
            QVERIFY2(std::abs(ink.bottomMm - inked.bottom() * mmPerTwip) <= 0.1, qPrintable(where));
        }

        // Inside the hatching, ink continues up and to the right, not down.
        const QImage grey = paper.convertToFormat(QImage::Format_Grayscale8);
        const auto ink = [&](int x, int y) { return grey.pixelColor(x, y).value() < 128; };
        const int x0 = int(2300 * mmPerTwip / mmPerPx), x1 = int(4700 * mmPerTwip / mmPerPx);
        const int y0 = int(2300 * mmPerTwip / mmPerPx), y1 = int(2700 * mmPerTwip / mmPerPx);
        int rising = 0, falling = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (ink(x, y)) {
                    rising += ink(x + 8, y - 8);
                    falling += ink(x + 8, y + 8);
                }
        QVERIFY2(rising > 10 * std::max(1, falling), qPrintable(QStringLiteral("%1 / %2").arg(rising).arg(falling)));
    }

    // A rectangle recomposed alone gives the pixels of the whole page there,
    // and touches nothing outside it.
    void recomposedRectangleMatchesTheWholePage()
    {
        const units::PixelScale scale;
        Document doc = threeBoxes();
        QImage raster = canvasOf(doc, scale);
        const QImage before = raster;
        doc.textBoxes[0].caption = QStringLiteral("田■");
        const QRectF rectTw = ItemRepaintRectTw(2000, 1000, 1000, 2000);
        QCOMPARE(rectTw, QRectF(940, 940, 1120, 1120));
        PageTarget t = PageTarget::canvas(scale, QImage(), QSize(units::kA4ShortTw, units::kA4LongTw));
        RecomposeCanvasRect(raster, doc, t, rectTw);
        const QImage whole = canvasOf(doc, scale);
        const QRect px = CanvasPixelRect(rectTw, scale);
        QCOMPARE(px, QRect(63, 63, 75, 75));
        QCOMPARE(raster.copy(px), whole.copy(px));
        QVERIFY(raster.copy(px) != before.copy(px));
        QImage outside = raster, outsideBefore = before;
        QPainter(&outside).fillRect(px, Qt::red);
        QPainter(&outsideBefore).fillRect(px, Qt::red);
        QCOMPARE(outside, outsideBefore);
    }

    // A page called blank (painted without a raster) is one the composition
    // makes all white; every page with something on it is not called blank.
    void blankPageIsAllWhite_data()
    {
        QTest::addColumn<bool>("withForm");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<bool>("withText");
        QTest::addColumn<bool>("textBaked");
        QTest::addColumn<bool>("blank");
        QTest::newRow("nothing") << false << false << false << true << true;
        QTest::newRow("live text only") << false << false << true << false << true;
        QTest::newRow("baked text") << false << false << true << true << false;
        QTest::newRow("an item") << false << true << false << false << false;
        QTest::newRow("a form") << true << false << false << false << false;
    }
    void blankPageIsAllWhite()
    {
        QFETCH(bool, withForm);
        QFETCH(bool, withItem);
        QFETCH(bool, withText);
        QFETCH(bool, textBaked);
        QFETCH(bool, blank);
        const units::PixelScale scale;
        Document doc = withText ? threeBoxes() : Document{};
        if (withItem) {
            const int r = doc.items.append();
            doc.items.Kind(r) = 1;
            doc.items.X1(r) = 500;
            doc.items.Y1(r) = 500;
            doc.items.X2(r) = 1500;
            doc.items.Y2(r) = 500;
            doc.items.PenWidth(r) = 3;
        }
        QImage form(60, 80, QImage::Format_RGB32);
        form.fill(Qt::white);
        form.setPixel(10, 10, qRgb(0, 0, 0));
        PageTarget t = PageTarget::canvas(scale, withForm ? form : QImage(),
                                          QSize(units::kA4ShortTw, units::kA4LongTw));
        t.texts = textBaked ? TextBoxes::All : TextBoxes::None;
        QCOMPARE(PageIsBlank(doc, t), blank);
        QImage white(scale.pxFromTwX(units::kA4ShortTw), scale.pxFromTwY(units::kA4LongTw), QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(ComposeCanvas(doc, t, white.size()) == white, blank);
    }

    // White areas are painted before every other item, each group in table
    // order; a picture whose mask index or key colour is 15 is no white area.
    void paintOrderPutsWhiteAreasFirst()
    {
        ItemTable items;
        const std::pair<int, int> rows[] = {{4, 3}, {11, 15}, {1, 0}, {1, 15}, {51, 15}};
        for (const auto &[kind, colour] : rows) {
            const int r = items.append();
            items.Kind(r) = kind;
            items.ColorOrKey(r) = colour;
        }
        QCOMPARE(ItemPaintOrder(items, PaintOrder::WhiteFirst), QVector<int>({1, 3, 0, 2, 4}));
        QCOMPARE(ItemPaintOrder(items, PaintOrder::Table), QVector<int>({0, 1, 2, 3, 4}));
    }

    // The form picture fills the page's pixels exactly, under the text.
    void formPictureUnderTheText()
    {
        const units::PixelScale scale;
        QImage form(794, 1123, QImage::Format_RGB32);
        form.fill(QColor(200, 220, 255));
        Document doc;
        doc.textBoxes = {box(QStringLiteral("■"), 1500, 1500, 24, 0)};
        const PageTarget t = PageTarget::canvas(scale, form, QSize(units::kA4ShortTw, units::kA4LongTw));
        const QImage page = ComposeCanvas(doc, t, QSize(794, 1123));
        QCOMPARE(page.pixel(793, 1122), form.pixel(0, 0));
        QCOMPARE(page.pixel(0, 0), form.pixel(0, 0));
        QCOMPARE(qGray(page.pixel(100 + 10, 100 + 16)), 0);  // inside the square
    }
};

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"
