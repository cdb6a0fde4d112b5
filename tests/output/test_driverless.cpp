// Printing on driverless printers (the private server's PelorinWithoutDriver,
// which takes PDF, and PelorinRasterOnly, which takes PWG raster: both
// ippeveprinter, their queues made by CUPS from what the printer says)
// beside the PPD queues: the tray each job asks for, where the marks land
// on the sheet the printer gets, and the page box of the jobs the queues keep.
#include "font_substitutions.h"
#include "print_fixture.h"
#include "print_job.h"
#include "printer_setup.h"
#include "pwg_raster.h"
#include "tray_choice.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace printfx;

namespace {

const QString kDriverless = QStringLiteral("PelorinWithoutDriver");
const QString kRasterOnly = QStringLiteral("PelorinRasterOnly");
const QString kTrays = QStringLiteral("PelorinTrays");

#define REQUIRE_CUPS()                                                                                           \
    do {                                                                                                         \
        if (!haveCups() || qEnvironmentVariableIsEmpty("PELORIN_RASTER_ONLY_SPOOL"))                             \
            QSKIP("no private CUPS server with its driverless printer (tests/cups/with_cups.sh)");               \
    } while (0)

// What a queue kept of one job: the document as its printer got it, and
// the tray the job asked for there.
struct KeptJob {
    QString document;
    QString tray;   // media-source as the printer got it; empty when none
};

// Each job gets a title of its own, by which the driverless printer's
// spool names its files.
QString freshTitle()
{
    static int n = 0;
    return QStringLiteral("job_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

std::optional<KeptJob> keptJob(const QString &queue, const PrintRunResult &run, const QString &title)
{
    if (queue != kDriverless && queue != kRasterOnly) {
        const std::optional<CapturedJob> job = capturedJob(run.jobId);
        if (!job || job->lines.size() < 5)
            return std::nullopt;
        KeptJob kept{job->dataPath, {}};
        for (const QString &word : job->lines[4].split(' ', Qt::SkipEmptyParts)) {
            if (word.startsWith(QLatin1String("InputSlot=")) || word.startsWith(QLatin1String("media-source=")))
                kept.tray = word;
        }
        return kept;
    }
    // The printer's print command writes DOCUMENT.attributes once the document is whole.
    const QDir spool(qEnvironmentVariable(queue == kRasterOnly ? "PELORIN_RASTER_ONLY_SPOOL" : "PELORIN_DRIVERLESS_SPOOL"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        const QStringList hits = spool.entryList({QStringLiteral("*-%1.*.attributes").arg(title)}, QDir::Files);
        if (!hits.isEmpty()) {
            QFile f(spool.filePath(hits.first()));
            if (!f.open(QIODevice::ReadOnly))
                return std::nullopt;
            KeptJob kept{spool.filePath(hits.first().chopped(int(strlen(".attributes")))), {}};
            static const QRegularExpression source(QStringLiteral(R"(^IPP_MEDIA_COL=.*media-source=([a-z0-9-]+))"),
                                                   QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = source.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                kept.tray = QStringLiteral("media-source=") + m.captured(1);
            return kept;
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

// The first page's MediaBox, read from the file's bytes.
std::optional<QRectF> mediaBox(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(f.readAll()));
    if (!m.hasMatch())
        return std::nullopt;
    const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
    return QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0);
}

struct Printed {
    PrintRunResult run;
    std::optional<KeptJob> kept;
};

Printed printOn(const QString &queueName, const Document &layout, int paper, int orientation, const QString &tray,
                const QTemporaryDir &dir)
{
    Printed out;
    const std::optional<QueueDescription> queue = DescribeQueue(queueName);
    if (!queue)
        return out;
    PrinterSettings settings = DefaultPrinterSettings(*queue);
    settings.dmPaperSize = paper;
    settings.dmOrientation = orientation;
    settings.dmDefaultSource = tray;
    PrintPage page;
    page.orientation = orientation;
    page.paperCode = paper;
    if (const QueueMedia *m = MediaForPaper(*queue, paper))
        page.paperPt = m->sizePt;
    Document doc = layout;
    doc.printDocName = freshTitle();
    out.run = PrintToQueue(doc, page, *queue, settings, dir.path());
    if (out.run.printed)
        out.kept = keptJob(queueName, out.run, doc.printDocName);
    return out;
}

Document marked(const QVector<QPoint> &marksTw)
{
    Document doc;
    for (const QPoint &m : marksTw)
        addMark(doc, m.x(), m.y());
    return doc;
}

// Where a point of the page lands on the upright sheet, in mm from the
// sheet's top left: a landscape page goes on turned counter-clockwise, its
// top along the sheet's left edge. Measured from the sheet's exact size, as
// a raster's whole pixels would add up to a pixel.
QPointF onSheet(QPointF pageMm, bool landscape, const QSizeF &sheetPt)
{
    return landscape ? QPointF(pageMm.y(), sheetPt.height() * 25.4 / 72 - pageMm.x()) : pageMm;
}

LoadedMedia loaded(const char *tray, double wMm, double hMm)
{
    return {QString::fromLatin1(tray), QSizeF(wMm, hMm) * 72 / 25.4};
}

}  // namespace

Q_DECLARE_METATYPE(QVector<LoadedMedia>)

class TestDriverless : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        InstallFontSubstitutions();
        QImageReader::setAllocationLimit(1024);  // a 600-dpi sheet
    }

    // The rules alone, on queues described by hand.
    void trayChoiceRules_data()
    {
        QTest::addColumn<bool>("ppd");          // InputSlot with an "Auto" slot, else IPP's media-source
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QVector<LoadedMedia>>("loadedMedia");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        const QVector<LoadedMedia> office{loaded("main", 215.9, 279.4), loaded("tray-2", 182, 257),
                                          loaded("manual", 100, 148)};
        const QString inTray2 = QStringLiteral("Tray 2（この用紙がセット済み）");
        const QString automatic = QStringLiteral("自動選択");
        QTest::newRow("paper loaded in a tray") << true << 13 << "" << office << "InputSlot=Tray2" << inTray2;
        QTest::newRow("IPP spelling") << false << 13 << "" << office << "media-source=tray-2" << inTray2;
        QTest::newRow("loaded nowhere") << true << 9 << "" << office << "InputSlot=Auto" << automatic;
        QTest::newRow("loaded nowhere, IPP") << false << 9 << "" << office << "media-source=auto" << automatic;
        QTest::newRow("nothing reported") << true << 13 << "" << QVector<LoadedMedia>{} << "InputSlot=Auto" << automatic;
        QTest::newRow("the user's tray wins") << true << 13 << "Main" << office << "InputSlot=Main" << "Main tray";
        QTest::newRow("a tray the queue lacks") << true << 13 << "Tray9" << office << "InputSlot=Tray2" << inTray2;
        QTest::newRow("automatic chosen") << true << 43 << "Auto" << office << "InputSlot=Manual"
                                          << "Manual（この用紙がセット済み）";
        QTest::newRow("fed long edge first") << true << 9 << "" << QVector<LoadedMedia>{loaded("tray-2", 297, 210)}
                                             << "InputSlot=Tray2" << inTray2;
        QTest::newRow("loaded in a tray the queue lacks")
            << true << 13 << "" << QVector<LoadedMedia>{loaded("tray-9", 182, 257)} << "InputSlot=Auto" << automatic;
    }
    void trayChoiceRules()
    {
        QFETCH(bool, ppd);
        QFETCH(int, paper);
        QFETCH(QString, chosen);
        QFETCH(QVector<LoadedMedia>, loadedMedia);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        QueueDescription queue;
        queue.name = QStringLiteral("Office");
        queue.media = {{"A4", "A4", {595.28, 841.89}, {}, 9}, {"B5", "B5", {515.91, 728.5}, {}, 13},
                       {"Postcard", "Postcard", {283.46, 419.53}, {}, 43}};
        queue.trayOption = ppd ? QStringLiteral("InputSlot") : QStringLiteral("media-source");
        const QStringList keywords = ppd ? QStringList{"Auto", "Main", "Tray2", "Manual"}
                                         : QStringList{"auto", "main", "tray-2", "manual"};
        const QStringList texts{"Automatic", "Main tray", "Tray 2", "Manual"};
        for (int i = 0; i < keywords.size(); ++i)
            queue.trays.append({keywords[i], texts[i]});
        PrinterSettings settings;
        settings.dmPaperSize = paper;
        settings.dmDefaultSource = chosen;
        const TrayChoice choice = ChooseTray(queue, settings, loadedMedia);
        QCOMPARE(choice.option + '=' + choice.keyword, sent);
        QCOMPARE(TrayChoiceText(choice), shown);
        // The lists offer the automatic choice once, under our name.
        const QVector<QueueChoice> offered = TraysToOffer(queue);
        QCOMPARE(offered.size(), 4);
        QCOMPARE(offered[0].keyword, QString());
        QCOMPARE(offered[0].text, QStringLiteral("自動選択"));
    }

    // What the printer says is loaded reaches the program through the
    // driverless queue; a PPD queue on another device says nothing.
    void loadedPaperIsRead()
    {
        REQUIRE_CUPS();
        const QVector<LoadedMedia> eve = ReadLoadedMedia(kDriverless);
        QStringList said;
        for (const LoadedMedia &l : eve)
            said << QStringLiteral("%1 %2x%3")
                        .arg(l.tray)
                        .arg(qRound(l.sizePt.width() * 25.4 / 72))
                        .arg(qRound(l.sizePt.height() * 25.4 / 72));
        QCOMPARE(said, (QStringList{"main 216x279", "tray-2 182x257", "manual 100x148"}));
        QVERIFY(ReadLoadedMedia(kTrays).isEmpty());
        QVERIFY(ReadLoadedMedia(QStringLiteral("NoSuchQueue")).isEmpty());
    }

    // The table: what the printer reports loaded, and which tray each job
    // asks for, as the printer (or the PPD queue's backend) gets it.
    void eachJobAsksForItsTray_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("asked");
        // Loaded: Letter in main, JIS B5 in tray-2, はがき in manual; A4 nowhere.
        QTest::newRow("driverless, JIS B5") << kDriverless << 13 << "" << "media-source=tray-2";
        QTest::newRow("driverless, はがき") << kDriverless << 43 << "" << "media-source=manual";
        QTest::newRow("driverless, Letter") << kDriverless << 1 << "" << "media-source=main";
        QTest::newRow("driverless, A4 (loaded nowhere)") << kDriverless << 9 << "" << "media-source=auto";
        QTest::newRow("driverless, JIS B5, main chosen") << kDriverless << 13 << "Main" << "media-source=main";
        // A PPD without an automatic tray, nothing reported loaded.
        QTest::newRow("PPD, JIS B5") << kTrays << 13 << "" << "media-source=auto";
        QTest::newRow("PPD, JIS B5, lower chosen") << kTrays << 13 << "Lower" << "InputSlot=Lower";
    }
    void eachJobAsksForItsTray()
    {
        REQUIRE_CUPS();
        QFETCH(QString, queue);
        QFETCH(int, paper);
        QFETCH(QString, chosen);
        QFETCH(QString, asked);
        const Printed p = printOn(queue, marked({{2000, 2000}}), paper, 1, chosen, dir_);
        QVERIFY2(p.run.printed, qPrintable(p.run.error));
        QVERIFY2(p.kept, "the queue kept no job");
        qInfo("%s: paper %d, chosen \"%s\": the job asks for %s (%s)", qPrintable(queue), paper, qPrintable(chosen),
              qPrintable(p.kept->tray), qPrintable(TrayChoiceText(p.run.tray)));
        QCOMPARE(p.kept->tray, asked);
    }

    // Every mark within 0.05 mm of its place on the sheet the printer
    // gets, rasterised at 600 dpi, and the job's page box the paper's exact
    // size: the driverless queue's PWG sizes, the PPD queue's own.
    void marksLandOnTheKeptJob_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSizeF>("paperPt");
        for (const QString &queue : {kDriverless, kRasterOnly, kTrays}) {
            const bool ppd = queue == kTrays;
            for (int orientation : {1, 2}) {
                const char *turn = orientation == 2 ? ", landscape" : "";
                const char *q = ppd ? "PPD" : (queue == kRasterOnly ? "PWG raster" : "driverless");
                QTest::addRow("%s, A4%s", q, turn) << queue << 9 << orientation
                                                   << (ppd ? QSizeF(595, 842) : QSizeF(595.2756, 841.8898));
                QTest::addRow("%s, JIS B5%s", q, turn) << queue << 13 << orientation
                                                       << (ppd ? QSizeF(518, 727) : QSizeF(515.9055, 728.5039));
                QTest::addRow("%s, はがき%s", q, turn) << queue << 43 << orientation
                                                       << (ppd ? QSizeF(283, 420) : QSizeF(283.4646, 419.5276));
            }
        }
    }
    void marksLandOnTheKeptJob()
    {
        REQUIRE_CUPS();
        QFETCH(QString, queue);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(QSizeF, paperPt);
        const bool landscape = orientation == 2;
        // Marks near the corners and in the middle of the page as drawn.
        const QSizeF pageMm = (landscape ? paperPt.transposed() : paperPt) * 25.4 / 72;
        const int w = int(pageMm.width() * 56.7), h = int(pageMm.height() * 56.7);
        const QVector<QPoint> marks{{900, 900}, {w - 900, 900}, {w / 2, h / 2}, {900, h - 900}, {w - 900, h - 900}};
        const Printed p = printOn(queue, marked(marks), paper, orientation, {}, dir_);
        QVERIFY2(p.run.printed, qPrintable(p.run.error));
        QVERIFY2(p.kept, "the queue kept no job");

        QImage sheet;
        if (queue == kRasterOnly) {
            // CUPS rasterised the page itself, upright, at the printer's 600 dpi.
            const PwgPage pwg = ReadPwgRasterPage(p.kept->document);
            QVERIFY2(!pwg.grey.isNull(), "the kept job is no PWG raster");
            QCOMPARE(pwg.dpi, kDpi);
            const QSizeF px = paperPt * kDpi / 72;
            QVERIFY2(qAbs(pwg.grey.width() - px.width()) <= 1 && qAbs(pwg.grey.height() - px.height()) <= 1,
                     qPrintable(QStringLiteral("%1 x %2 px").arg(pwg.grey.width()).arg(pwg.grey.height())));
            sheet = pwg.grey;
        } else {
            const std::optional<QRectF> box = mediaBox(p.kept->document);
            QVERIFY2(box, "no MediaBox in the kept job");
            // The box is the page as laid out; a landscape one is turned onto
            // the upright sheet by the page's rotation.
            const QSizeF boxPt = landscape ? paperPt.transposed() : paperPt;
            QVERIFY2(qAbs(box->width() - boxPt.width()) < 0.01 && qAbs(box->height() - boxPt.height()) < 0.01,
                     qPrintable(QStringLiteral("MediaBox %1 x %2 pt, not %3 x %4").arg(box->width(), 0, 'f', 4)
                                    .arg(box->height(), 0, 'f', 4).arg(boxPt.width()).arg(boxPt.height())));
            sheet = rasterise(p.kept->document);
        }
        QVERIFY(!sheet.isNull());
        QVERIFY2(sheet.height() > sheet.width(), "the sheet is not fed upright");
        QString worst;
        double worstMm = 0;
        for (const QPoint &m : marks) {
            const QPointF want = onSheet({mmOfTw(m.x()), mmOfTw(m.y())}, landscape, paperPt);
            const Ink ink = markAt(sheet, want.x(), want.y());
            QVERIFY2(ink.found, qPrintable(QStringLiteral("no mark near %1, %2 mm").arg(want.x()).arg(want.y())));
            const double off = std::max(std::abs(ink.centreXMm - want.x()), std::abs(ink.centreYMm - want.y()));
            if (off > worstMm) {
                worstMm = off;
                worst = QStringLiteral("mark at %1, %2 mm of the sheet printed at %3, %4 mm")
                            .arg(want.x(), 0, 'f', 3).arg(want.y(), 0, 'f', 3)
                            .arg(ink.centreXMm, 0, 'f', 3).arg(ink.centreYMm, 0, 'f', 3);
            }
        }
        // CUPS rasterises with Ghostscript (gstoraster), which lays the page
        // on its size in whole points and cuts the raster at the exact one:
        // on JIS B5 (728.5 pt) and はがき (419.5 pt) every mark comes out
        // 0.17 mm low. poppler's pdftoraster, given the same page, does not.
        // Nothing the page can say changes it; noted so that a mended
        // filter shows here.
        qInfo("farthest mark %.3f mm from its place%s", worstMm, worstMm > 0 ? qPrintable(": " + worst) : "");
        if (queue == kRasterOnly && paper != 9)
            QEXPECT_FAIL("", "CUPS's Ghostscript raster filter rounds the page height to whole points", Abort);
        QVERIFY2(worstMm <= 0.05, qPrintable(worst));
    }

    // One landscape layout through both driverless queues (PDF and PWG
    // raster) and through both PPD queues (one PPD turns landscape pages counter-clockwise, the
    // other clockwise): on every one its top lies along the sheet's left
    // edge, each mark where the counter-clockwise turn puts it.
    void landscapeLandsOnOneEdge()
    {
        REQUIRE_CUPS();
        // The page's top left (a larger mark) and top right, landscape A4.
        const QVector<QPoint> marks{{1500, 1500}, {15340, 1500}};
        Document layout;
        addMark(layout, marks[0].x(), marks[0].y(), 400);
        addMark(layout, marks[1].x(), marks[1].y());
        for (const QString &queue : {kDriverless, kRasterOnly, kTrays, QStringLiteral("PelorinTurnsRight")}) {
            const Printed p = printOn(queue, layout, 9, 2, {}, dir_);
            QVERIFY2(p.run.printed, qPrintable(p.run.error));
            QVERIFY2(p.kept, qPrintable(queue + QStringLiteral(" kept no job")));
            const QImage sheet =
                queue == kRasterOnly ? ReadPwgRasterPage(p.kept->document).grey : rasterise(p.kept->document);
            QVERIFY(sheet.height() > sheet.width());
            const QSizeF sheetPt = MediaForPaper(*DescribeQueue(queue), 9)->sizePt;
            QStringList said;
            for (int i = 0; i < 2; ++i) {
                const QPointF want = onSheet({mmOfTw(marks[i].x()), mmOfTw(marks[i].y())}, true, sheetPt);
                const Ink ink = markAt(sheet, want.x(), want.y());
                QVERIFY2(ink.found, qPrintable(QStringLiteral("%1: no mark at %2, %3 mm of the sheet")
                                                   .arg(queue).arg(want.x()).arg(want.y())));
                QVERIFY2(std::abs(ink.centreXMm - want.x()) <= 0.05 && std::abs(ink.centreYMm - want.y()) <= 0.05,
                         qPrintable(QStringLiteral("%1: mark at %2, %3 mm of the sheet printed at %4, %5 mm")
                                        .arg(queue).arg(want.x()).arg(want.y()).arg(ink.centreXMm).arg(ink.centreYMm)));
                if (i == 0)
                    QVERIFY(ink.rightMm - ink.leftMm > 6);  // the big one: the page's top left
                said << QStringLiteral("%1, %2").arg(ink.centreXMm, 0, 'f', 3).arg(ink.centreYMm, 0, 'f', 3);
            }
            qInfo("%s: the page's top left at %s mm, its top right at %s mm of the upright sheet", qPrintable(queue),
                  qPrintable(said[0]), qPrintable(said[1]));
        }
        // The printable-area guides take the same turn: the landscape page's
        // left offset is the sheet's bottom margin (6 mm), its top offset
        // the sheet's left margin (3 mm).
        const std::optional<QueueDescription> driverless = DescribeQueue(kDriverless);
        QVERIFY(driverless);
        PrinterSettings settings = DefaultPrinterSettings(*driverless);
        settings.dmOrientation = 2;
        const PrinterMetrics m = MeasurePrinterMetrics(*driverless, settings);
        QVERIFY2(qAbs(m.PhysOffsetX - 340) <= 1 && qAbs(m.PhysOffsetY - 170) <= 1,
                 qPrintable(QStringLiteral("offsets %1, %2 twips").arg(m.PhysOffsetX).arg(m.PhysOffsetY)));
    }
};

QTEST_MAIN(TestDriverless)
#include "test_driverless.moc"
