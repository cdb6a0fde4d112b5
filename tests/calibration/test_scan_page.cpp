// The calibration dialog's page that measures a printer from a scan of its
// sheet: synthetic scans as image files (one scan, and the pair turned 180°
// with a scanner's own error) saved through the dialog as the source's
// profile; scans that must be refused, with nothing written; and the real
// acquisition over SANE's `test` backend, whose picture is no sheet, and
// its cancel. SANE reads its configuration once a process, so each case
// runs on its own.
#include "calibration_dialog.h"
#include "calibration_profiles.h"
#include "form_image.h"
#include "measured_profile.h"
#include "null_hosts.h"
#include "paper_names.h"
#include "print_commands.h"
#include "printer_setup.h"
#include "progress_watch.h"
#include "run_pelorin.h"
#include "sane_test_config.h"
#include "scan_calibration_page.h"
#include "scanner_commands.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "synthetic_scans.h"
#include "workspace.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace synthetic;

namespace {

SourceProfile officeSource()
{
    SourceProfile s;
    s.key = {QStringLiteral("Office"), QStringLiteral("Brand LaserPro 300"), QStringLiteral("Tray2"), 9, 1};
    s.trayText = QStringLiteral("トレイ 2");
    s.paperMm = kA4Mm;
    return s;
}

// The calibration dialog with the scan page added, as the print commands open it.
struct ScanDialog {
    CalibrationDialog dialog;
    ScanCalibrationPage &page;
    ScanDialog(const QString &profilesPath, Prompts &prompts, CalibrationScanner scanner)
        : dialog(officeSource(), profilesPath, prompts),
          page(*AddScanCalibrationPage(dialog, prompts, std::move(scanner)))
    {
    }
};

// The program's own acquisition, as the window hands it to the page,
// counting the pages it gave.
struct Scanning {
    Workspace ws;
    NullCommandHost host;
    ScriptedPrompts prompts;
    Settings settings;
    FormImageCommands form;
    ScannerCommands commands;
    int pages = 0;
    double dpi = 0;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;

    explicit Scanning(const QTemporaryDir &dir)
        : settings(dir.filePath(QStringLiteral("settings.ini"))), form(ws, host, prompts, settings),
          commands(ws, host, prompts, form)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        ws.tempDir = dir.filePath(QStringLiteral("tmp")) + QLatin1Char('/');
        ws.scanner.scannerName = QStringLiteral("test:0");
    }
    CalibrationScanner scanner()
    {
        return [this] {
            const AcquiredPage got = commands.acquire(ScanPurpose::Calibration);
            CalibrationScan out;
            if (got.outcome == ScanOutcome::Cancelled) {
                out.outcome = CalibrationScan::Outcome::Cancelled;
            } else if (got.outcome == ScanOutcome::Scanned) {
                ++pages;
                dpi = got.page.dpi;
                size = got.page.picture.size();
                format = got.page.picture.format();
                out = {CalibrationScan::Outcome::Scanned, got.page.picture, got.page.dpi};
            }
            return out;
        };
    }
};

}  // namespace

class TestScanPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QImage sheet_;  // the A4 sheet at 300 dpi, as the program writes it
    ScriptedPrompts prompts_;

    QString profilesPath() const { return dir_.filePath(QStringLiteral("config/calibration.json")); }

    QString scanFile(const QString &name, const QImage &scan)
    {
        const QString path = dir_.filePath(name);
        [&] { QVERIFY(scan.save(path)); }();
        return path;
    }

    static QString status(ScanCalibrationPage &page)
    {
        return page.findChild<QLabel *>(QStringLiteral("lblScanStatus"))->text();
    }
    static QPushButton *button(ScanCalibrationPage &page, const char *name)
    {
        return page.findChild<QPushButton *>(QLatin1String(name));
    }
    // Reads a scan file through the page's file button, or its second-scan button.
    void readFile(ScanCalibrationPage &page, const QString &path, const char *buttonName = "btnScanFromFile")
    {
        prompts_.files.enqueue(path);
        QPushButton *b = button(page, buttonName);
        QVERIFY(b->isEnabled());
        b->click();
    }

private slots:
    void initTestCase()
    {
        QImageReader::setAllocationLimit(1024);
        const QString pdf = dir_.filePath(QStringLiteral("sheet.pdf"));
        const Ran r = pelorin({"--calibration-sheet", pdf}, dir_.filePath(QStringLiteral("cli-config")));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        sheet_ = rasterise(pdf, int(kScanDpi));
        QVERIFY(!sheet_.isNull());
    }
    void init() { QFile::remove(profilesPath()); }

    // One clean scan, or a scanner with a shadow and a bow read twice with
    // the sheet turned in between: the profile saved under the key holds
    // the true map within 0.05 mm. A second scan lying the same way up is
    // refused and the first scan's fit stays.
    void scanFileSavesTheProfile_data()
    {
        QTest::addColumn<bool>("pair");
        QTest::newRow("one scan") << false;
        QTest::newRow("turned second scan") << true;
    }
    void scanFileSavesTheProfile()
    {
        QFETCH(bool, pair);
        const AffineMap truth = typicalPrinter();
        const Glass glass{1.5, QPointF(300, 150)};
        const ScannerFault fault = pair ? ScannerFault{0.5, 0.25} : ScannerFault{};
        ScanDialog d(profilesPath(), prompts_, {});
        ScanCalibrationPage &page = d.page;
        QVERIFY(!button(page, "btnScanSave")->isEnabled());
        QVERIFY(!button(page, "btnScanTurned")->isEnabled());

        const QString first = scanFile(QStringLiteral("first.png"), scanOf(sheet_, truth, glass, fault));
        readFile(page, first);
        QCOMPARE(status(page), kMsgScanOfferTurn);
        auto *table = page.findChild<QTableWidget *>(QStringLiteral("tblScanMarks"));
        QCOMPARE(table->rowCount(), page.result().marksExpected);
        QVERIFY(!page.findChild<QLabel *>(QStringLiteral("lblScanPicture"))->pixmap().isNull());
        if (pair) {
            const SheetScan single = page.result();
            readFile(page, first, "btnScanTurned");
            QCOMPARE(status(page), kMsgScanNotTurned);
            QCOMPARE(page.result().fit.map.c, single.fit.map.c);
            readFile(page, scanFile(QStringLiteral("turned.png"), scanOf(sheet_, truth, turned(glass), fault)),
                     "btnScanTurned");
            QCOMPARE(status(page), kMsgScanPairFitted);
            QVERIFY(!button(page, "btnScanTurned")->isEnabled());
        }

        QCOMPARE(d.dialog.findChild<QTabWidget *>()->indexOf(&page), 1);
        QSignalSpy saved(&page, &ScanCalibrationPage::profileSaved);
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        prompts_.asked.clear();
        button(page, "btnScanSave")->click();
        QCOMPARE(saved.count(), 1);
        QVERIFY(d.dialog.saved());
        QCOMPARE(status(page), kMsgScanSaved);
        QCOMPARE(prompts_.asked.size(), 1);
        QVERIFY2(prompts_.lastText().contains(MeasuredProfileName(officeSource().key)), qPrintable(prompts_.lastText()));

        CalibrationProfiles profiles;
        QCOMPARE(profiles.load(profilesPath()).status, CalibrationProfiles::LoadStatus::Read);
        const ProfileLookup found = profiles.forJob(officeSource().key);
        QVERIFY(found.profile);
        QCOMPARE(found.profile->key.makeModel, officeSource().key.makeModel);
        QVERIFY(found.profile->made >= before);
        const double off = largestDifferenceMm(found.profile->map, truth);
        QVERIFY2(off <= 0.05, qPrintable(QStringLiteral("saved map off by %1 mm").arg(off)));
        QCOMPARE(found.profile->residualMm, page.result().fit.maxMm);
    }

    // Scans that make no profile: said in the page, the save not offered,
    // no file written.
    void badScansRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("a target covered") << "target" << kMsgScanTargetsMissing;
        QTest::newRow("a blot beside a dot") << "blot" << QString();
        QTest::newRow("no sheet on the glass") << "white" << kMsgScanNoPaper.arg(PaperName(9));
        QTest::newRow("not a picture") << "text" << QString();
    }
    void badScansRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const Glass glass{1.0, QPointF(200, 150)};
        const AffineMap truth = typicalPrinter();
        QImage scan = scanOf(sheet_, truth, glass);
        const auto onScan = [&](QPointF mm) {
            const double t = glass.degrees * kPi / 180;
            const QPointF m = truth.apply(mm) * kPxPerMm;
            return glass.cornerPx + QPointF(std::cos(t) * m.x() - std::sin(t) * m.y(),
                                            std::sin(t) * m.x() + std::cos(t) * m.y());
        };
        const auto paint = [&](QPointF centrePx, double radiusPx, int level) {
            for (int y = int(centrePx.y() - radiusPx); y <= int(centrePx.y() + radiusPx); ++y)
                for (int x = int(centrePx.x() - radiusPx); x <= int(centrePx.x() + radiusPx); ++x)
                    if (std::hypot(x + 0.5 - centrePx.x(), y + 0.5 - centrePx.y()) <= radiusPx)
                        scan.scanLine(y)[x] = uchar(level);
        };
        QString path;
        if (damage == QLatin1String("target")) {
            paint(onScan({195, 282}), 6 * kPxPerMm, 236);
        } else if (damage == QLatin1String("blot")) {  // ink run into a dot: read half a millimetre off
            paint(onScan({105, 115.125}) + QPointF(1.2 * kPxPerMm, 0), 1.0 * kPxPerMm, 18);
        } else if (damage == QLatin1String("white")) {
            scan.fill(236);
        } else {
            path = dir_.filePath(QStringLiteral("notes.png"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        if (path.isEmpty())
            path = scanFile(QStringLiteral("bad.png"), scan);

        ScanDialog d(profilesPath(), prompts_, {});
        ScanCalibrationPage &page = d.page;
        readFile(page, path);
        const QString said = status(page);
        if (damage == QLatin1String("blot")) {
            // The table shows which mark is off.
            const SheetScan &read = page.result();
            QCOMPARE(int(read.status), int(SheetScan::Status::ResidualTooLarge));
            QCOMPARE(said, kMsgScanResidual.arg(QString::number(read.fit.maxMm, 'f', 3)).arg(kMaxResidualMm));
            auto *table = page.findChild<QTableWidget *>(QStringLiteral("tblScanMarks"));
            const int worst = int(std::max_element(read.fit.residualsMm.begin(), read.fit.residualsMm.end())
                                  - read.fit.residualsMm.begin());
            QCOMPARE(table->item(worst, 3)->text().toDouble(), std::round(read.fit.maxMm * 1000) / 1000);
            QVERIFY(table->item(worst, 3)->text().toDouble() > kMaxResidualMm);
        } else if (damage == QLatin1String("text")) {
            QVERIFY2(said.startsWith(kMsgScanUnreadable.arg(QString()).trimmed()), qPrintable(said));
        } else {
            QCOMPARE(said, message);
        }
        QVERIFY(!button(page, "btnScanSave")->isEnabled());
        QVERIFY(!QFile::exists(profilesPath()));
    }

    // The real acquisition over SANE's test backend (a glass of 120 mm
    // square): grey at 300 dpi over the whole glass, read with progress.
    // Its picture is a grid, no sheet: refused, nothing saved.
    void saneScanIsReadAndRefused()
    {
        SaneTestConfig config({{"geometry_max", "120.0"}, {"test-picture", "\"Grid\""}});
        Scanning scanning(dir_);
        ProgressWatch watch;
        ScanDialog d(profilesPath(), prompts_, scanning.scanner());
        ScanCalibrationPage &page = d.page;
        button(page, "btnScanFromScanner")->click();
        QCOMPARE(watch.shown, 1);
        QCOMPARE(scanning.pages, 1);
        QCOMPARE(scanning.dpi, 300.0);
        QCOMPARE(scanning.format, QImage::Format_Grayscale8);
        QVERIFY2(std::abs(scanning.size.width() - 120 * kPxPerMm) <= 2, qPrintable(QString::number(scanning.size.width())));
        QVERIFY2(std::abs(scanning.size.height() - 120 * kPxPerMm) <= 2, qPrintable(QString::number(scanning.size.height())));
        QVERIFY(!page.result().marksRead());
        QCOMPARE(status(page), kMsgScanNoPaper.arg(PaperName(9)));
        QVERIFY(!button(page, "btnScanSave")->isEnabled());
        QVERIFY(!button(page, "btnScanTurned")->isEnabled());
        QVERIFY(!QFile::exists(profilesPath()));
    }

    // Cancel while the page is read (a byte a read): the fit read before
    // from a file stays as it was, nothing is said, nothing saved.
    void cancelMidScanChangesNothing()
    {
        SaneTestConfig config({{"read-limit", "true"}, {"read-limit-size", "1"}});
        Scanning scanning(dir_);
        ScanDialog d(profilesPath(), prompts_, scanning.scanner());
        ScanCalibrationPage &page = d.page;
        readFile(page, scanFile(QStringLiteral("first.png"), scanOf(sheet_, typicalPrinter(), {1.5, QPointF(300, 150)})));
        QCOMPARE(status(page), kMsgScanOfferTurn);
        const AffineMap before = page.result().fit.map;

        ProgressWatch watch;
        watch.cancelOnceReading = true;
        button(page, "btnScanFromScanner")->click();
        QCOMPARE(watch.shown, 1);
        QCOMPARE(scanning.pages, 0);
        QCOMPARE(status(page), kMsgScanOfferTurn);
        QVERIFY(page.result().ok());
        QCOMPARE(page.result().fit.map.c, before.c);
        QCOMPARE(page.result().fit.map.e, before.e);
        QVERIFY(button(page, "btnScanSave")->isEnabled());
        QVERIFY(prompts_.asked.isEmpty());
        QVERIFY(!QFile::exists(profilesPath()));
    }

    // The print commands' calibration dialog has the scan page second, its
    // scanner the one the window handed over.
    void printCommandsOfferTheScanPage()
    {
        Settings settings(dir_.filePath(QStringLiteral("print.ini")));
        Workspace ws;
        ws.tempDir = dir_.path() + QLatin1Char('/');
        NullCommandHost shell;
        PrinterSetup setup{ws, settings, shell};
        PrintCommands commands{ws, shell, prompts_, setup, [] {}};
        int scans = 0;
        commands.scanCalibration = [&scans] {
            ++scans;
            return CalibrationScan{CalibrationScan::Outcome::Cancelled, {}, 0};
        };
        int tab = -1;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            if (auto *page = dialog->findChild<ScanCalibrationPage *>()) {
                tab = dialog->findChild<QTabWidget *>()->indexOf(page);
                button(*page, "btnScanFromScanner")->click();
            }
            dialog->reject();
        });
        poll.start(20);
        commands.calibrate(officeSource());
        QCOMPARE(tab, 1);
        QCOMPARE(scans, 1);
    }
};

QTEST_MAIN(TestScanPage)
#include "test_scan_page.moc"
