// The scanner commands over SANE's own `test` backend: the scan dialog's
// rules, the acquisition for each purpose, cancel, device faults, and the
// source list. The backend reads its configuration once a process, so each
// case runs on its own (see CMakeLists.txt).
#include "form_image.h"
#include "image_file.h"
#include "picture_stream.h"
#include "progress_watch.h"
#include "null_hosts.h"
#include "sane_scanner.h"
#include "sane_test_config.h"
#include "scan_progress.h"
#include "scanner_commands.h"
#include "scanner_dialogs.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the main window: it counts the calls the commands make on their host, so a case
// can prove that a scan reached the form or left it alone. existingForm() zeroes two of the
// counters, so what is counted afterwards is the scan's own doing.
class Shell : public NullCommandHost {
public:
    int formCommandsEnabled = 0;
    int pictures = 0;
    int toolsReset = 0;
    void EnableFormCommands() override { ++formCommandsEnabled; }
    void ResetTools() override { ++toolsReset; }
    void SetFormPicture(const QImage &) override { ++pictures; }
};

// The file's SHA-1, to show that the work copy kept its very bytes. A file that can't be opened
// gives an empty array, which no real hash equals, since even an empty file hashes to 20 bytes.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

// Acts on the modal dialog once it is up.
void whenModal(std::function<void(QWidget *)> act)
{
    // On the heap, because whenModal() returns before the dialog is up. Call it before the command
    // under test: that command blocks in the dialog's own event loop, and the timer fires inside
    // that loop to press the buttons.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *w = QApplication::activeModalWidget();
        // The progress window can be the active modal one too, so it is passed over and the timer
        // goes on looking for the dialog proper.
        if (!w || w->objectName() == kProgressObjectName)
            return;
        // Stopped before act() runs, since act() may let events through and a second tick would
        // act twice. deleteLater() rather than delete, because this lambda belongs to the timer
        // that is firing.
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start(20);
}

}  // namespace

class TestScanner : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The order of these members matters: they are destroyed last to first, so the commands go
    // before the workspace, shell, prompts and settings they were given.
    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<FormImageCommands> form_;
    std::unique_ptr<ScannerCommands> scanner_;

    // A form image already there, so that a failed scan can be seen to leave it.
    QByteArray existingForm()
    {
        // Its size and colour are unlike those of a scanned page, so a scan that wrote the work
        // copy would change the digest.
        QImage old(50, 70, QImage::Format_RGB32);
        old.fill(qRgb(10, 200, 30));
        // On failure QVERIFY does a plain return, which won't compile in a function that returns a
        // QByteArray; the void lambda gives it a place to return from.
        [&] { QVERIFY(form_->takeScannedPage(old)); }();
        // Taking the page may have set these, so they are wiped: from here on a set flag or a
        // count above zero comes from the scan under test.
        ws_->formImage.modified = false;
        shell_->pictures = 0;
        shell_->formCommandsEnabled = 0;
        return digest(form_->workCopyPath());
    }

private slots:
    // Qt Test runs this before each test function and each data row. The commands come last
    // because they take references to the objects made above them, and scanner_ needs form_ as
    // well.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir().mkpath(dir_->filePath("tmp"));
        ws_ = std::make_unique<Workspace>();
        ws_->tempDir = dir_->filePath("tmp") + QLatin1Char('/');
        ws_->scanner.scannerName = QStringLiteral("test:0");
        shell_ = std::make_unique<Shell>();
        prompts_ = std::make_unique<ScriptedPrompts>();
        settings_ = std::make_unique<Settings>(dir_->filePath("settings.ini"));
        form_ = std::make_unique<FormImageCommands>(*ws_, *shell_, *prompts_, *settings_);
        scanner_ = std::make_unique<ScannerCommands>(*ws_, *shell_, *prompts_, *form_);
    }

    void conditionsStepWithinLimits_data()
    {
        // `mode` is the pixType value: 0 black and white, 1 grey, 2 colour. Without `contrast` the
        // first value moves, which is the threshold in mode 0 and the brightness in the other two.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        // The threshold runs from 8 to 248 in steps of 12: 20 - 12 lands exactly on 8, and a step
        // beyond either limit changes nothing.
        QTest::newRow("threshold up at the top") << 0 << 248 << false << true << 248;
        QTest::newRow("threshold down to the bottom") << 0 << 20 << false << false << 8;
        QTest::newRow("threshold down at the bottom") << 0 << 8 << false << false << 8;
        // Brightness goes from -840 to 960 by 20 and contrast from -1000 to 700 by 100, so 940 and
        // 600 are each one step below the top.
        QTest::newRow("brightness up to the top") << 1 << 940 << false << true << 960;
        QTest::newRow("brightness up at the top") << 2 << 960 << false << true << 960;
        QTest::newRow("brightness down at the bottom") << 1 << -840 << false << false << -840;
        QTest::newRow("contrast up to the top") << 1 << 600 << true << true << 700;
        QTest::newRow("contrast up at the top") << 2 << 700 << true << true << 700;
        QTest::newRow("contrast down at the bottom") << 1 << -1000 << true << false << -1000;
    }
    void conditionsStepWithinLimits()
    {
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(bool, contrast);
        QFETCH(bool, up);
        QFETCH(int, expected);
        ScannerValues v;
        v.pixType = mode;
        // The field this row is about, as a pointer to member. Mind the names: grey uses bright
        // with contrast2, colour uses bright2 with contrast.
        int ScannerValues::*field = mode == 0 ? &ScannerValues::threshold
            : contrast ? (mode == 1 ? &ScannerValues::contrast2 : &ScannerValues::contrast)
                       : (mode == 1 ? &ScannerValues::bright : &ScannerValues::bright2);
        v.*field = start;
        const ScannerValues before = v;
        ScanConditions c(v);
        if (contrast)
            up ? c.contrastUp() : c.contrastDown();
        else
            up ? c.firstUp() : c.firstDown();
        QCOMPARE(c.values().*field, expected);
        // Only that value moved: grey and colour keep their own.
        ScannerValues after = c.values();
        // With the start value put back into the moved field, all five must equal `before`. A step
        // in grey that moved the colour brightness, say, would show in the bright2 line.
        after.*field = start;
        QCOMPARE(after.bright, before.bright);
        QCOMPARE(after.bright2, before.bright2);
        QCOMPARE(after.contrast, before.contrast);
        QCOMPARE(after.contrast2, before.contrast2);
        QCOMPARE(after.threshold, before.threshold);
    }

    void dialogShowsEachModesValues()
    {
        ScannerValues v;  // the defaults: grey, 60 / 0
        // Only the colour fields get unusual values, so a dialog that mixed up the modes would
        // show them under grey. Brightness is shown as (value - 60) / 20 and contrast as value /
        // 100: 200 gives 7 and -300 gives -3.
        v.bright2 = 200;
        v.contrast = -300;
        ScanConditionsDialog d(v, {});
        auto text = [&](const char *name) { return d.findChild<QLabel *>(name)->text(); };
        QCOMPARE(text("Label4"), QStringLiteral("ブライトネス"));
        QCOMPARE(text("Label6"), QStringLiteral("0"));
        QCOMPARE(text("Label7"), QStringLiteral("0"));
        d.chooseMode(ScanMode::Colour);
        QCOMPARE(text("Label6"), QStringLiteral("7"));
        QCOMPARE(text("Label7"), QStringLiteral("-3"));
        d.chooseMode(ScanMode::BlackWhite);
        QCOMPARE(text("Label4"), QStringLiteral("しきい値"));
        QCOMPARE(text("Label6"), QStringLiteral("0"));
        // isHidden() and not isVisible(): the dialog itself is never shown here, so isVisible()
        // would be false for every label.
        QVERIFY(d.findChild<QLabel *>("Label7")->isHidden());
        d.contrastUp();  // does nothing in black and white
        d.firstUp();
        QCOMPARE(text("Label6"), QStringLiteral("1"));
        d.chooseFine(true);
        QCOMPARE(d.values().pixType, 0);
        // The one firstUp() took the threshold from 128 to 140, shown as 1. On the same scale 134
        // is half a step, shown as 0.5.
        QCOMPARE(d.values().threshold, 140);
        QCOMPARE(d.values().contrast, -300);
        QVERIFY(d.values().extended);
        QCOMPARE(ShownNumber(ShownThreshold(134)), QStringLiteral("0.5"));
    }

    // A form scan, grey at 300 dpi: the page becomes the form image.
    void formScanBecomesTheFormImage()
    {
        SaneTestConfig config;
        ProgressWatch watch;
        QVERIFY(scanner_->acquireForm());
        // One progress window comes up for each attempt, so this count tells how often the scan
        // was tried.
        QCOMPARE(watch.shown, 1);
        const imaging::DecodedImage copy = imaging::LoadImageFile(form_->workCopyPath());
        // A4 at 300 dpi with part pixels dropped: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 =
        // 3507.9.
        QCOMPARE(copy.image.size(), QSize(2480, 3507));
        QCOMPARE(copy.dpiX, 300.0);
        QCOMPARE(ws_->formImage.path, form_->workCopyPath());
        QVERIFY(ws_->formImage.shown);
        QVERIFY(ws_->formImage.modified);
        QCOMPARE(shell_->pictures, 1);
        QVERIFY(shell_->formCommandsEnabled > 0);
        QVERIFY(prompts_->asked.isEmpty());

        // The work copy of a grey page is grey, 8 bits, and holds the page's
        // very pixels.
        QVERIFY(copy.type.grey);
        QCOMPARE(copy.type.bitsPerPixel, 8);
        // The test picture comes out the same on every scan, so a second one, handed to us instead
        // of the form, shows what the work copy has to hold.
        const AcquiredPage again = scanner_->acquire(ScanPurpose::Picture);
        QCOMPARE(again.page.picture.format(), QImage::Format_Grayscale8);
        QCOMPARE(copy.image.convertToFormat(QImage::Format_Grayscale8), again.page.picture);
    }

    // A picture scan before any form scan: the request comes from the
    // settings of the moment, and the page goes to the caller, not the form.
    void pictureScanUsesTheSettingsAndLeavesTheForm()
    {
        SaneTestConfig config({{"test-picture", "\"Color pattern\""}});
        const QByteArray before = existingForm();
        // Set after the commands were built: acquire() has to read the mode at the time of the
        // scan, and the RGB888 page below proves it.
        ws_->scanner.pixType = 2;
        const AcquiredPage got = scanner_->acquire(ScanPurpose::Picture);
        QCOMPARE(got.outcome, ScanOutcome::Scanned);
        QCOMPARE(got.page.picture.size(), QSize(2480, 3507));
        QCOMPARE(got.page.picture.format(), QImage::Format_RGB888);
        QCOMPARE(got.page.dpi, 300.0);
        QCOMPARE(digest(form_->workCopyPath()), before);
        QVERIFY(!ws_->formImage.modified);
        QCOMPARE(shell_->pictures, 0);

        // The picture command's scan hands over the same page.
        const std::optional<ScannedPage> page = scanner_->scanPicture();
        QVERIFY(page);
        QCOMPARE(page->picture.size(), QSize(2480, 3507));
        QCOMPARE(digest(form_->workCopyPath()), before);
        QCOMPARE(prompts_->beeps, 0);
    }

    void blackAndWhiteFollowsTheThreshold_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::newRow("8") << 8;
        QTest::newRow("128") << 128;
        QTest::newRow("248") << 248;
    }
    void blackAndWhiteFollowsTheThreshold()
    {
        QFETCH(int, threshold);
        SaneTestConfig config({{"test-picture", "\"Color pattern\""}});
        ws_->scanner.pixType = 1;
        const AcquiredPage raw = scanner_->acquire(ScanPurpose::Seal);  // grey, default tone: as scanned
        QCOMPARE(raw.outcome, ScanOutcome::Scanned);
        QSet<int> levels;
        for (int y = 0; y < raw.page.picture.height(); y += 17)
            for (int x = 0; x < raw.page.picture.width(); x += 3)
                levels.insert(raw.page.picture.constScanLine(y)[x]);
        QVERIFY(levels.size() > 4);  // a picture with greys on both sides of every threshold

        ws_->scanner.pixType = 0;
        ws_->scanner.threshold = threshold;
        const AcquiredPage bw = scanner_->acquire(ScanPurpose::Seal);
        QCOMPARE(bw.outcome, ScanOutcome::Scanned);
        QCOMPARE(bw.page.picture.format(), QImage::Format_Mono);
        QCOMPARE(bw.page.picture.size(), raw.page.picture.size());
        const QImage &g = raw.page.picture;
        // A pixel has index 1 when its grey level is strictly below the threshold: at 128, level
        // 127 gives 1 and level 128 gives 0. A plain if, with QFAIL for a wrong pixel, keeps some
        // 670,000 checks quick.
        for (int y = 0; y < g.height(); y += 13)
            for (int x = 0; x < g.width(); ++x)
                if ((bw.page.picture.pixelIndex(x, y) == 1) != (g.constScanLine(y)[x] < threshold))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }

    // Cancel in the progress window while the page is being read (a byte a
    // read, so it takes seconds): nothing
    // said, no second attempt, the work copy as it was; the windows kept
    // running meanwhile.
    void cancelLeavesTheFormAsItWas()
    {
        SaneTestConfig config({
                               {"read-limit", "true"}, {"read-limit-size", "1"}});
        const QByteArray before = existingForm();
        ProgressWatch watch;
        watch.cancelOnceReading = true;
        int ticks = 0;
        QTimer alive;
        // The timer ticks only while events are being handled, so the count shows that reading a
        // page doesn't freeze the windows.
        connect(&alive, &QTimer::timeout, [&] { ++ticks; });
        alive.start(5);
        QVERIFY(!scanner_->acquireForm());
        // One window: a cancelled scan is not tried again, unlike the device errors below.
        QCOMPARE(watch.shown, 1);
        QVERIFY(prompts_->asked.isEmpty());
        QCOMPARE(digest(form_->workCopyPath()), before);
        QVERIFY(!ws_->formImage.modified);
        QCOMPARE(shell_->pictures, 0);
        QVERIFY(ticks > 2);
    }

    // A device error, or a page that ends before its last byte: tried once
    // more, then one message; the work copy as it was.
    void deviceErrorIsTriedTwiceThenReported_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("jammed") << QByteArray("\"SANE_STATUS_JAMMED\"");
        QTest::newRow("early end") << QByteArray("\"SANE_STATUS_EOF\"");
    }
    void deviceErrorIsTriedTwiceThenReported()
    {
        QFETCH(QByteArray, code);
        SaneTestConfig config({{"read-status-code", code}});
        const QByteArray before = existingForm();
        ProgressWatch watch;
        QVERIFY(!scanner_->acquireForm());
        QCOMPARE(watch.shown, 2);
        QCOMPARE(prompts_->asked.size(), 1);
        QCOMPARE(prompts_->lastText(), kMsgScanFailed);
        QCOMPARE(prompts_->asked.last().title, kProgramTitle);
        QCOMPARE(prompts_->beeps, 1);
        QCOMPARE(digest(form_->workCopyPath()), before);
        QVERIFY(!ws_->formImage.modified);

        // A picture scan is tried once and leaves the telling to its caller.
        prompts_->asked.clear();
        watch.shown = 0;
        QCOMPARE(scanner_->acquire(ScanPurpose::Picture).outcome, ScanOutcome::Failed);
        QCOMPARE(watch.shown, 1);
        QVERIFY(prompts_->asked.isEmpty());
        // The picture command's scan beeps and goes back to the text tool.
        shell_->toolsReset = 0;
        QVERIFY(!scanner_->scanPicture());
        // The beep count was not reset: one from the form scan and one from scanPicture(). The
        // bare acquire() above added none.
        QCOMPARE(prompts_->beeps, 2);
        QCOMPARE(shell_->toolsReset, 1);
        QVERIFY(prompts_->asked.isEmpty());
    }

    void outOfMemoryIsReported()
    {
        SaneTestConfig config({{"read-status-code", "\"SANE_STATUS_NO_MEM\""}});
        ProgressWatch watch;
        QVERIFY(!scanner_->acquireForm());
        // Running out of memory is not tried again as a jam is, and it has a message of its own.
        QCOMPARE(watch.shown, 1);
        QCOMPARE(prompts_->asked.size(), 1);
        QCOMPARE(prompts_->lastText(), kMsgScanNoMemory);
    }

    // The scan command: the save question first, the form commands on
    // afterwards whether or not a page came.
    void scanCommandAsksFirstAndEnablesTheFormCommands()
    {
        SaneTestConfig config;
        const QByteArray before = existingForm();
        ws_->formImage.modified = true;
        // Cancel at the save question ends the command before its dialog. No whenModal() is
        // waiting here, so a dialog that did open would hold the case up.
        prompts_->answers << Prompts::Answer::Cancel;
        scanner_->scanForm();
        QCOMPARE(prompts_->asked.size(), 1);
        QCOMPARE(prompts_->asked[0].title, kTitleScan);
        QCOMPARE(shell_->formCommandsEnabled, 0);

        // No lets the command go on without saving. Command2 then leaves the dialog without a
        // scan, yet the form commands still come on.
        prompts_->answers << Prompts::Answer::No;
        whenModal([](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmScan2"));
            w->findChild<QPushButton *>("Command2")->click();
        });
        scanner_->scanForm();
        QCOMPARE(shell_->formCommandsEnabled, 1);
        QCOMPARE(digest(form_->workCopyPath()), before);

        // O K with colour and 高品位 chosen in the dialog: a 600-dpi colour form.
        prompts_->answers << Prompts::Answer::No;
        whenModal([](QWidget *w) {
            auto *d = static_cast<ScanConditionsDialog *>(w);
            d->chooseMode(ScanMode::Colour);
            d->chooseFine(true);
            w->findChild<QPushButton *>("Command1")->click();
        });
        scanner_->scanForm();
        // The choices made in the dialog are written back to the workspace, not just used for this
        // one scan.
        QCOMPARE(ws_->scanner.pixType, 2);
        QVERIFY(ws_->scanner.extended);
        // 210 / 25.4 * 600 = 4960.6, cut to 4960.
        QCOMPARE(imaging::ReadPictureHeader(form_->workCopyPath())->widthPx, 4960);
        QVERIFY(ws_->formImage.modified);
    }

    void sourceListOffersTheTestDevices()
    {
        SaneTestConfig config;
        ws_->scanner.scannerName = QStringLiteral("test:0");
        whenModal([](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>("Combo1");
            QCOMPARE(combo->count(), 2);
            QCOMPARE(combo->currentText(), QStringLiteral("test:0"));
            // The other device, so a command that merely kept the old name would fail below.
            combo->setCurrentIndex(1);
            w->findChild<QPushButton *>("Command1")->click();
        });
        scanner_->selectScanner();
        QCOMPARE(ws_->scanner.scannerName, QStringLiteral("test:1"));
        QVERIFY(prompts_->asked.isEmpty());
    }

    void sourceListWithoutBackendsSaysSo()
    {
        SaneTestConfig config({}, false);
        whenModal([](QWidget *w) {
            QCOMPARE(w->findChild<QComboBox *>("Combo1")->count(), 0);
            w->findChild<QPushButton *>("Command1")->click();
        });
        scanner_->selectScanner();
        QCOMPARE(prompts_->asked.size(), 1);
        QCOMPARE(prompts_->lastText(), kMsgNoScanner);
        // init() had set "test:0", so the command clears the old name when there is nothing to
        // choose from.
        QCOMPARE(ws_->scanner.scannerName, QString());
    }
};

QTEST_MAIN(TestScanner)
#include "test_scanner.moc"
