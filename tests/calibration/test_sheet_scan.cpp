// Scans of the printed calibration sheet, made here from the sheet's own
// PDF: rasterised at 300 dpi, put through a known printer map, laid on a
// dark glass at a slant, blurred and noised. The map read back must give
// every point of the page within 0.05 mm, and a layout printed through the
// saved profile must land within 0.1 mm after the same printer.
#include "calibration_profiles.h"
#include "ink.h"
#include "item_kind.h"
#include "overlay_file.h"
#include "sheet_scan.h"
#include "turned_scans.h"
#include "run_pelorin.h"

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kScanDpi = 300;
constexpr double kPxPerMm = kScanDpi / 25.4;
const QSizeF kA4Mm(210, 297);

QImage rasterise(const QString &pdf, int dpi)
{
    const QString base = pdf + QStringLiteral(".raster");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-gray", "-singlefile", pdf, base});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QImage img(base + QStringLiteral(".pgm"));
    QFile::remove(base + QStringLiteral(".pgm"));
    return img.convertToFormat(QImage::Format_Grayscale8);
}

AffineMap printer(double dx, double dy, double sx, double sy, double degrees)
{
    const double t = degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
    return {c * sx, -s * sy, dx, s * sx, c * sy, dy};
}

// 1.2 mm right, 0.8 mm up, 0.4 % longer in the feed, turned 0.15°.
AffineMap typicalPrinter() { return printer(1.2, -0.8, 1, 1.004, 0.15); }

// Where the glass sees the paper: turned by `degrees` about the paper's
// corner, which lies at `cornerPx`.
struct Glass {
    double degrees = 0;
    QPointF cornerPx;
    QSize sizePx{2900, 3900};
};

double sampleSheet(const QImage &sheet, QPointF mm)
{
    const double x = mm.x() * kPxPerMm - 0.5, y = mm.y() * kPxPerMm - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const auto at = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= sheet.width() || py >= sheet.height())
            return 255.0;
        return double(sheet.constScanLine(py)[px]);
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy)
           + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// The same sheet turned half a turn about its centre, which stays where it was.
Glass turned(const Glass &glass)
{
    const double t = glass.degrees * kPi / 180;
    const QPointF half(kA4Mm.width() / 2 * kPxPerMm, kA4Mm.height() / 2 * kPxPerMm);
    const QPointF centre = glass.cornerPx + QPointF(std::cos(t) * half.x() - std::sin(t) * half.y(),
                                                    std::sin(t) * half.x() + std::cos(t) * half.y());
    return {glass.degrees + 180, 2 * centre - glass.cornerPx, glass.sizePx};
}

// A scanner's own error, tied to its glass: the lamp's shadow covering the
// paper's edge that faces the top of the glass, and a carriage that bows
// along its travel (`bowMm` at 150 mm from the glass's middle, quadratic).
struct ScannerFault {
    double shadowMm = 0;
    double bowMm = 0;
};

// The printed sheet as the scanner sees it.
QImage scanOf(const QImage &sheet, const AffineMap &printerMap, const Glass &glass, ScannerFault fault = {},
              QSizeF paperMm = kA4Mm)
{
    const AffineMap toPage = *printerMap.inverse();
    const double t = glass.degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
    // The glass's up in paper millimetres.
    const QPointF up(-s, -c);
    const double middleMm = glass.sizePx.height() / 2 / kPxPerMm;
    QImage scan(glass.sizePx, QImage::Format_Grayscale8);
    constexpr double kGlass = 25, kPaper = 236, kInk = 18;
    const auto inside = [&](QPointF mm) {
        return std::min({mm.x(), paperMm.width() - mm.x(), mm.y(), paperMm.height() - mm.y()});
    };
    for (int y = 0; y < scan.height(); ++y) {
        uchar *row = scan.scanLine(y);
        // Where on the glass the carriage really was for this row.
        const double readMm = (y + 0.5) / kPxPerMm;
        const double glassY = (readMm - fault.bowMm * std::pow((readMm - middleMm) / 150, 2)) * kPxPerMm;
        for (int x = 0; x < scan.width(); ++x) {
            // Paper millimetres under this pixel's centre.
            const double dx = x + 0.5 - glass.cornerPx.x(), dy = glassY - glass.cornerPx.y();
            const QPointF mm((c * dx + s * dy) / kPxPerMm, (-s * dx + c * dy) / kPxPerMm);
            const double seen = std::min(inside(mm), inside(mm + fault.shadowMm * up));
            const double cover = std::clamp(seen * kPxPerMm + 0.5, 0.0, 1.0);
            double v = kGlass;
            if (cover > 0) {
                const double ink = sampleSheet(sheet, toPage.apply(mm)) / 255;
                v = cover * (kInk + (kPaper - kInk) * ink) + (1 - cover) * kGlass;
            }
            row[x] = uchar(std::lround(v));
        }
    }
    // A scanner's blur (3 x 3), then its noise (±6 levels, the same every run).
    QImage blurred = scan;
    for (int y = 1; y + 1 < scan.height(); ++y) {
        uchar *out = blurred.scanLine(y);
        for (int x = 1; x + 1 < scan.width(); ++x) {
            int sum = 0;
            for (int k = -1; k <= 1; ++k) {
                const uchar *in = scan.constScanLine(y + k);
                sum += in[x - 1] + in[x] + in[x + 1];
            }
            out[x] = uchar(sum / 9);
        }
    }
    quint32 seed = 12345;
    for (int y = 0; y < blurred.height(); ++y) {
        uchar *row = blurred.scanLine(y);
        for (int x = 0; x < blurred.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = uchar(std::clamp(int(row[x]) + int(seed >> 28) - 6 + int((seed >> 24) & 3) - 1, 0, 255));
        }
    }
    const int dpm = int(std::lround(kScanDpi / 0.0254));
    blurred.setDotsPerMeterX(dpm);
    blurred.setDotsPerMeterY(dpm);
    return blurred;
}

// The largest distance between the two maps over the page.
double largestDifferenceMm(const AffineMap &a, const AffineMap &b)
{
    double worst = 0;
    for (double x = 0; x <= kA4Mm.width(); x += 5)
        for (double y = 0; y <= kA4Mm.height(); y += 5) {
            const QPointF d = a.apply({x, y}) - b.apply({x, y});
            worst = std::max(worst, std::hypot(d.x(), d.y()));
        }
    return worst;
}

}  // namespace

Q_DECLARE_METATYPE(AffineMap)

class TestSheetScan : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QImage sheet_;   // the A4 sheet at 300 dpi, as the program writes it

private slots:
    void initTestCase()
    {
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
        QCOMPARE(read.marks.size(), read.marksExpected);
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
        const SheetScan second = ReadSheetScan(scanOf(sheet_, truth, turned(glass), fault), kA4Mm);
        QCOMPARE(first.marks.size(), first.marksExpected);
        QCOMPARE(second.marks.size(), second.marksExpected);
        for (const SheetScan *one : {&first, &second}) {
            const double off = largestDifferenceMm(one->fit.map, truth);
            QVERIFY2(off > 0.3, qPrintable(QStringLiteral("one scan off by only %1 mm").arg(off)));
        }
        QVERIFY(TurnedHalfway(first, second));
        QVERIFY(!TurnedHalfway(first, first));

        const SheetScan both = CombineTurnedScans(first, second);
        QVERIFY2(both.ok(), qPrintable(QStringLiteral("status %1, largest residual %2")
                                           .arg(int(both.status)).arg(both.fit.maxMm)));
        QCOMPARE(both.marks.size(), first.marksExpected);
        const double off = largestDifferenceMm(both.fit.map, truth);
        QVERIFY2(off <= 0.05, qPrintable(QStringLiteral("the pair off by %1 mm").arg(off)));

        // A second scan that found no sheet spoils the pair.
        QCOMPARE(int(CombineTurnedScans(first, ReadSheetScan(QImage(), kA4Mm)).status),
                 int(SheetScan::Status::NoPaper));
    }

    void misreadScansRefused_data()
    {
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
        const auto onScan = [&](QPointF mm) {
            const double t = glass.degrees * kPi / 180;
            const QPointF m = typicalPrinter().apply(mm) * kPxPerMm;
            return glass.cornerPx + QPointF(std::cos(t) * m.x() - std::sin(t) * m.y(),
                                            std::sin(t) * m.x() + std::cos(t) * m.y());
        };
        const auto paint = [&](QPointF centrePx, double radiusPx, int level) {
            for (int y = int(centrePx.y() - radiusPx); y <= int(centrePx.y() + radiusPx); ++y)
                for (int x = int(centrePx.x() - radiusPx); x <= int(centrePx.x() + radiusPx); ++x)
                    if (std::hypot(x + 0.5 - centrePx.x(), y + 0.5 - centrePx.y()) <= radiusPx)
                        scan.scanLine(y)[x] = uchar(level);
        };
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
        const QString config = dir_.filePath(QStringLiteral("round-trip"));
        const QString scanPath = dir_.filePath(QStringLiteral("scan.png"));
        QVERIFY(scanOf(sheet_, typicalPrinter(), {2.0, QPointF(250, 100)}).save(scanPath));
        Ran r = pelorin({"--calibrate", scanPath, "--profile", "office"}, config);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("residuals over ")) && r.out.contains(QLatin1String("saved profile office")),
                 qPrintable(r.out));

        Document doc;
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
            const Ink ink = MeasureInk(page, 25.4 / 600, QRectF(want - QPointF(5, 5), QSizeF(10, 10)));
            QVERIFY(ink.found);
            const QPointF landed = truth.apply({ink.centreXMm, ink.centreYMm}) - want;
            QVERIFY2(std::hypot(landed.x(), landed.y()) <= 0.1,
                     qPrintable(QStringLiteral("%1, %2 off").arg(landed.x()).arg(landed.y())));
        }

        // A sheet on the wrong paper: refused, the profile file as it was.
        QFile file(config + QStringLiteral("/Pelorin/Pelorin/calibration.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        r = pelorin({"--calibrate", scanPath, "--profile", "office", "--paper", "13"}, config);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("pelorin: calibration refused, nothing saved: ")), qPrintable(r.err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_MAIN(TestSheetScan)
#include "test_sheet_scan.moc"
