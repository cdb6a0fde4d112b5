// Calibration profiles: kept safely per paper source, and a page printed
// through one lands, after the printer's own error, where it belongs.
#include "calibration_profiles.h"
#include "font_substitutions.h"
#include "overlay_file.h"
#include "print_fixture.h"
#include "run_pelorin.h"
#include "print_job.h"
#include "settings.h"

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <cmath>

using namespace printfx;

namespace {

// 1.2 mm right, 0.8 mm up, 0.4 % longer down the page, turned 0.15°.
AffineMap skewedPrinter()
{
    const double t = 0.15 * 3.14159265358979323846 / 180;
    return {std::cos(t), -std::sin(t) * 1.004, 1.2, std::sin(t), std::cos(t) * 1.004, -0.8};
}

CalibrationProfile profile(const QString &name, const QString &tray, const AffineMap &map)
{
    CalibrationProfile p;
    p.name = name;
    p.key = {QStringLiteral("PelorinTrays"), QStringLiteral("Generic PostScript Printer"), tray, 9, 1};
    p.map = map;
    p.residualMm = 0.04;
    p.made = QDateTime(QDate(2026, 12, 30), QTime(9, 0), Qt::UTC);
    return p;
}

// Marks spread over A4, in twips.
const QVector<QPoint> kMarks = {{1000, 1000}, {10900, 1000}, {5950, 8400}, {1000, 15800}, {10900, 15800}};

Document markedLayout()
{
    Document doc;
    for (const QPoint &m : kMarks)
        addMark(doc, m.x(), m.y());
    return doc;
}

// Each mark drawn on `pdf`, put through the printer's map, lands on its
// place moved by the shift (mm), within 0.05 mm.
void landsInPlace(const QString &pdf, const AffineMap &printer, QPointF shiftMm = {})
{
    const QImage page = rasterise(pdf);
    QVERIFY(!page.isNull());
    for (const QPoint &m : kMarks) {
        const QPointF want(mmOfTw(m.x()) + shiftMm.x(), mmOfTw(m.y()) + shiftMm.y());
        // Where the job draws it: found near its place, the map being small.
        const Ink ink = markAt(page, want.x() - printer.c, want.y() - printer.f);
        QVERIFY(ink.found);
        const double x = ink.centreXMm, y = ink.centreYMm;
        const QPointF landed(printer.a * x + printer.b * y + printer.c, printer.d * x + printer.e * y + printer.f);
        QVERIFY2(std::hypot(landed.x() - want.x(), landed.y() - want.y()) <= 0.05,
                 qPrintable(QStringLiteral("lands at %1, %2 for %3, %4")
                                .arg(landed.x()).arg(landed.y()).arg(want.x()).arg(want.y())));
    }
}

}  // namespace

class TestCalibratedPrint : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        // A 600-dpi page raster is over Qt's default image size limit.
        QImageReader::setAllocationLimit(1024);
        QVERIFY(dir_.isValid());
    }

    // Both print paths draw through the inverse of the printer's map, the
    // half-millimetre shift moving the landed page on top.
    void pageLandsThroughThePrintersMap_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QPoint>("shiftTw");
        QTest::newRow("vector") << int(PrintPath::Vector) << QPoint(0, 0);
        QTest::newRow("vector, shifted") << int(PrintPath::Vector) << QPoint(28, -57);
        QTest::newRow("raster, shifted") << int(PrintPath::Raster) << QPoint(28, -57);
    }
    void pageLandsThroughThePrintersMap()
    {
        QFETCH(int, path);
        QFETCH(QPoint, shiftTw);
        PrintPage page;
        page.path = PrintPath(path);
        page.shiftXtw = shiftTw.x();
        page.shiftYtw = shiftTw.y();
        page.printerMap = skewedPrinter();
        const QString pdf = dir_.filePath(QStringLiteral("mapped-%1.pdf").arg(QTest::currentDataTag()));
        QVERIFY(WritePrintPdf(markedLayout(), page, pdf).ok());
        landsInPlace(pdf, skewedPrinter(), QPointF(mmOfTw(shiftTw.x()), mmOfTw(shiftTw.y())));
    }

    // Profiles come back as written, one per tray of a queue; a save that
    // cannot complete leaves the old file whole; a damaged file is refused
    // whole, never half read.
    void profilesKeptPerTray()
    {
        const QString path = dir_.filePath(QStringLiteral("store/calibration.json"));
        CalibrationProfiles store;
        store.put(profile("upper", "Upper", skewedPrinter()));
        store.put(profile("lower", "Lower", AffineMap{1, 0, -0.5, 0, 1, 0.7}));
        QVERIFY(store.save(path));

        CalibrationProfiles read;
        QCOMPARE(read.load(path).status, CalibrationProfiles::LoadStatus::Read);
        QCOMPARE(read.all().size(), 2);
        ProfileKey job = profile("", "Lower", {}).key;
        ProfileLookup found = read.forJob(job);
        QVERIFY(found.profile && found.profile->name == QLatin1String("lower"));
        QCOMPARE(found.profile->map.c, -0.5);
        QCOMPARE(found.profile->made, profile("", "", {}).made);
        job.tray = QStringLiteral("Upper");
        QCOMPARE(read.forJob(job).profile->map.b, skewedPrinter().b);
        job.orientation = 2;
        QVERIFY(!read.forJob(job).profile);
        // The queue set up again for another printer: not used, but said.
        job = profile("", "Upper", {}).key;
        job.makeModel = QStringLiteral("Other Printer");
        found = read.forJob(job);
        QVERIFY(!found.profile && found.stale && found.stale->name == QLatin1String("upper"));

        // A new profile for the same tray replaces the old one.
        read.put(profile("upper again", "Upper", AffineMap{}));
        QCOMPARE(read.all().size(), 2);

        // A save into a folder that takes no files leaves the file as it was.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        const bool saved = read.save(path, &error);
        QFile::setPermissions(QFileInfo(path).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (::geteuid() != 0) {
            QVERIFY(!saved && !error.isEmpty());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    void damagedFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << QByteArray(R"({"version":1,"profiles":[{"name":"a","paper":9,)");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        QTest::newRow("other version") << QByteArray(R"({"version":7,"profiles":[]})");
        QTest::newRow("five numbers")
            << QByteArray(R"({"version":1,"profiles":[{"name":"a","paper":9,"orientation":1,"map":[1,0,0,0,1]}]})");
        QTest::newRow("folding map")
            << QByteArray(R"({"version":1,"profiles":[{"name":"a","paper":9,"orientation":1,"map":[0,0,0,0,0,0]}]})");
        QTest::newRow("a number as text")
            << QByteArray(R"({"version":1,"profiles":[{"name":"a","paper":9,"orientation":1,"map":[1,0,"2",0,1,0]}]})");
    }
    void damagedFilesRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = dir_.filePath(QStringLiteral("damaged.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        CalibrationProfiles store;
        store.put(profile("held", "Upper", AffineMap{}));
        const CalibrationProfiles::Load load = store.load(path);
        QCOMPARE(load.status, CalibrationProfiles::LoadStatus::Damaged);
        QVERIFY(!load.error.isEmpty());
        QVERIFY(store.all().isEmpty());
    }

    // A writer killed while it writes leaves the whole file of one round,
    // never a torn one: killed by the system half-way through its file, and
    // killed from outside at moments a little later each time.
    void killedWriterLeavesAWholeFile()
    {
        const QString path = dir_.filePath(QStringLiteral("killed/calibration.json"));
        const QString writerProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/profile_writer");
        const auto wholeRound = [&path]() -> int {
            CalibrationProfiles store;
            const CalibrationProfiles::Load load = store.load(path);
            if (load.status != CalibrationProfiles::LoadStatus::Read || store.all().size() != 4000)
                return 0;
            for (const CalibrationProfile &p : store.all())
                if (p.map.c != store.all().first().map.c)
                    return 0;
            return int(store.all().first().map.c);
        };

        QProcess midWrite;
        midWrite.start(writerProgram, {path, QStringLiteral("--mid-write")});
        QVERIFY(midWrite.waitForFinished(120000));
        QCOMPARE(midWrite.exitStatus(), QProcess::CrashExit);
        QCOMPARE(wholeRound(), 1);

        for (int kill = 0; kill < 12; ++kill) {
            QProcess writer;
            writer.start(writerProgram, {path});
            QVERIFY(writer.waitForStarted(60000));
            QVERIFY(writer.waitForReadyRead(120000));  // a first whole round
            QThread::msleep(ulong(3 * kill));
            writer.kill();
            QVERIFY(writer.waitForFinished(60000));
            QVERIFY2(wholeRound() >= 1, qPrintable(QString::number(kill)));
        }
    }

    // The real program: --profile NAME prints through it, an unknown name
    // or a damaged file stops the print with one line.
    void commandLineChoosesTheProfile()
    {
        const QString config = dir_.filePath(QStringLiteral("config"));
        CalibrationProfiles store;
        store.put(profile("skewed", "Upper", skewedPrinter()));
        QVERIFY(store.save(config + QStringLiteral("/Pelorin/Pelorin/calibration.json")));
        const QString layout = dir_.filePath(QStringLiteral("marks.sht"));
        QVERIFY(overlay::WriteOverlayFile(layout, markedLayout()).ok());

        const QString pdf = dir_.filePath(QStringLiteral("cli-skewed.pdf"));
        Ran r = pelorin({"--pdf", pdf, "--shift", "0,0", "--profile", "skewed", layout}, config);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        landsInPlace(pdf, skewedPrinter());

        r = pelorin({"--pdf", pdf, "--profile", "missing", layout}, config);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QStringLiteral("pelorin: no calibration profile named missing\n"));

        QFile damaged(config + QStringLiteral("/Pelorin/Pelorin/calibration.json"));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{\"version\":1,");
        damaged.close();
        r = pelorin({"--pdf", pdf, "--profile", "skewed", layout}, config);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith("pelorin: cannot read the calibration profiles in ") && r.err.count('\n') == 1,
                 qPrintable(r.err));
        // Bypassed, the file is not even read.
        r = pelorin({"--pdf", pdf, "--profile", "none", layout}, config);
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }

    // --print without --profile takes the queue's own profile, but not one
    // measured on another make and model: that one is named and left out.
    void commandLinePrintTakesTheQueuesProfile()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        const std::optional<QueueDescription> queue = DescribeQueue(QStringLiteral("PelorinTrays"));
        QVERIFY(queue);
        const QString config = dir_.filePath(QStringLiteral("config-queue"));
        const QString layout = dir_.filePath(QStringLiteral("queue-marks.sht"));
        QVERIFY(overlay::WriteOverlayFile(layout, markedLayout()).ok());
        const QString store = config + QStringLiteral("/Pelorin/Pelorin/calibration.json");
        CalibrationProfile p = profile("upper", "Upper", skewedPrinter());
        p.key.makeModel = queue->makeModel;
        CalibrationProfiles profiles;
        profiles.put(p);
        QVERIFY(profiles.save(store));
        const QStringList args = {"--print", "PelorinTrays", "--shift", "0,0", layout};
        {
            Settings s(config + QStringLiteral("/Pelorin/Pelorin.ini"));
            PrinterSettings ps = DefaultPrinterSettings(*queue);
            ps.dmDefaultSource = QStringLiteral("Upper");
            StorePrinterSettings(s, QStringLiteral("PelorinTrays"), ps);
        }
        Ran r = pelorin(args, config);
        QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(r.err));
        const int jobId = r.out.section(' ', 1, 1).toInt();
        std::optional<CapturedJob> job = capturedJob(jobId);
        QVERIFY(job);
        landsInPlace(job->dataPath, skewedPrinter());

        p.key.makeModel = QStringLiteral("Another Printer");
        profiles.put(p);
        QVERIFY(profiles.save(store));
        r = pelorin(args, config);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.startsWith(QLatin1String("pelorin: warning: calibration profile upper was measured on Another Printer")),
                 qPrintable(r.err));
        job = capturedJob(r.out.section(' ', 1, 1).toInt());
        QVERIFY(job);
        landsInPlace(job->dataPath, AffineMap{});
    }

    // On a real queue the job's tray picks the profile: each tray's page
    // lands through its own map, never the other tray's.
    void queueJobUsesItsTraysProfile_data()
    {
        QTest::addColumn<QString>("tray");
        QTest::newRow("upper") << QStringLiteral("Upper");
        QTest::newRow("lower") << QStringLiteral("Lower");
    }
    void queueJobUsesItsTraysProfile()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        QFETCH(QString, tray);
        const std::optional<QueueDescription> queue = DescribeQueue(QStringLiteral("PelorinTrays"));
        QVERIFY(queue);
        const AffineMap upper = skewedPrinter(), lower{1, 0, -0.9, 0, 0.997, 1.1};
        CalibrationProfiles store;
        CalibrationProfile up = profile("upper", "Upper", upper), low = profile("lower", "Lower", lower);
        up.key.makeModel = low.key.makeModel = queue->makeModel;
        store.put(up);
        store.put(low);
        PrinterSettings settings = DefaultPrinterSettings(*queue);
        settings.dmDefaultSource = tray;
        PrintPage page;
        page.paperPt = MediaForPaper(*queue, 9)->sizePt;
        const PrintRunResult run = PrintToQueue(markedLayout(), page, *queue, settings, dir_.path(), &store);
        QVERIFY2(run.printed, qPrintable(run.error));
        QVERIFY(run.profile && run.profile->key.tray == tray);
        const std::optional<CapturedJob> job = capturedJob(run.jobId);
        QVERIFY(job);
        landsInPlace(job->dataPath, tray == QLatin1String("Upper") ? upper : lower);
    }
};

QTEST_MAIN(TestCalibratedPrint)
#include "test_calibrated_print.moc"
