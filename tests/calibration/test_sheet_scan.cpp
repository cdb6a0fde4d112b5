// Scans of the printed calibration sheet, made here from the sheet's own
// PDF (synthetic_scans.h). The map read back must give every point of the
// page within 0.05 mm, and a layout printed through the saved profile must
// land within 0.1 mm after the same printer.
#include "calibration_profiles.h"
#include "ink.h"
#include "item_kind.h"
#include "overlay_file.h"
#include "sheet_scan.h"
#include "turned_scans.h"
#include "run_pelorin.h"
#include "synthetic_scans.h"

#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace synthetic;

// Renders the calibration sheet, distorts it by a known AffineMap, and checks that the
// scan-reading code recovers that map. Three tests call ReadSheetScan and CombineTurnedScans
// directly, while the last one runs the program itself, first with --calibrate and then with
// --pdf. Every test draws its scans from sheet_, so initTestCase has to succeed first, and all
// files go into the one temporary directory. The metatype declaration lets a map be a column of
// test data.
Q_DECLARE_METATYPE(AffineMap)

class TestSheetScan : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QImage sheet_;   // the A4 sheet at 300 dpi, as the program writes it

private slots:
    // Qt Test runs this slot before the others and runs none of them if a check here fails, so
    // they use sheet_ without testing it.
    void initTestCase()
    {
        // The limit is in megabytes, and Qt refuses to decode a picture that needs more. A4 at 600
        // dpi, as used in the last test, is about 4960 by 7016 pixels, some 139 MB at four bytes a
        // pixel.
        QImageReader::setAllocationLimit(1024);
        const QString pdf = dir_.filePath(QStringLiteral("sheet.pdf"));
        const Ran r = pelorin({"--calibration-sheet", pdf}, dir_.filePath(QStringLiteral("config")));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        sheet_ = rasterise(pdf, int(kScanDpi));
        QVERIFY(!sheet_.isNull());
    }

    void knownMapsReadBack_data()
    {
        QTest::addColumn<AffineMap>("truth");
        QTest::addColumn<double>("glassDegrees");
        QTest::addColumn<QPointF>("cornerPx");
        QTest::newRow("typical, straight on the glass") << typicalPrinter() << 0.0 << QPointF(150, 120);
        QTest::newRow("typical, slanted") << typicalPrinter() << 2.5 << QPointF(300, 80);
        // The sheet's corner lies at the far end of the glass here because the turn sends the page
        // back towards the origin. With A4 at about 2480 by 3508 pixels, the opposite corner comes
        // to roughly (313, 178), still inside the picture.
        QTest::newRow("typical, upside down") << typicalPrinter() << 181.5 << QPointF(2700, 3750);
        QTest::newRow("true printer, slanted back") << AffineMap{} << -1.8 << QPointF(120, 200);
        QTest::newRow("short across, turned back") << printer(-1.5, 1.0, 0.997, 1.002, -0.3) << 1.0
                                                  << QPointF(200, 100);
    }
    void knownMapsReadBack()
    {
        QFETCH(AffineMap, truth);
        QFETCH(double, glassDegrees);
        QFETCH(QPointF, cornerPx);
        const QImage scan = scanOf(sheet_, truth, {glassDegrees, cornerPx});
        const SheetScan read = ReadSheetScan(scan, kA4Mm);
        QVERIFY2(read.ok(), qPrintable(QStringLiteral("status %1, %2 of %3 marks, largest residual %4")
                                           .arg(int(read.status)).arg(read.marks.size())
                                           .arg(read.marksExpected).arg(read.fit.maxMm)));
        // A map fitted from only some of the marks does not pass, even if the reading calls itself
        // ok.
        QCOMPARE(read.marks.size(), read.marksExpected);
        // Compared with the map that made the scan, since the fit's own residuals only tell how
        // well the marks agree with each other.
        const double off = largestDifferenceMm(read.fit.map, truth);
        QVERIFY2(off <= 0.05, qPrintable(QStringLiteral("off by %1 mm").arg(off)));
    }

    // A scanner whose shadow and carriage move the marks by a few tenths:
    // one scan is off by its error, the pair turned half a turn is not.
    void turnedSecondScanCancelsTheScannersError()
    {
        const AffineMap truth = typicalPrinter();
        const ScannerFault fault{0.5, 0.25};
        const Glass glass{1.5, QPointF(300, 150)};
        const SheetScan first = ReadSheetScan(scanOf(sheet_, truth, glass, fault), kA4Mm);
        // The fault stays with the scanner while the sheet turns. A push to the right on the glass
        // is to the right on an upright sheet but to the left on one lying upside down, so the two
        // errors can cancel.
        const SheetScan second = ReadSheetScan(scanOf(sheet_, truth, turned(glass), fault), kA4Mm);
        QCOMPARE(first.marks.size(), first.marksExpected);
        QCOMPARE(second.marks.size(), second.marksExpected);
        // Each scan alone must be clearly wrong. With a fault too weak to matter, the pair would
        // pass the 0.05 mm check without proving anything.
        for (const SheetScan *one : {&first, &second}) {
            const double off = largestDifferenceMm(one->fit.map, truth);
            QVERIFY2(off > 0.3, qPrintable(QStringLiteral("one scan off by only %1 mm").arg(off)));
        }
        QVERIFY(TurnedHalfway(first, second));
        // A scan paired with itself has no half turn in it, and its error would have the same sign
        // twice.
        QVERIFY(!TurnedHalfway(first, first));

        const SheetScan both = CombineTurnedScans(first, second);
        QVERIFY2(both.ok(), qPrintable(QStringLiteral("status %1, largest residual %2")
                                           .arg(int(both.status)).arg(both.fit.maxMm)));
        // The pair holds one entry for each mark, not the marks of both scans strung together.
        QCOMPARE(both.marks.size(), first.marksExpected);
        const double off = largestDifferenceMm(both.fit.map, truth);
        QVERIFY2(off <= 0.05, qPrintable(QStringLiteral("the pair off by %1 mm").arg(off)));

        // A second scan that found no sheet spoils the pair.
        QCOMPARE(int(CombineTurnedScans(first, ReadSheetScan(QImage(), kA4Mm)).status),
                 int(SheetScan::Status::NoPaper));
    }

    void misreadScansRefused_data()
    {
        // The test body compares this text literally, and a word it does not know leaves the scan
        // undamaged.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("status");
        QTest::newRow("a target covered") << "target" << int(SheetScan::Status::MarksMissing);
        QTest::newRow("no dark glass around") << "white glass" << int(SheetScan::Status::NoPaper);
        QTest::newRow("another paper's size") << "B5" << int(SheetScan::Status::NoPaper);
        QTest::newRow("a blot beside a dot") << "blot" << int(SheetScan::Status::ResidualTooLarge);
    }
    void misreadScansRefused()
    {
        QFETCH(QString, damage);
        QFETCH(int, status);
        const Glass glass{1.0, QPointF(200, 150)};
        QImage scan = scanOf(sheet_, typicalPrinter(), glass);
        QSizeF paper = kA4Mm;
        // From page millimetres to scan pixels, in the order printer, scale, turn, corner. With a
        // printer that changes nothing and 300 dpi, (105, 115.125) becomes about (1240, 1360)
        // pixels, then (1216, 1381) after the one-degree turn, and (1416, 1531) on the scan.
        const auto onScan = [&](QPointF mm) {
            const double t = glass.degrees * kPi / 180;
            const QPointF m = typicalPrinter().apply(mm) * kPxPerMm;
            return glass.cornerPx + QPointF(std::cos(t) * m.x() - std::sin(t) * m.y(),
                                            std::sin(t) * m.x() + std::cos(t) * m.y());
        };
        // Fills a disc, taking the pixels whose centres lie within the radius. It writes one byte
        // per pixel and does not clip, so the scan must be 8-bit grey and the disc wholly inside
        // it.
        const auto paint = [&](QPointF centrePx, double radiusPx, int level) {
            for (int y = int(centrePx.y() - radiusPx); y <= int(centrePx.y() + radiusPx); ++y)
                for (int x = int(centrePx.x() - radiusPx); x <= int(centrePx.x() + radiusPx); ++x)
                    if (std::hypot(x + 0.5 - centrePx.x(), y + 0.5 - centrePx.y()) <= radiusPx)
                        scan.scanLine(y)[x] = uchar(level);
        };
        // Filling the scan wipes out the sheet as well as the dark surround, and the B5 case
        // leaves the pixels alone and changes only the size asked for. The blot's centre is 1.2 mm
        // along the scan's own x axis with a 1.0 mm radius, so it covers from 0.2 to 2.2 mm beside
        // the dot's centre.
        if (damage == QLatin1String("target"))
            paint(onScan({195, 282}), 6 * kPxPerMm, 236);
        else if (damage == QLatin1String("white glass"))
            scan.fill(236);
        else if (damage == QLatin1String("B5"))
            paper = QSizeF(182, 257);
        else if (damage == QLatin1String("blot"))  // ink run into a dot: read half a millimetre off
            paint(onScan({105, 115.125}) + QPointF(1.2 * kPxPerMm, 0), 1.0 * kPxPerMm, 18);
        const SheetScan read = ReadSheetScan(scan, paper);
        QCOMPARE(int(read.status), status);
    }

    // The real program end to end: --calibrate reads the scan, says the map
    // and saves it; a layout printed through the profile, then through the
    // same printer, lands within 0.1 mm. A refused fit saves nothing.
    void calibratedPrintLandsInPlace()
    {
        // A settings directory of its own, shared by the three runs below, because the later ones
        // need the profile that the first one saves.
        const QString config = dir_.filePath(QStringLiteral("round-trip"));
        const QString scanPath = dir_.filePath(QStringLiteral("scan.png"));
        QVERIFY(scanOf(sheet_, typicalPrinter(), {2.0, QPointF(250, 100)}).save(scanPath));
        Ran r = pelorin({"--calibrate", scanPath, "--profile", "office"}, config);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("residuals over ")) && r.out.contains(QLatin1String("saved profile office")),
                 qPrintable(r.out));
        {
            // The map as said reads back as the printer's: each term with its sign.
            static const QRegularExpression said(QStringLiteral(
                R"(map: x' = (-?[\d.]+) x ([-+]) ([\d.]+) y ([-+]) ([\d.]+) mm, )"
                R"(y' = (-?[\d.]+) x ([-+]) ([\d.]+) y ([-+]) ([\d.]+) mm\n)"));
            const QRegularExpressionMatch m = said.match(r.out);
            QVERIFY2(m.hasMatch(), qPrintable(r.out));
            // Sign and size are captured apart, so "- 0.0012 y" has to be joined again into
            // -0.0012.
            const auto term = [&](int sign, int value) {
                return (m.captured(sign) == QLatin1String("-") ? -1 : 1) * m.captured(value).toDouble();
            };
            const AffineMap known = typicalPrinter();
            const double read[] = {m.captured(1).toDouble(), term(2, 3), term(4, 5),
                                   m.captured(6).toDouble(), term(7, 8), term(9, 10)};
            const double want[] = {known.a, known.b, known.c, known.d, known.e, known.f};
            // Indices 2 and 5 are the offsets in millimetres, and the rest are factors. A factor
            // wrong by 0.001 already means 0.3 mm over the length of A4, so the finer check is the
            // printed layout below.
            for (int i = 0; i < 6; ++i)
                QVERIFY2(std::abs(read[i] - want[i]) < (i % 3 == 2 ? 0.05 : 0.001), qPrintable(r.out));
        }

        Document doc;
        // In twips, 1440 to the inch: 1000 is 17.64 mm, and 85 to either side makes a box 3 mm
        // wide. Four marks near the corners and one in the middle make errors of scale and slant
        // show as well as a plain shift.
        const QVector<QPoint> marksTw = {{1000, 1000}, {10900, 1200}, {5950, 8400}, {1100, 15800}, {10800, 15700}};
        for (const QPoint &m : marksTw) {
            const int row = doc.items.append();
            doc.items.Kind(row) = int(ItemKind::FilledBox);
            doc.items.X1(row) = m.x() - 85;
            doc.items.Y1(row) = m.y() - 85;
            doc.items.X2(row) = m.x() + 85;
            doc.items.Y2(row) = m.y() + 85;
            doc.items.PenWidth(row) = 1;
        }
        const QString layout = dir_.filePath(QStringLiteral("marks.sht"));
        QVERIFY(overlay::WriteOverlayFile(layout, doc).ok());
        const QString pdf = dir_.filePath(QStringLiteral("through-profile.pdf"));
        r = pelorin({"--pdf", pdf, "--shift", "0,0", "--profile", "office", layout}, config);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QImage page = rasterise(pdf, 600);
        const AffineMap truth = typicalPrinter();
        for (const QPoint &m : marksTw) {
            const QPointF want(m.x() * 25.4 / 1440, m.y() * 25.4 / 1440);
            // The window is 10 mm square around the wanted place, so a 3 mm box stays whole in it
            // when up to 3.5 mm off, and no other mark comes near.
            const Ink ink = MeasureInk(page, 25.4 / 600, QRectF(want - QPointF(5, 5), QSizeF(10, 10)));
            QVERIFY(ink.found);
            // The PDF carries the correction and truth plays the printer. If the printer moves ink
            // 1 mm right, the box should be drawn 1 mm left, and the difference comes to zero.
            const QPointF landed = truth.apply({ink.centreXMm, ink.centreYMm}) - want;
            QVERIFY2(std::hypot(landed.x(), landed.y()) <= 0.1,
                     qPrintable(QStringLiteral("%1, %2 off").arg(landed.x()).arg(landed.y())));
        }

        // A sheet on the wrong paper: refused, the profile file as it was.
        QFile file(config + QStringLiteral("/Pelorin/Pelorin/calibration.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // The same good scan and the same profile name, with only the paper changed, so a save
        // that should not happen would overwrite office and show in the bytes.
        r = pelorin({"--calibrate", scanPath, "--profile", "office", "--paper", "13"}, config);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("pelorin: calibration refused, nothing saved: ")), qPrintable(r.err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it for the
// program to link.
QTEST_MAIN(TestSheetScan)
#include "test_sheet_scan.moc"
