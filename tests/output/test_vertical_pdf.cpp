// Vertical text on paper: the real program's --pdf page, rasterised at
// 600 dpi, has each column's ink where the layout puts its glyphs, and a
// reader takes the text out column by column, right to left.
#include "font_substitutions.h"
#include "run_pelorin.h"
#include "overlay_file.h"
#include "print_fixture.h"
#include "text_render.h"
#include "vertical_text.h"

#include <QImageReader>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>

using namespace printfx;

namespace {

// Fifteen twips to the pixel both ways. The expected layout is made in these pixels and turned
// back into twips with the same scale, so the two uses must not drift apart.
const units::PixelScale kScreen{15, 15};

// The three caption lines, parted by CR LF, become three columns. They mix kanji with long vowel
// marks, brackets, punctuation and half-width Latin letters. Of the fields set here only the @
// before the font name asks for vertical text.
TextBox verticalBox()
{
    TextBox b;
    b.caption = QStringLiteral("東京都千代田区１丁目\r\n「コーヒー」、ABC。\r\n山田太郎様");
    b.fontName = QStringLiteral("@ＭＳ 明朝");
    b.fontSize = 20;
    b.leftTw = 4000;
    b.topTw = 3000;
    return b;
}

// A column's ink in page millimetres, from the glyph outlines of the layout.
QRectF columnInkMm(const VerticalLayout &layout, int column, const TextBox &box)
{
    // Column 0 is the rightmost. In a layout 120 pixels wide with three columns the pitch is 40,
    // so column 0 starts at 80 and column 2 at 0. The layout must have at least one column.
    const double pitch = layout.sizePx.width() / layout.columns.size();
    const double left = layout.sizePx.width() - (column + 1) * pitch;
    QRectF ink;
    for (const VerticalGlyph &g : layout.glyphs) {
        // The range is half open, so a glyph whose origin lies exactly on a border counts for one
        // column only.
        if (g.originPx.x() < left || g.originPx.x() >= left + pitch)
            continue;
        QTransform t;
        t.translate(g.originPx.x(), g.originPx.y());
        if (g.turned)
            t.rotate(90);
        // QTransform applies the last call first: the outline is squeezed, then turned, then moved
        // to its origin. In another order the squeeze would act on the wrong axis of a turned
        // glyph.
        t.scale(g.squeezeX, 1);
        ink |= t.map(layout.font.pathForGlyph(g.glyph)).boundingRect();
    }
    // Only the corner gets the box's offset; width and height are plain lengths.
    return QRectF(mmOfTw(box.leftTw + ink.left() * kScreen.tppX), mmOfTw(box.topTw + ink.top() * kScreen.tppY),
                  mmOfTw(ink.width() * kScreen.tppX), mmOfTw(ink.height() * kScreen.tppY));
}

}  // namespace

class TestVerticalPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected outlines come from a font chosen in this process, so this must come before
        // the layout.
        InstallFontSubstitutions();
        // The limit is in megabytes. About 4960 x 7016 pixels at four bytes each take some 133,
        // more than Qt's default of 128, and a picture over the limit reads as null.
        QImageReader::setAllocationLimit(1024);  // an A4 page at 600 dpi
    }

    void columnsOnPaperAndInReadingOrder()
    {
        QTemporaryDir dir;
        const TextBox box = verticalBox();
        Document doc;
        doc.textBoxes = {box};
        const QString layoutFile = dir.filePath(QStringLiteral("vertical.sht"));
        QVERIFY(overlay::WriteOverlayFile(layoutFile, doc).ok());

        const QString pdf = dir.filePath(QStringLiteral("vertical.pdf"));
        // The expected positions know of no shift, so the program is given 0,0.
        const Ran p = pelorin({"--pdf", pdf, "--shift", "0,0", layoutFile}, dir.filePath(QStringLiteral("config")));
        QVERIFY2(p.status == 0, qPrintable(p.err));

        const QImage page = rasterise(pdf);
        QVERIFY(!page.isNull());
        const VerticalLayout layout = LayOutVertically(TextBoxFont(box, kScreen), SplitTextLines(box.caption),
                                                       LineHeightPx(box.fontSize, kScreen), false);
        const double pitchMm = mmOfTw(LineHeightPx(box.fontSize, kScreen) * kScreen.tppX);
        // Larger than any place on the page, so the first column passes the right-to-left check.
        double previousLeft = 1e9;
        for (int n = 0; n < layout.columns.size(); ++n) {
            const QRectF want = columnInkMm(layout, n, box);
            // The column's own strip of the page, a little taller than its ink.
            const double stripLeft = mmOfTw(box.leftTw) + (layout.columns.size() - n - 1) * pitchMm;
            // The strip is one pitch wide, so a neighbour's ink is not measured with this
            // column's. The 2 mm above and below let ink that is too high or too low be measured
            // instead of cut off.
            const Ink got = MeasureInk(page, kMmPerPx, QRectF(stripLeft, want.top() - 2, pitchMm, want.height() + 4));
            QVERIFY(got.found);
            const QString where = QStringLiteral("column %1: %2..%3 x %4..%5 mm, laid out %6..%7 x %8..%9")
                                      .arg(n).arg(got.leftMm).arg(got.rightMm).arg(got.topMm).arg(got.bottomMm)
                                      .arg(want.left()).arg(want.right()).arg(want.top()).arg(want.bottom());
            // 0.1 mm is about 2.4 pixels at 600 dpi.
            QVERIFY2(std::abs(got.leftMm - want.left()) <= 0.1 && std::abs(got.rightMm - want.right()) <= 0.1
                         && std::abs(got.topMm - want.top()) <= 0.1 && std::abs(got.bottomMm - want.bottom()) <= 0.1,
                     qPrintable(where));
            QVERIFY2(got.leftMm < previousLeft, qPrintable(where));  // each next column further left
            previousLeft = got.leftMm;
        }

        QString read = text(pdf);
        // Line breaks and spaces between columns depend on the reader; only the order of the
        // characters is compared.
        read.remove(QRegularExpression(QStringLiteral("\\s")));
        QCOMPARE(read, QStringLiteral("東京都千代田区１丁目「コーヒー」、ABC。山田太郎様"));
    }
};

QTEST_MAIN(TestVerticalPdf)
#include "test_vertical_pdf.moc"
