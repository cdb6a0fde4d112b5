// The printer's map fitted from where its marks were measured: known maps
// come back from their own marks, and bad measurements are refused.
#include "affine_map.h"
#include "calibration_sheet.h"
#include "hand_readings.h"
#include "sheet_readings.h"

#include <QTest>
#include <cmath>

using sheetfx::printer;
using sheetfx::readingsFor;

namespace {

// Marks 15 mm in from the edges of A4 and a 5 x 7 grid between them.
QVector<QPointF> sheetMarks()
{
    QVector<QPointF> marks;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j)
            marks.append(QPointF(15 + i * 45, 15 + j * 44.5));
    return marks;
}

// Small reading errors that do not depend on the run: within ±0.03 mm.
QPointF readingError(int i) { return {0.03 * std::sin(i * 1.7), 0.03 * std::cos(i * 2.3)}; }

QVector<MarkPair> measured(const AffineMap &m, bool withErrors)
{
    QVector<MarkPair> pairs;
    const QVector<QPointF> marks = sheetMarks();
    for (int i = 0; i < marks.size(); ++i)
        pairs.append({marks[i], m.apply(marks[i]) + (withErrors ? readingError(i) : QPointF())});
    return pairs;
}

}  // namespace

Q_DECLARE_METATYPE(AffineMap)
Q_DECLARE_METATYPE(MarkPair)

class TestMapFit : public QObject {
    Q_OBJECT

private slots:
    void knownMapsComeBack_data()
    {
        QTest::addColumn<AffineMap>("truth");
        QTest::addColumn<bool>("withErrors");
        QTest::newRow("true printer") << AffineMap{} << false;
        QTest::newRow("moved") << printer(1.2, -0.8, 1, 1, 0) << false;
        QTest::newRow("longer in the feed") << printer(0, 0, 1, 1.004, 0) << false;
        QTest::newRow("turned") << printer(0, 0, 1, 1, 0.15) << false;
        QTest::newRow("sheared") << printer(0, 0, 1, 1, 0, 0.002) << false;
        QTest::newRow("all, read with errors") << printer(1.2, -0.8, 0.998, 1.004, 0.15, 0.001) << true;
        QTest::newRow("turned back, read with errors") << printer(-0.6, 1.5, 1.003, 0.997, -0.4) << true;
    }
    // Every point of the page comes back within 0.05 mm, and the print
    // transform (the inverse) undoes the printer there.
    void knownMapsComeBack()
    {
        QFETCH(AffineMap, truth);
        QFETCH(bool, withErrors);
        const MapFit fit = FitAffineMap(measured(truth, withErrors));
        QVERIFY(fit.ok());
        QCOMPARE(fit.residualsMm.size(), sheetMarks().size());
        QVERIFY(fit.maxMm <= (withErrors ? 0.05 : 1e-6));
        const std::optional<AffineMap> undo = fit.map.inverse();
        QVERIFY(undo);
        for (double x = 0; x <= 210; x += 10)
            for (double y = 0; y <= 297; y += 11) {
                const QPointF p(x, y);
                const QPointF off = fit.map.apply(p) - truth.apply(p);
                QVERIFY2(std::hypot(off.x(), off.y()) <= 0.05, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                const QPointF landed = truth.apply(undo->apply(p)) - p;
                QVERIFY(std::hypot(landed.x(), landed.y()) <= 0.05);
            }
    }

    // Fold and ruler readings of a known printer give its map back within
    // 0.05 mm everywhere on the page, portrait and landscape; a reading
    // missing or misread refuses the fit.
    void handReadingsGiveTheMap_data()
    {
        QTest::addColumn<AffineMap>("truth");
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("A4, typical") << printer(1.2, -0.8, 1, 1.004, 0.15) << QSizeF(210, 297);
        QTest::newRow("A4, turned back, short") << printer(-0.7, 1.3, 0.997, 0.998, -0.25) << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << printer(0.5, 0.9, 1.003, 1, 0.1) << QSizeF(297, 210);
        QTest::newRow("JIS B5") << printer(-1, -1, 1.002, 1.003, 0.2) << QSizeF(182, 257);
    }
    void handReadingsGiveTheMap()
    {
        QFETCH(AffineMap, truth);
        QFETCH(QSizeF, paper);
        const QVector<HandScale> scales = HandScales(paper);
        const QVector<std::optional<double>> readings = readingsFor(truth, paper);
        const MapFit fit = FitHandReadings(scales, readings, paper);
        QVERIFY(fit.ok());
        QCOMPARE(fit.residualsMm.size(), scales.size());
        QVERIFY(fit.maxMm < 0.01);
        for (double x = 0; x <= paper.width(); x += 7)
            for (double y = 0; y <= paper.height(); y += 7) {
                const QPointF off = fit.map.apply({x, y}) - truth.apply({x, y});
                QVERIFY2(std::hypot(off.x(), off.y()) <= 0.05, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }

        QVector<std::optional<double>> missing = readings;
        missing.last().reset();
        QCOMPARE(FitHandReadings(scales, missing, paper).status, MapFit::Status::TooFewMarks);
        // The down bar's 100 mm tick read a millimetre long: the bar's other
        // ticks disagree with it, and its residual is the largest.
        QVector<std::optional<double>> misread = readings;
        int tick = 0;
        while (scales[tick].kind != HandScale::Kind::DownBar)
            ++tick;
        *misread[tick] += 1;
        const MapFit refused = FitHandReadings(scales, misread, paper);
        QCOMPARE(refused.status, MapFit::Status::ResidualTooLarge);
        QCOMPARE(refused.maxMm, refused.residualsMm[tick]);
    }

    void badMeasurementsRefused_data()
    {
        QTest::addColumn<QVector<MarkPair>>("marks");
        QTest::addColumn<int>("status");
        const AffineMap m = printer(1, 1, 1, 1.003, 0.1);
        QVector<MarkPair> misread = measured(m, false);
        misread[7].measuredMm += QPointF(0.8, 0);
        QVector<MarkPair> inLine;
        for (int i = 0; i < 6; ++i)
            inLine.append({QPointF(15 + 30 * i, 20), m.apply(QPointF(15 + 30 * i, 20))});
        QVector<MarkPair> mirrored;
        for (const MarkPair &p : measured(AffineMap{}, false))
            mirrored.append({p.placedMm, QPointF(210 - p.measuredMm.x(), p.measuredMm.y())});
        QTest::newRow("none") << QVector<MarkPair>{} << int(MapFit::Status::TooFewMarks);
        QTest::newRow("two") << measured(m, false).mid(0, 2) << int(MapFit::Status::TooFewMarks);
        QTest::newRow("on one line") << inLine << int(MapFit::Status::TooFewMarks);
        QTest::newRow("one misread by 0.8 mm") << misread << int(MapFit::Status::ResidualTooLarge);
        QTest::newRow("mirrored") << mirrored << int(MapFit::Status::Implausible);
    }
    void badMeasurementsRefused()
    {
        QFETCH(QVector<MarkPair>, marks);
        QFETCH(int, status);
        const MapFit fit = FitAffineMap(marks);
        QCOMPARE(int(fit.status), status);
        QVERIFY(!fit.ok());
    }

    // A fit that is exact but for rounding shows its figures as zero, not
    // as "-0.000"; real negative figures keep their sign.
    void figuresNeverShowMinusZero()
    {
        QCOMPARE(MapFigure(-0.0004, 3), QStringLiteral("0.000"));
        QCOMPARE(MapFigure(-1e-12, 2), QStringLiteral("0.00"));
        QCOMPARE(MapFigure(-0.0006, 3), QStringLiteral("-0.001"));
        QCOMPARE(MapFigure(-10.0, 0), QStringLiteral("-10"));
        QCOMPARE(MapFigure(0.25, 2), QStringLiteral("0.25"));
    }
};

QTEST_APPLESS_MAIN(TestMapFit)
#include "test_map_fit.moc"
