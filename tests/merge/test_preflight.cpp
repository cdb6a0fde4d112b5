// The check before a batch, with the real text layout: how far filled-in
// text runs past the paper, and what a small data file's records report.
#include "font_substitutions.h"
#include "preflight.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace merge;

namespace {

constexpr QSize kA4Tw(11907, 16840);

TextBox box(const QString &caption, int leftTw, int topTw, int angle = 0, const QString &face = QStringLiteral("ＭＳ 明朝"))
{
    TextBox b;
    b.caption = caption;
    b.fontName = face;
    b.fontSize = 12;
    b.leftTw = leftTw;
    b.topTw = topTw;
    b.rotationAngle = angle;
    return b;
}

}  // namespace

class TestPreflight : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // Ten full-width characters of a 12-point cell are about 2100 twips long
    // (the cell, not the em, is 12 points).
    void textPastThePaper_data()
    {
        const QString ten = QStringLiteral("東京都千代田区丸の内");
        QTest::addColumn<TextBox>("text");
        QTest::addColumn<double>("minTw");
        QTest::addColumn<double>("maxTw");
        QTest::newRow("inside") << box(ten, 1000, 1000) << 0.0 << 0.0;
        QTest::newRow("past the right edge") << box(ten, 11000, 1000) << 1000.0 << 1400.0;
        QTest::newRow("past the bottom") << box(ten, 1000, 16700) << 1.0 << 400.0;
        QTest::newRow("turned up past the top") << box(ten, 1000, 1500, 90) << 400.0 << 800.0;
        QTest::newRow("turned down, inside") << box(ten, 1000, 1000, 270) << 0.0 << 0.0;
        QTest::newRow("vertical past the bottom") << box(ten, 1000, 15000, 0, QStringLiteral("@ＭＳ 明朝")) << 100.0
                                                  << 500.0;
    }
    void textPastThePaper()
    {
        QFETCH(TextBox, text);
        QFETCH(double, minTw);
        QFETCH(double, maxTw);
        const double past = TextBoxPastPageTw(text, kA4Tw, units::PixelScale{});
        QVERIFY2(past >= minTw && past <= maxTw, qPrintable(QString::number(past)));
    }

    // Findings in record order, the unknown column once for the batch, and
    // only the chosen records.
    void findingsOfABatch()
    {
        const QString data = dir_.filePath(QStringLiteral("d.csv"));
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("name,town\nA,X\n,Y\nB,東京都千代田区丸の内東京都千代田区丸の内\nC,\n");
        f.close();
        Document layout;
        layout.textBoxes = {box(QStringLiteral("${name} ${nmae}"), 1000, 1000), box(QStringLiteral("${town}"), 9000, 3000),
                            box(QStringLiteral("fixed text far past the edge"), 11800, 3000)};
        const PreflightResult r = RunPreflight(layout, data, *RecordRange::parse(QStringLiteral("2-4")), kA4Tw, {});
        QStringList lines;
        for (const Finding &finding : r.findings)
            lines << FindingText(finding);
        QCOMPARE(lines, (QStringList{"error: the field ${nmae} names no column of the data file",
                                     "warning: record 2: name is empty",
                                     lines.value(2), "warning: record 4: town is empty"}));
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("warning: record 3: text box 2 runs ")), qPrintable(lines.value(2)));
        QCOMPARE(r.records, 3);
        QVERIFY(r.stopsPrinting());
    }
};

QTEST_MAIN(TestPreflight)
#include "test_preflight.moc"
