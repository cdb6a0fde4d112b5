// Calibration in the window: the sheet printed from the print commands,
// the by-hand dialog, the print dialog's profile readout, and the preview
// drawn through the profile the print uses.
#include "calibration_dialog.h"
#include "font_substitutions.h"
#include "null_hosts.h"
#include "preview_commands.h"
#include "preview_render.h"
#include "preview_view.h"
#include "print_commands.h"
#include "print_dialog.h"
#include "print_fixture.h"
#include "print_rig.h"
#include "print_job.h"
#include "printer_setup.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "sheet_readings.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace printfx;
using sheetfx::printer;

namespace {

// 1.2 mm right, 0.8 mm up, 0.4 % longer down the page, turned 0.15°.
AffineMap skewedPrinter() { return printer(1.2, -0.8, 1, 1.004, 0.15); }

// Gives a profile a fixed residual and time, so the print dialog's readout can be matched as
// literal text. Changing either value breaks the expected string in
// printDialogShowsTheSourcesProfile. Nine in the morning UTC falls on the same calendar day in
// zones from UTC-9 to UTC+14, so the date does not depend on where the test runs.
CalibrationProfile profileFor(const QString &name, const ProfileKey &key, const AffineMap &map)
{
    CalibrationProfile p;
    p.name = name;
    p.key = key;
    p.map = map;
    p.residualMm = 0.12;
    p.made = QDateTime(QDate(2026, 12, 30), QTime(9, 0), Qt::UTC);
    return p;
}

// Fills an empty store from the list, without first loading what the file holds, and writes it to
// the default path that init() clears. The result must be checked, or a failed save would look
// like a missing profile later on.
bool saveProfiles(const QVector<CalibrationProfile> &list)
{
    CalibrationProfiles store;
    for (const CalibrationProfile &p : list)
        store.put(p);
    return store.save(CalibrationProfiles::DefaultPath());
}

// Samples both maps on a 5 mm grid and returns the largest distance between their results. On 210
// x 297 mm paper that is 43 x 60 points, the last row at 295 mm. The difference of two affine maps
// is itself affine, so its length peaks at a corner of the paper, and the grid comes within 2 mm
// of it.
double farthestMm(const AffineMap &x, const AffineMap &y, QSizeF paperMm)
{
    double worst = 0;
    for (double px = 0; px <= paperMm.width(); px += 5)
        for (double py = 0; py <= paperMm.height(); py += 5) {
            const QPointF off = x.apply({px, py}) - y.apply({px, py});
            worst = std::max(worst, std::hypot(off.x(), off.y()));
        }
    return worst;
}

// Lets the preview commands run without a main window. The scroll maxima come back as a default
// QSize, which is the invalid -1 x -1 and not zero.
struct QuietPreviewHost : PreviewHost {
    void ShowEditingView(bool) override {}
    QSize EditScrollMaxima() const override { return {}; }
    bool IsMinimised() const override { return false; }
    void FocusMainWindow() override {}
    void RepaintCanvas() override {}
};

// Describes a source without a print queue, so the by-hand dialog can be tested where CUPS is
// absent. The paper argument changes the size alone: the key stays at paper 9, orientation 1, and
// a caller passing landscape paper must set the key's orientation itself.
SourceProfile handSource(QSizeF paperMm = {210, 297})
{
    SourceProfile s;
    s.key = {QStringLiteral("Office"), QStringLiteral("Acme LaserJet 9"), QStringLiteral("Upper"), 9, 1};
    s.trayText = QStringLiteral("上段");
    s.paperMm = paperMm;
    return s;
}

}  // namespace

class TestCalibrationWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Lives as long as the test object, so the profile file outlasts the separate test functions
    // and its folder is removed at the end.
    QTemporaryDir config_;

private slots:
    // The environment variable has to be set before a test asks for the default profile path, or
    // the tests would work on the user's own profiles.
    void initTestCase()
    {
        // Profiles go to this test's own config folder.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        InstallFontSubstitutions();
        // The limit is in megabytes. An A4 sheet at 600 dpi is about 4961 x 7016 pixels, some 139
        // million bytes at four bytes a pixel.
        QImageReader::setAllocationLimit(1024);
    }
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a profile saved by another. badReadingsSaveNothing relies on it when it checks that no file
    // exists. Removing a file that is not there fails harmlessly.
    void init() { QFile::remove(CalibrationProfiles::DefaultPath()); }

    // The sheet reaches the queue on the chosen tray, unscaled and as
    // drawn: neither the tray's profile nor the print shift moves it. A
    // queue that takes no jobs is said as for any print.
    void sheetPrintedOnTheQueue_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("refusal");
        // An empty refusal marks the row whose job must be taken; the test branches on it.
        QTest::newRow("taken") << QStringLiteral("PelorinTrays") << QString();
        QTest::newRow("refused") << QStringLiteral("PelorinRejecting")
                                 << QStringLiteral("印刷できませんでした。\nプリンタ「PelorinRejecting」はジョブを受け付けていません。");
    }
    void sheetPrintedOnTheQueue()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        QFETCH(QString, queue);
        QFETCH(QString, refusal);
        PrintRig rig(dir_.path(), QStringLiteral("sheet-") + queue);
        rig.setup.start();
        QVERIFY(rig.setup.choose(queue));
        // These settings and the profile saved below are there to be ignored or obeyed: the tray
        // must reach the job, while the three copies, the 1.5 mm shift and the profile must not.
        rig.ws.printer.settings.dmDefaultSource = QStringLiteral("Lower");
        rig.ws.printer.settings.dmCopies = 3;
        rig.ws.printShift.userXmm = 1.5;
        const QueueDescription *q = rig.setup.description();
        QVERIFY(q);
        // The key matches the chosen queue, make and model, tray, paper and orientation, so an
        // ordinary job would find this profile. Its offset alone, 1.2 and 0.8 mm, comes to about
        // 1.44 mm, well beyond the 0.1 mm allowed for the marks below.
        QVERIFY(saveProfiles({profileFor("lower", {queue, q->makeModel, "Lower", 9, 1}, skewedPrinter())}));

        const bool printed = rig.commands.printCalibrationSheet();
        if (!refusal.isEmpty()) {
            QVERIFY(!printed);
            QCOMPARE(rig.prompts.asked.size(), 1);
            // Compares the beginning of the message, so further text may follow the reason.
            QVERIFY2(rig.prompts.asked.first().text.startsWith(refusal), qPrintable(rig.prompts.asked.first().text));
            return;
        }
        QVERIFY(printed);
        QVERIFY(rig.prompts.asked.isEmpty());
        const std::optional<CapturedJob> job = capturedJob(rig.commands.lastJobId());
        QVERIFY(job);
        const QString options = job->lines.join(' ');
        QVERIFY2(options.contains("InputSlot=Lower") && options.contains("print-scaling=none"), qPrintable(options));
        // The captured lines follow the argument order of a CUPS backend: job, user, title,
        // copies, options. Index 3 is therefore the copy count, one sheet although the settings
        // ask for three. value() yields an empty string if the capture is short, which fails the
        // comparison without reading out of range.
        QCOMPARE(job->lines.value(3), QStringLiteral("1"));
        const QImage paper = rasterise(job->dataPath);
        QVERIFY(!paper.isNull());
        // The targets lie 15 mm in from the edges of A4: 210 - 15 = 195 and 297 - 15 = 282. Four
        // corners together show up a shift, a scaling or a turn.
        for (const QPointF &target : {QPointF(15, 15), QPointF(195, 15), QPointF(15, 282), QPointF(195, 282)}) {
            const Ink ink = markAt(paper, target.x(), target.y());
            QVERIFY(ink.found);
            QVERIFY2(std::hypot(ink.centreXMm - target.x(), ink.centreYMm - target.y()) < 0.1,
                     qPrintable(QStringLiteral("%1, %2: %3, %4").arg(target.x()).arg(target.y())
                                    .arg(ink.centreXMm).arg(ink.centreYMm)));
        }
        // Line breaks and runs of spaces in the extracted text become single spaces, so a part
        // that was wrapped or padded can still be found.
        const QString label = text(job->dataPath).simplified();
        // The sheet is expected to carry the tray's readable text, so that is looked up from the
        // keyword stored in the settings.
        const auto lower = std::find_if(q->trays.begin(), q->trays.end(),
                                        [](const QueueChoice &t) { return t.keyword == QLatin1String("Lower"); });
        QVERIFY(lower != q->trays.end());
        for (const QString &part : {queue, lower->text, QStringLiteral("A4"),
                                    QDate::currentDate().toString(Qt::ISODate)})
            QVERIFY2(label.contains(part), qPrintable(label));
    }

    // Readings typed into the dialog for a printer of known error give its
    // map back within 0.05 mm, saved under the source with the make and
    // model and the date; each reading's residual is shown.
    void handReadingsSaveTheProfile_data()
    {
        QTest::addColumn<AffineMap>("truth");
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("A4") << skewedPrinter() << QSizeF(210, 297);
        QTest::newRow("A4 landscape, turned back") << printer(-0.6, 1.1, 0.997, 1.002, -0.2) << QSizeF(297, 210);
    }
    void handReadingsSaveTheProfile()
    {
        QFETCH(AffineMap, truth);
        QFETCH(QSizeF, paper);
        ScriptedPrompts prompts;
        SourceProfile source = handSource(paper);
        // Orientation is part of the key, so it has to agree with the paper: 297 x 210 mm gives 2,
        // 210 x 297 mm gives 1.
        source.key.orientation = paper.width() > paper.height() ? 2 : 1;
        CalibrationDialog d(source, CalibrationProfiles::DefaultPath(), prompts);
        QCOMPARE(d.findChild<QTabWidget *>("tabPages")->count(), 1);
        const QVector<std::optional<double>> readings = sheetfx::readingsFor(truth, paper);
        // Readings and scales are paired by index, and the same index names the txtReading and
        // lblResidual widgets. A different count would put values in the wrong fields or
        // dereference a missing one.
        QCOMPARE(readings.size(), d.scales().size());
        // As a person types them: to a hundredth of a millimetre.
        for (int i = 0; i < readings.size(); ++i)
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtReading%1").arg(i)),
                             QString::number(*readings[i], 'f', 2));
        QTest::mouseClick(d.findChild<QPushButton *>("cmdSave"), Qt::LeftButton);

        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY2(prompts.asked.first().text.contains("保存しました"), qPrintable(prompts.asked.first().text));
        for (int i = 0; i < readings.size(); ++i) {
            bool number = false;
            const double r = d.findChild<QLabel *>(QStringLiteral("lblResidual%1").arg(i))->text().toDouble(&number);
            QVERIFY(number && r <= 0.05);
        }
        // A new store loaded from disk shows what was really written, independent of what the
        // dialog still holds in memory.
        CalibrationProfiles store;
        QCOMPARE(store.load(CalibrationProfiles::DefaultPath()).status, CalibrationProfiles::LoadStatus::Read);
        const ProfileLookup found = store.forJob(source.key);
        QVERIFY(found.profile);
        QCOMPARE(found.profile->key.makeModel, source.key.makeModel);
        QCOMPARE(found.profile->made.toLocalTime().date(), QDate::currentDate());
        QVERIFY(found.profile->residualMm <= 0.05);
        // Compares the maps over the whole paper, since small errors in scale or angle grow with
        // distance and would not show in the offsets alone.
        QVERIFY(farthestMm(found.profile->map, truth, paper) <= 0.05);
        QVERIFY(d.saved());
    }

    // A reading missing, a misread tick or an unreadable profile file: the
    // user is told and nothing is saved.
    void badReadingsSaveNothing_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << "missing" << "入っていない欄";
        QTest::newRow("misread") << "misread" << "読み取り値どうしが合いません";
        QTest::newRow("damaged file") << "damaged" << "読めません";
    }
    void badReadingsSaveNothing()
    {
        QFETCH(QString, problem);
        QFETCH(QString, said);
        const QString path = CalibrationProfiles::DefaultPath();
        QByteArray before;
        // The folder may not exist yet, and opening a QFile does not create it. The JSON is cut
        // off inside its array, so it cannot be parsed. Leaving the block closes the file, so the
        // bytes are written out before the dialog uses the path.
        if (problem == "damaged") {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            before = "{\"version\": 1, \"profiles\": [";
            f.write(before);
        }
        ScriptedPrompts prompts;
        CalibrationDialog d(handSource(), path, prompts);
        QVector<std::optional<double>> readings = sheetfx::readingsFor(skewedPrinter(), {210, 297});
        // Finds the first scale of kind DownBar, the one that gets the wrong reading. The loop has
        // no other end, so the dialog must offer at least one such scale.
        int misread = 0;
        while (d.scales()[misread].kind != HandScale::Kind::DownBar)
            ++misread;
        // An empty optional is skipped by the typing loop below, which leaves that field blank in
        // the dialog.
        if (problem == "missing")
            readings[2].reset();
        // One whole millimetre off, as when a reader counts one tick too many. The other readings
        // stay true, so no single map can fit them all.
        if (problem == "misread")
            *readings[misread] += 1;
        for (int i = 0; i < readings.size(); ++i)
            if (readings[i])
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtReading%1").arg(i)),
                                 QString::number(*readings[i], 'f', 2));
        QTest::mouseClick(d.findChild<QPushButton *>("cmdSave"), Qt::LeftButton);

        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY2(prompts.asked.first().text.contains(said), qPrintable(prompts.asked.first().text));
        QVERIFY(!d.saved());
        // A file that could not be read must keep its bytes exactly, as it may hold profiles that
        // can still be rescued. In the other cases init() has removed the file, so its mere
        // existence would mean that something was saved.
        if (problem == "damaged") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        } else {
            QVERIFY(!QFile::exists(path));
        }
        // The fit may spread part of the error over other readings, but the misread one must still
        // show more than the permitted residual, so the user can see which field to check.
        if (problem == "misread") {
            const QLabel *worst = d.findChild<QLabel *>(QStringLiteral("lblResidual%1").arg(misread));
            QVERIFY(worst->text().toDouble() > kMaxResidualMm);
        }
    }

    // The print dialog names the profile of the source the job would use,
    // and follows the tray, the orientation and the printer.
    void printDialogShowsTheSourcesProfile()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("readout"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinTrays")));
        const QueueDescription *q = rig.setup.description();
        QVERIFY(q);
        // Both profiles belong to this queue, paper and orientation. The second differs in make
        // and model, as after a printer was replaced under the same queue name, and must be
        // reported but not used.
        QVERIFY(saveProfiles({profileFor("upper", {q->name, q->makeModel, "Upper", 9, 1}, skewedPrinter()),
                              profileFor("old lower", {q->name, "Another Printer 1", "Lower", 9, 1}, skewedPrinter())}));
        // A reference to the live settings, so the assignments below are what the dialog reads at
        // its next prepare().
        PrinterSettings &ps = rig.ws.printer.settings;
        ps.dmDefaultSource = QStringLiteral("Upper");
        ps.dmPaperSize = 9;
        ps.dmOrientation = 1;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        const QLabel *readout = d.findChild<QLabel *>("lblProfile");
        // Runs prepare() before reading the label, because changing the settings directly does not
        // go through the dialog's own controls.
        const auto shows = [&](const QString &what) {
            d.prepare();
            return readout->text().contains(what);
        };
        QVERIFY2(shows("「upper」（2026-12-30、残差 最大 0.12 mm）"), qPrintable(readout->text()));
        ps.dmDefaultSource = QStringLiteral("Lower");
        QVERIFY2(shows("「old lower」は別のプリンタ（Another Printer 1）で測ったため使いません"), qPrintable(readout->text()));
        // Back to the tray that has a profile, but in landscape: the profile was made for
        // orientation 1, so the readout must say that there is no correction.
        ps.dmDefaultSource = QStringLiteral("Upper");
        ps.dmOrientation = 2;
        QVERIFY2(shows("補正なし"), qPrintable(readout->text()));
        ps.dmOrientation = 1;
        QVERIFY(shows("upper"));

        // The calibration button is given the source shown; a profile made
        // there is shown at once.
        std::optional<ProfileKey> asked;
        // Stands in for the calibration window by saving a profile under the key it is handed. A
        // QVERIFY that fails in here leaves the lambda alone, so the test goes on to the checks
        // after the click.
        d.onCalibrate = [&](const SourceProfile &source) {
            asked = source.key;
            QVERIFY(saveProfiles({profileFor("new upper", source.key, AffineMap{})}));
        };
        QTest::mouseClick(d.findChild<QPushButton *>("cmdCalibrate"), Qt::LeftButton);
        QVERIFY(asked && asked->tray == "Upper" && asked->makeModel == q->makeModel && asked->orientation == 1);
        // Read without calling shows(), so the dialog itself must have refreshed the label once
        // the handler returned.
        QVERIFY2(readout->text().contains("new upper"), qPrintable(readout->text()));

        d.choosePrinter(QStringLiteral("PelorinPDF"));
        QVERIFY2(readout->text().contains("補正なし"), qPrintable(readout->text()));
    }

    // The print dialog's calibration button opens the calibration for the
    // source it shows, and the sheet printed from there goes to that queue.
    void calibrateFromThePrintDialog()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("calibrate"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinTrays")));
        rig.ws.printer.settings.dmDefaultSource = QStringLiteral("Upper");
        PrintDialog &d = rig.commands.dialog();
        d.prepare();
        QString sourceShown;
        bool dialogSeen = false;
        // The click below blocks in the modal dialog's own event loop, so this callback has to be
        // queued first and runs inside that loop. It records what it sees and leaves the checks
        // for later: a failing QVERIFY here would return before reject(), and the click would not
        // come back.
        QTimer::singleShot(0, [&] {
            auto *c = qobject_cast<CalibrationDialog *>(QApplication::activeModalWidget());
            dialogSeen = c != nullptr;
            if (!c)
                return;
            sourceShown = c->findChild<QLabel *>("lblSource")->text();
            QTest::mouseClick(c->findChild<QPushButton *>("cmdPrintSheet"), Qt::LeftButton);
            c->reject();
        });
        QTest::mouseClick(d.findChild<QPushButton *>("cmdCalibrate"), Qt::LeftButton);
        QVERIFY(dialogSeen);
        QVERIFY2(sourceShown.contains("PelorinTrays") && sourceShown.contains("A4"), qPrintable(sourceShown));
        QVERIFY(rig.commands.lastJobId() > 0);
        const std::optional<CapturedJob> job = capturedJob(rig.commands.lastJobId());
        QVERIFY(job);
        QVERIFY(job->lines.join(' ').contains("InputSlot=Upper"));
    }

    // Entering the preview draws the page through the profile of the
    // current printer's tray, paper and orientation, and through no other.
    void previewTakesTheSourcesProfile()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("preview"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinTrays")));
        rig.setup.RefreshPrinterMetrics();
        const QueueDescription *q = rig.setup.description();
        QVERIFY(q);
        QVERIFY(saveProfiles({profileFor("upper", {q->name, q->makeModel, "Upper", 9, 1}, skewedPrinter())}));
        // An inch-wide mark near the middle of the page. In an 800 x 1000 view a millimetre is at
        // most about 3.4 pixels, so the profile's 1.2 mm offset moves it by some four pixels,
        // enough to tell the two renderings apart.
        addMark(rig.ws.doc, 5950, 8400, 1440);
        QuietPreviewHost host;
        PreviewView view(rig.ws.scale, nullptr);
        view.resize(800, 1000);
        PreviewCommands preview(rig.ws, rig.shell, host, view, rig.commands);

        // The profile is looked up on entering, so the tray is changed first and the preview is
        // left before the next round. Lower has no profile and must be drawn without a map, which
        // also shows that the one used for Upper is not carried over.
        for (const QString &tray : {QStringLiteral("Upper"), QStringLiteral("Lower")}) {
            rig.ws.printer.settings.dmDefaultSource = tray;
            preview.enter();
            const QImage shown = view.picture()->picture();
            QVERIFY(!shown.isNull());
            const std::optional<AffineMap> map =
                tray == QLatin1String("Upper") ? std::optional<AffineMap>(skewedPrinter()) : std::nullopt;
            // Exact equality is possible because the expected picture is rendered from the same
            // workspace at the very size shown.
            QCOMPARE(shown, PreviewPainter().render(rig.ws, shown.size(), map));
            preview.leave();
        }
    }

    // The preview draws an item where the print puts it on the paper, the
    // same profile applied once in both; without a profile, unchanged.
    void previewMatchesThePrint_data()
    {
        QTest::addColumn<bool>("withProfile");
        QTest::newRow("profile") << true;
        QTest::newRow("none") << false;
    }
    void previewMatchesThePrint()
    {
        QFETCH(bool, withProfile);
        Workspace ws;
        // Zero offsets and a printable area as large as the A4 sheet keep margins out of the
        // comparison.
        ws.printer.metrics = PrinterMetrics{0, 0, units::kA4ShortTw, units::kA4LongTw, units::kA4ShortTw, units::kA4LongTw};
        const QVector<QPoint> marks = {{1000, 1000}, {10900, 1000}, {5950, 8400}, {1000, 15800}, {10900, 15800}};
        for (const QPoint &m : marks)
            addMark(ws.doc, m.x(), m.y());
        const std::optional<AffineMap> map = withProfile ? std::optional<AffineMap>(skewedPrinter()) : std::nullopt;

        // The map is set by hand on the page and passed to the painter below, so both paths get
        // the same one without a stored profile.
        PrintPage page = PrintPageFor(ws, nullptr);
        page.printerMap = map;
        // The flag in the name keeps the two rows' files apart.
        const QString pdf = dir_.filePath(QStringLiteral("preview-%1.pdf").arg(withProfile));
        QVERIFY(WritePrintPdf(ws.doc, page, pdf).ok());
        const QImage printed = rasterise(pdf);
        QVERIFY(!printed.isNull());

        // The preview at 300 dpi.
        PreviewPainter painter;
        const QImage preview = painter.render(ws, QSize(2480, 3508), map);
        // A4 at 300 dpi is 2480 x 3508 pixels, which makes a pixel about 0.085 mm, a little less
        // than the 0.1 mm tolerance.
        const double previewMmPerPx = 210.0 / 2480;
        for (const QPoint &m : marks) {
            // Gives the mark's place in millimetres after the print transform. A twip is 1/1440
            // inch, so 1000 twips are 17.64 mm before the map is applied. Both measurements search
            // around this point, the preview's within 4 mm to either side.
            const QPointF expected = PrintTransformTw(map).map(QPointF(m)) * (25.4 / 1440);
            const Ink onPaper = markAt(printed, expected.x(), expected.y());
            const Ink shown = MeasureInk(preview, previewMmPerPx, QRectF(expected - QPointF(4, 4), QSizeF(8, 8)));
            QVERIFY(onPaper.found && shown.found);
            QVERIFY2(std::hypot(onPaper.centreXMm - shown.centreXMm, onPaper.centreYMm - shown.centreYMm) < 0.1,
                     qPrintable(QStringLiteral("%1, %2: paper %3, %4, preview %5, %6").arg(m.x()).arg(m.y())
                                    .arg(onPaper.centreXMm).arg(onPaper.centreYMm).arg(shown.centreXMm).arg(shown.centreYMm)));
            // Drawn through the inverse: the printer's error carries it home.
            const QPointF home = skewedPrinter().apply({shown.centreXMm, shown.centreYMm});
            const QPointF placed = QPointF(m) * (25.4 / 1440);
            // With a profile, the measured place is sent through the printer's error and must come
            // back to where the item was laid out. Without one there is no error to simulate, so
            // the measured place is compared directly. This catches a map applied twice or the
            // wrong way round, which the comparison of paper and preview alone would miss.
            const QPointF lands = withProfile ? home : QPointF(shown.centreXMm, shown.centreYMm);
            QVERIFY(std::hypot(lands.x() - placed.x(), lands.y() - placed.y()) < 0.1);
        }
    }
};

// Creates the application object the widgets need before running the slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCalibrationWindow)
#include "test_calibration_window.moc"
