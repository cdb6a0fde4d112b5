// Vertical text: where each glyph of a column goes, worked out here from the
// font's own metrics (Qt's reading of the font, not the shaper the layout
// uses), which glyphs take their vertical forms, and that a layout file
// keeps a vertical box vertical.
#include "font_substitutions.h"
#include "overlay_file.h"
#include "text_render.h"
#include "vertical_text.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const units::PixelScale kScreen{15, 15};

TextBox verticalBox(const QString &caption, double sizePt = 24)
{
    TextBox b;
    b.caption = caption;
    b.fontName = QStringLiteral("@ＭＳ 明朝");
    b.fontSize = sizePt;
    b.leftTw = 3000;
    b.topTw = 2000;
    return b;
}

struct Expected {
    quint32 glyph;
    QPointF originPx;
    bool turned;
    double squeezeX;
    quint32 horizontalGlyph = 0;  // a vertical form differs from it
};

// kinds: one letter per character, columns split by '|': U upright,
// V upright in its vertical form, T turned, P one of an upright digit pair.
QList<Expected> expectedGlyphs(const QRawFont &raw, const QStringList &lines, const QString &kinds, int pitchPx,
                               const QList<quint32> &laidOut)
{
    const double em = raw.pixelSize(), asc = raw.ascent(), desc = raw.descent();
    const double baseline = (em - (asc + desc)) / 2 + asc;
    const QStringList kindColumns = kinds.split(QLatin1Char('|'));
    const auto advance = [&](quint32 g) { return raw.advancesForGlyphIndexes(QList<quint32>{g}).at(0).x(); };
    QList<Expected> out;
    for (int n = 0; n < lines.size(); ++n) {
        const double cx = (lines.size() - n - 0.5) * pitchPx;
        const QList<quint32> cmap = raw.glyphIndexesForString(lines.at(n));
        const QString k = kindColumns.at(n);
        double y = 0;
        for (int i = 0; i < k.size(); ++i) {
            const QChar kind = k.at(i);
            if (kind == QLatin1Char('T')) {
                out.append({cmap.at(i), QPointF(cx - (asc - desc) / 2, y), true, 1});
                y += advance(cmap.at(i));
            } else if (kind == QLatin1Char('P')) {
                const double a = advance(cmap.at(i)), b = advance(cmap.at(i + 1));
                const double squeeze = std::min(1.0, em / (a + b));
                const double x = cx - (a + b) * squeeze / 2;
                out.append({cmap.at(i), QPointF(x, y + baseline), false, squeeze});
                out.append({cmap.at(i + 1), QPointF(x + a * squeeze, y + baseline), false, squeeze});
                ++i;
                y += em;
            } else {
                // A vertical form is its own glyph; it is centred by its own advance.
                const quint32 g = kind == QLatin1Char('V') ? laidOut.at(out.size()) : cmap.at(i);
                out.append({g, QPointF(cx - advance(g) / 2, y + baseline), false, 1,
                            kind == QLatin1Char('V') ? cmap.at(i) : 0});
                y += em;
            }
        }
    }
    return out;
}

}  // namespace

class TestVerticalText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void glyphPositions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("digitPairs");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("kanji and punctuation") << "東京、大阪。" << false << "UUVUUV";
        QTest::newRow("brackets and long vowel") << "「コーヒー」" << false << "VUVUVV";
        QTest::newRow("Latin and digits turned") << "第12回ABC" << false << "UTTUTTT";
        QTest::newRow("two digits stand upright") << "第12回" << true << "UPPU";
        QTest::newRow("three digits stay turned") << "第123回" << true << "UTTTU";
        QTest::newRow("columns right to left") << "東京都\r\n山田様\r\nA" << false << "UUU|UUU|T";
        QTest::newRow("an empty line keeps its column") << "様\r\n\r\n〒1" << false << "U||UT";
    }

    void glyphPositions()
    {
        QFETCH(QString, caption);
        QFETCH(bool, digitPairs);
        QFETCH(QString, kinds);
        const TextBox box = verticalBox(caption);
        const QFont font = TextBoxFont(box, kScreen);
        const int pitch = LineHeightPx(box.fontSize, kScreen);
        const QStringList lines = SplitTextLines(caption);
        const VerticalLayout layout = LayOutVertically(font, lines, pitch, digitPairs);
        QCOMPARE(layout.font.familyName(), QStringLiteral("IPAMincho"));

        QList<quint32> laidOut;
        for (const VerticalGlyph &g : layout.glyphs)
            laidOut.append(g.glyph);
        const QList<Expected> want = expectedGlyphs(layout.font, lines, kinds, pitch, laidOut);
        QCOMPARE(layout.glyphs.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            const VerticalGlyph &g = layout.glyphs.at(i);
            const QString where = QStringLiteral("glyph %1").arg(i);
            QVERIFY2(g.glyph == want.at(i).glyph, qPrintable(where));
            QVERIFY2(g.glyph != want.at(i).horizontalGlyph, qPrintable(where + QStringLiteral(": no vertical form")));
            QVERIFY2(g.turned == want.at(i).turned, qPrintable(where));
            QVERIFY2(std::abs(g.originPx.x() - want.at(i).originPx.x()) < 0.01
                         && std::abs(g.originPx.y() - want.at(i).originPx.y()) < 0.01,
                     qPrintable(QStringLiteral("%1 at %2, %3, wanted %4, %5").arg(where).arg(g.originPx.x())
                                    .arg(g.originPx.y()).arg(want.at(i).originPx.x()).arg(want.at(i).originPx.y())));
            QVERIFY2(std::abs(g.squeezeX - want.at(i).squeezeX) < 1e-9, qPrintable(where));
        }
        // The box is the columns by the longest one.
        double longest = 0;
        for (const VerticalColumn &c : layout.columns)
            longest = std::max(longest, c.lengthPx);
        QCOMPARE(TextBoxSizePx(box, kScreen).width(), int(lines.size()) * pitch);
        SetUprightDigitPairs(digitPairs);
        QCOMPARE(TextBoxSizePx(box, kScreen).height(), std::max(1, int(std::ceil(longest))));
        SetUprightDigitPairs(false);
    }

    // The substitutions give the forms a column needs: the comma and the
    // full stop in the upper right of their cell, the long vowel mark and
    // the brackets turned to run down the page.
    void verticalFormsHaveTheirShape_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("shape");
        QTest::newRow("、") << "、" << "upper right";
        QTest::newRow("。") << "。" << "upper right";
        QTest::newRow("ー") << "ー" << "tall";
        QTest::newRow("～") << "～" << "tall";
        QTest::newRow("「") << "「" << "wide";
        QTest::newRow("」") << "」" << "wide";
        QTest::newRow("（") << "（" << "wide";
    }

    void verticalFormsHaveTheirShape()
    {
        QFETCH(QString, character);
        QFETCH(QString, shape);
        const TextBox box = verticalBox(character, 48);
        const int pitch = LineHeightPx(box.fontSize, kScreen);
        const VerticalLayout layout = LayOutVertically(TextBoxFont(box, kScreen), {character}, pitch, false);
        QCOMPARE(layout.glyphs.size(), 1);
        const VerticalGlyph &g = layout.glyphs.first();
        QVERIFY(!g.turned);
        QVERIFY(g.glyph != layout.font.glyphIndexesForString(character).at(0));
        const QRectF ink = layout.font.boundingRect(g.glyph).translated(g.originPx);
        const QPointF cell(pitch / 2.0, layout.font.pixelSize() / 2.0);
        if (shape == QLatin1String("upper right"))
            QVERIFY2(ink.left() > cell.x() && ink.bottom() < cell.y(),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width())
                                    .arg(ink.height())));
        else if (shape == QLatin1String("tall"))
            QVERIFY(ink.height() > 2 * ink.width());
        else
            QVERIFY(ink.width() > ink.height());
    }

    // Text boxes in a vertical face are drawn on the canvas in columns,
    // the first line on the right.
    void firstLineIsTheRightColumn()
    {
        TextBox box = verticalBox(QStringLiteral("東\r\n\r\n山"));
        box.leftTw = 150;
        box.topTw = 150;
        QImage canvas(200, 200, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            DrawTextBox(p, SurfaceScale::screenOf(kScreen), box);
        }
        const int pitch = LineHeightPx(box.fontSize, kScreen);
        const auto inkIn = [&](int column) {
            int dark = 0;
            for (int y = 10; y < 10 + pitch; ++y)
                for (int x = 10 + column * pitch; x < 10 + (column + 1) * pitch; ++x)
                    dark += qGray(canvas.pixel(x, y)) < 128;
            return dark;
        };
        QVERIFY(inkIn(0) > 20);   // 山, the third line, on the left
        QCOMPARE(inkIn(1), 0);    // the empty line
        QVERIFY(inkIn(2) > 20);   // 東 on the right
    }

    // Underline runs down the right of each column, strike-out down its
    // middle, as far as the column's text.
    void underlineAndStrikeOutRunDownTheColumn_data()
    {
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::newRow("underline") << true << false;
        QTest::newRow("strike-out") << false << true;
    }
    void underlineAndStrikeOutRunDownTheColumn()
    {
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        // Blank characters: only the lines leave ink.
        TextBox box = verticalBox(QStringLiteral("\u3000\u3000\u3000"), 36);
        box.leftTw = 0;
        box.topTw = 0;
        box.underline = underline;
        box.strikethru = strikeOut;
        const QSize size = TextBoxSizePx(box, kScreen);
        QImage canvas(size + QSize(10, 10), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            DrawTextBox(p, SurfaceScale::screenOf(kScreen), box);
        }
        QList<int> inkedColumns;
        for (int x = 0; x < canvas.width(); ++x) {
            int dark = 0;
            for (int y = 0; y < canvas.height(); ++y)
                dark += qGray(canvas.pixel(x, y)) < 160;
            if (dark > 0) {
                QVERIFY2(dark >= size.height() - 2 && dark <= size.height() + 1, qPrintable(QString::number(dark)));
                inkedColumns.append(x);
            }
        }
        QVERIFY(!inkedColumns.isEmpty());
        const double middle = inkedColumns.first() + (inkedColumns.last() - inkedColumns.first()) / 2.0;
        if (strikeOut)
            QVERIFY(std::abs(middle - size.width() / 2.0) <= 1.5);
        else
            QVERIFY(middle > size.width() * 0.95);
    }

    // The "@" is the whole of the stored difference: the same file read
    // again gives the same face and the same extent.
    void reopenedFileStaysVertical()
    {
        Document doc;
        doc.textBoxes = {verticalBox(QStringLiteral("東京都千代田区\r\n山田太郎様"))};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vertical.sht"));
        QVERIFY(overlay::WriteOverlayFile(path, doc).ok());
        Document back;
        QCOMPARE(overlay::ReadOverlayFile(path, back).status, overlay::ReadStatus::Read);
        QCOMPARE(back.textBoxes.size(), 1);
        QCOMPARE(back.textBoxes.at(0).fontName, QStringLiteral("@ＭＳ 明朝"));
        const QSize size = TextBoxSizePx(back.textBoxes.at(0), kScreen);
        QCOMPARE(size, TextBoxSizePx(doc.textBoxes.at(0), kScreen));
        QVERIFY(size.height() > size.width());
    }
};

QTEST_MAIN(TestVerticalText)
#include "test_vertical_text.moc"
