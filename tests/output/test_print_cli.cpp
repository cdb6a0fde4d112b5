// The real program printing from the command line, with no display: the
// page it writes matches the one the print dialog's path writes, and every
// failure ends non-zero with one line on standard error.
#include "../formimage/marked_pdf.h"
#include "font_substitutions.h"
#include "overlay_file.h"
#include "print_fixture.h"
#include "run_pelorin.h"
#include "print_job.h"
#include "settings.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace printfx;

namespace {

// All on JIS B5 as well as on A4.
const QVector<QPoint> kMarks = {{1000, 1000}, {9500, 1500}, {6000, 8000}, {1500, 13500}, {9000, 14000}};

// Builds the one layout the command-line runs print: the five marks, which give samePage places to
// measure, and a text box for the text check. initTestCase writes it to disk once, so a change
// here reaches every test that prints layout_.
Document sampleLayout()
{
    Document doc;
    for (const QPoint &m : kMarks)
        addMark(doc, m.x(), m.y());
    TextBox box;
    box.caption = QStringLiteral("宛名\r\nABC");
    box.fontName = QStringLiteral("ＭＳ 明朝");
    box.fontSize = 12;
    // In twips, 1440 to the inch: 3000 is about 52.9 mm and 4000 about 70.6 mm. That puts the top
    // of the box between the marks at 1500 and 8000 twips down.
    box.leftTw = 3000;
    box.topTw = 4000;
    doc.textBoxes = {box};
    return doc;
}

// Each mark of `a` lies within 0.05 mm of the same mark on `b`, and both
// where the marks belong, moved by offsetTw.
void samePage(const QImage &a, const QImage &b, QPoint offsetTw = {})
{
    // The check macros return from this function only. A failure marks the running test as failed,
    // but the calling slot carries on with its next statement.
    QVERIFY(!a.isNull() && !b.isNull());
    QCOMPARE(a.size(), b.size());
    for (const QPoint &m : kMarks) {
        // The expected place is worked out from the layout itself, with the offset added in twips
        // before the change to millimetres.
        const double x = mmOfTw(m.x() + offsetTw.x()), y = mmOfTw(m.y() + offsetTw.y());
        const Ink ia = markAt(a, x, y), ib = markAt(b, x, y);
        QVERIFY(ia.found && ib.found);
        QVERIFY2(std::abs(ia.centreXMm - ib.centreXMm) <= 0.05 && std::abs(ia.centreYMm - ib.centreYMm) <= 0.05,
                 qPrintable(QStringLiteral("%1, %2 against %3, %4").arg(ia.centreXMm).arg(ia.centreYMm)
                                .arg(ib.centreXMm).arg(ib.centreYMm)));
        // Comparing the two pages is not enough: if both were shifted wrongly by the same amount
        // they would still agree. This ties each of them to the layout's own coordinates.
        QVERIFY2(std::abs(ia.centreXMm - x) <= 0.05 && std::abs(ia.centreYMm - y) <= 0.05,
                 qPrintable(QStringLiteral("%1, %2 for %3, %4").arg(ia.centreXMm).arg(ia.centreYMm).arg(x).arg(y)));
    }
}

}  // namespace

// Each slot starts the built program as a separate process and judges it by exit status, output
// streams and the page produced. Qt Test runs the slots in the order they are declared, and all of
// them share one temporary folder and one settings file. A shift stored by one test therefore
// stays in force for later ones, so a test that measures positions has to store its own shift or
// pass --shift.
class TestPrintCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString layout_;
    // Handed to every run as its configuration folder; the home folder used by the tests without
    // XDG_RUNTIME_DIR lies inside it too.
    QString config_;

    // The user's settings file as the program finds it under XDG_CONFIG_HOME.
    Settings userSettings() const { return Settings(config_ + QStringLiteral("/Pelorin/Pelorin.ini")); }

private slots:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them. It leaves
    // behind the files the rows refer to by name: sample.sht, two.pdf, a:b.pdf and garbage.pdf.
    void initTestCase()
    {
        InstallFontSubstitutions();
        // The limit is in megabytes and holds for this process only; the program under test runs
        // in its own process and is not affected.
        QImageReader::setAllocationLimit(1024);
        layout_ = dir_.filePath(QStringLiteral("sample.sht"));
        QVERIFY(overlay::WriteOverlayFile(layout_, sampleLayout()).ok());
        config_ = dir_.filePath(QStringLiteral("config"));
        QVERIFY(markedpdf::Write(dir_.filePath(QStringLiteral("two.pdf"))));
        // Same content under a name with a colon in it, for the rows that check how a ":page"
        // suffix is told apart from the file name.
        QVERIFY(QFile::copy(dir_.filePath(QStringLiteral("two.pdf")), dir_.filePath(QStringLiteral("a:b.pdf"))));
        QFile garbage(dir_.filePath(QStringLiteral("garbage.pdf")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Starts like a PDF but has no objects, cross-reference table or trailer after the first
        // line, so it can only fail once something tries to load it. The file is closed when the
        // slot ends, before any test uses it.
        garbage.write("%PDF-1.4\n" + QByteArray(4000, '\x9c'));
    }

    // --pdf gives the page the dialog's path gives for the same settings,
    // with the shift the user set in the dialog unless --shift says otherwise.
    void pdfMatchesTheDialogsPage()
    {
        {
            // The inner block ends this object's life before the program is started, so the test
            // holds no Settings object on the file while the program reads it.
            Settings s = userSettings();
            s.setStartup(QStringLiteral("UserX"), QStringLiteral("1.5"));
            s.setStartup(QStringLiteral("UserY"), QStringLiteral("-1"));
        }
        const QString cli = dir_.filePath(QStringLiteral("cli.pdf"));
        // No --shift here, so the stored 1.5 and -1 have to come through from the settings file.
        const Ran r = pelorin({"--pdf", cli, layout_}, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));

        Workspace ws;
        QVERIFY(overlay::ReadOverlayFile(layout_, ws.doc).status == overlay::ReadStatus::Read);
        // The same shift as stored above, but set directly on the workspace: this side of the
        // comparison does not read the settings file.
        ws.printShift = {1.5, -1};
        const QString dialog = dir_.filePath(QStringLiteral("dialog.pdf"));
        // No queue is involved in a PDF file, hence the null; printReachesTheQueue passes a real
        // queue description at this place.
        QVERIFY(WritePrintPdf(ws.doc, PrintPageFor(ws, nullptr), dialog).ok());
        const QImage cliPage = rasterise(cli);
        // The shift in twips: 1.5 mm / 25.4 * 1440 = 85.04 and -1 mm gives -56.69, rounded to 85
        // and -57. The rounding costs less than 0.01 mm, well inside samePage's 0.05 mm.
        samePage(cliPage, rasterise(dialog), {85, -57});
        // samePage looks only at the marks, so the caption needs a check of its own.
        QVERIFY(text(cli).contains(QStringLiteral("宛名")));
        // Named after the layout, as a print from the window is.
        QVERIFY(run(QStringLiteral("pdfinfo"), {cli}).contains(QRegularExpression("Title: +sample\n")));

        const QString unshifted = dir_.filePath(QStringLiteral("unshifted.pdf"));
        // The settings file still holds 1.5 and -1 at this point, so marks at their unshifted
        // places prove that the option wins over the stored values.
        QCOMPARE(pelorin({"--pdf", unshifted, "--shift", "0,0", layout_}, config_).status, 0);
        ws.printShift = {0, 0};
        // Writes over the shifted dialog.pdf. Both comparisons below use this unshifted page, so
        // the shifted one has to be compared before this line.
        QVERIFY(WritePrintPdf(ws.doc, PrintPageFor(ws, nullptr), dialog).ok());
        samePage(rasterise(unshifted), rasterise(dialog));
        // The options may come before --pdf as well.
        const QString before = dir_.filePath(QStringLiteral("options-before.pdf"));
        const Ran first = pelorin({"--shift", "0,0", "--pdf", before, layout_}, config_);
        QVERIFY2(first.status == 0, qPrintable(first.err));
        samePage(rasterise(before), rasterise(dialog));
    }

    // The page box is the paper's exact size, not Qt's whole points; the
    // drawing keeps its top-left corner (checked against the dialog's page
    // in pdfMatchesTheDialogsPage).
    void pdfPageIsTheExactPaper_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        // Always the upright size, in landscape rows too; the test swaps width and height itself.
        QTest::addColumn<QSizeF>("mm");
        for (bool landscape : {false, true}) {
            // Becomes part of the row name, giving "A4" and "A4 landscape", so the two turns of a
            // paper can be told apart in a report and run singly.
            const char *turn = landscape ? " landscape" : "";
            QTest::addRow("A4%s", turn) << "9" << landscape << QSizeF(210, 297);
            QTest::addRow("JIS B5%s", turn) << "13" << landscape << QSizeF(182, 257);
            QTest::addRow("postcard%s", turn) << "43" << landscape << QSizeF(100, 148);
        }
        // Japanese sizes by their standard names and as written in Japanese.
        QTest::newRow("jpn_hagaki_100x148mm") << "jpn_hagaki_100x148mm" << false << QSizeF(100, 148);
        QTest::newRow("往復はがき") << "往復はがき" << false << QSizeF(148, 200);
        QTest::newRow("jpn_chou3_120x235mm") << "jpn_chou3_120x235mm" << false << QSizeF(120, 235);
        QTest::newRow("角形2号") << "角形2号" << false << QSizeF(240, 332);
        QTest::newRow("jpn_you4_105x235mm") << "jpn_you4_105x235mm" << false << QSizeF(105, 235);
    }
    void pdfPageIsTheExactPaper()
    {
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, mm);
        const QString out = dir_.filePath(QStringLiteral("exact.pdf"));
        QStringList args{"--pdf", out, "--paper", paper};
        if (landscape)
            args << "--landscape";
        // The layout goes last, after --landscape where the row asks for it.
        const Ran r = pelorin(args << layout_, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Searches the raw bytes of the file, so it relies on the page's dictionary being written
        // uncompressed. The first box found is the one measured.
        const QRegularExpression box(QStringLiteral(R"(/MediaBox \[([-0-9. ]+)\])"));
        // Latin-1 turns each byte into exactly one character, so the binary streams in the file
        // cannot upset the decoding.
        const QRegularExpressionMatch m = box.match(QString::fromLatin1(f.readAll()));
        QVERIFY(m.hasMatch());
        // simplified() folds runs of spaces into one and trims the ends; without it the split
        // could yield empty entries and the count of four would fail.
        const QStringList n = m.captured(1).simplified().split(' ');
        QCOMPARE(n.size(), 4);
        // Corner minus corner, so a box that does not start at 0,0 is still measured correctly.
        const QSizeF got(n[2].toDouble() - n[0].toDouble(), n[3].toDouble() - n[1].toDouble());
        // A4 is 210 * 72 / 25.4 = 595.276 pt wide. A page rounded to 595 pt would be 0.276 pt off
        // and fail the 0.01 pt limit below.
        const QSizeF pt = (landscape ? mm.transposed() : mm) * 72 / 25.4;
        QVERIFY2(qAbs(got.width() - pt.width()) < 0.01 && qAbs(got.height() - pt.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2 pt, not %3 x %4").arg(got.width()).arg(got.height())
                                .arg(pt.width()).arg(pt.height())));
    }

    // A named size goes to a queue as the queue's own paper, and a queue
    // without it says so before anything is sent.
    void japaneseSizeOnAQueue()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        const Ran sent = pelorin({"--print", "PelorinTrays", "--paper", "jpn_hagaki_100x148mm", layout_}, config_);
        QVERIFY2(sent.status == 0, qPrintable(sent.err));
        // The program answers "job N on QUEUE", so the second word is the job's number. Were it
        // missing or not a number, toInt() would give 0.
        const std::optional<CapturedJob> job = capturedJob(sent.out.split(' ').value(1).toInt());
        QVERIFY(job);
        // The standard name on the command line has to arrive as Postcard, the queue's own word
        // for that paper.
        QVERIFY2(job->lines.value(4).contains("media=Postcard"), qPrintable(job->lines.value(4)));
        // This time the size is given in Japanese, to a queue without it: status 1, and exactly
        // one line that names the queue.
        const Ran refused = pelorin({"--print", "PelorinPDF", "--paper", "はがき", layout_}, config_);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.startsWith("pelorin: queue PelorinPDF has no ") && refused.err.count('\n') == 1,
                 qPrintable(refused.err));
    }

    // Under a Japanese locale the system words its errors in Japanese
    // ("接続を拒否されました"); the command line's line stays English.
    void systemWordsInEnglish()
    {
        // The locale is compiled into the test's own folder, so the machine needs no Japanese
        // locale installed and nothing outside the folder is changed.
        const QString locales = dir_.filePath(QStringLiteral("locales"));
        QDir().mkpath(locales);
        QProcess make;
        make.start(QStringLiteral("localedef"),
                   {"-i", "ja_JP", "-f", "UTF-8", locales + QStringLiteral("/ja_JP.UTF-8")});
        // Also true when localedef is not installed at all: a process that never started cannot be
        // waited for. The test is then skipped, not failed.
        if (!make.waitForFinished(120000) || make.exitCode() != 0)
            QSKIP("no Japanese locale can be made here (localedef, ja_JP source)");
        // Started directly instead of through pelorin(), because this run needs its own locale
        // variables.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks LC_MESSAGES, which outranks LANG. If either stayed set from the caller's
        // environment, the ja_JP in LANG would not decide the language of messages and the test
        // would prove nothing.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LOCPATH"), locales);
        env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
        env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));  // nothing listens there
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // the program makes its own
        env.insert(QStringLiteral("HOME"), config_ + QStringLiteral("/home"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), {"--print", "PelorinPDF", layout_});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 5);
        // Compared whole, so a reason in Japanese, a second line or a missing newline all fail.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("pelorin: cannot reach the print server at 127.0.0.1:1 (Connection refused)\n"));
    }

    // Started without XDG_RUNTIME_DIR (cron, ssh), a run that succeeds says
    // nothing on standard error: the program makes its own runtime folder.
    void quietWithoutRuntimeFolder()
    {
        const QString home = config_ + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));
        // The empty argument leaves the server at the tests' own; the final false starts the
        // program without XDG_RUNTIME_DIR.
        const Ran pdf = pelorin({"--pdf", dir_.filePath(QStringLiteral("quiet.pdf")), layout_}, config_, {}, false);
        QCOMPARE(pdf.status, 0);
        QCOMPARE(pdf.err, QString());
        const QFileInfo runtime(home + QStringLiteral("/.cache/pelorin/runtime"));
        QVERIFY(runtime.isDir());
        // None of the three bits may be set: other users may neither list the folder nor write to
        // it, and the group may not list it.
        QCOMPARE(runtime.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
        // A return, not a skip: the PDF half above has already been checked and should count as
        // passed on a machine without CUPS.
        if (!haveCups())
            return;
        const Ran print = pelorin({"--print", "PelorinPDF", layout_}, config_, {}, false);
        QCOMPARE(print.status, 0);
        QCOMPARE(print.err, QString());
    }

    // Paper, orientation, copies and the queue's stored tray reach the queue.
    void printReachesTheQueue()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        {
            // Stores the same shift as pdfMatchesTheDialogsPage, so this test also works when it
            // is run alone.
            Settings s = userSettings();
            s.setStartup(QStringLiteral("UserX"), QStringLiteral("1.5"));
            s.setStartup(QStringLiteral("UserY"), QStringLiteral("-1"));
            PrinterSettings ps;
            // The command line below says nothing about a tray. Lower can only reach the job
            // through the settings stored for this queue.
            ps.dmDefaultSource = QStringLiteral("Lower");
            StorePrinterSettings(s, QStringLiteral("PelorinTrays"), ps);
        }
        const Ran r = pelorin({"--print", "PelorinTrays", "--copies", "3", "--paper", "13", layout_}, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList said = r.out.split(' ');
        // "job 12 on PelorinTrays" plus newline splits into four parts; the newline stays on the
        // last one, which is why it is part of the comparison.
        QVERIFY2(said.size() == 4 && said.at(0) == QLatin1String("job") && said.at(3) == QLatin1String("PelorinTrays\n"),
                 qPrintable(r.out));
        const std::optional<CapturedJob> job = capturedJob(said.at(1).toInt());
        QVERIFY(job);
        // Title, copies and options stand at 2, 3 and 4, the order in which CUPS passes them to
        // its filters and backends. value() gives an empty string if a line is missing, so a short
        // capture fails the comparison instead of crashing.
        QCOMPARE(job->lines.value(2), QStringLiteral("sample"));  // the job is named after the layout
        QCOMPARE(job->lines.value(3), QStringLiteral("3"));
        const QString options = job->lines.value(4);
        QVERIFY2(options.contains("InputSlot=Lower") && options.contains("media=JISB5"), qPrintable(options));

        // The page the queue got is the dialog's page on that queue's B5,
        // shifted as the user set it for the dialog.
        Workspace ws;
        QVERIFY(overlay::ReadOverlayFile(layout_, ws.doc).status == overlay::ReadStatus::Read);
        // The counterpart of --paper 13 in the run above.
        ws.printer.settings.dmPaperSize = 13;
        ws.printShift = {1.5, -1};
        const std::optional<QueueDescription> queue = DescribeQueue(QStringLiteral("PelorinTrays"));
        // Must stay ahead of the call below, which dereferences the optional.
        QVERIFY(queue);
        const QString dialog = dir_.filePath(QStringLiteral("dialog-b5.pdf"));
        QVERIFY(WritePrintPdf(ws.doc, PrintPageFor(ws, &*queue), dialog).ok());
        // Measures the data captured at the queue, not a file the program was asked to write, so
        // anything that moved the page on the way there would show.
        samePage(rasterise(job->dataPath), rasterise(dialog), {85, -57});
    }

    // A page of a PDF file is the form: its marks land where they are on
    // the PDF's paper, and no other page's do.
    void pdfPageAsTheForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("page");
        // The column is joined to the folder as plain text, so a ":2" suffix passes through to the
        // program unchanged.
        QTest::newRow("page 2") << "two.pdf:2" << 2;
        QTest::newRow("no page: page 1") << "two.pdf" << 1;
        // Two colons, and only the last one introduces a page. In the row below, the single colon
        // is followed by "b.pdf" and has to be kept as part of the name.
        QTest::newRow("':' in the name, page 2") << "a:b.pdf:2" << 2;
        QTest::newRow("':' in the name, no page") << "a:b.pdf" << 1;
    }

    void pdfPageAsTheForm()
    {
        QFETCH(QString, form);
        QFETCH(int, page);
        const QString out = dir_.filePath(QStringLiteral("form-page.pdf"));
        // Without --shift 0,0 the shift stored by an earlier test would move the page, and the
        // marks would miss the places looked up below by far more than the tolerance.
        const Ran r = pelorin({"--pdf", out, "--with-form", "--shift", "0,0", "--form", dir_.filePath(form), layout_},
                              config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QImage printed = rasterise(out);
        QVERIFY(!printed.isNull());
        // The second page carries a red mark besides its ordinary ones; it has to be present for
        // page 2 and absent for page 1 like the others.
        const QVector<QPointF> page2 = markedpdf::kPage2Mm + QVector<QPointF>{markedpdf::kPage2RedMm};
        for (const QPointF &m : page == 2 ? page2 : markedpdf::kPage1Mm) {
            const Ink ink = markAt(printed, m.x(), m.y());
            QVERIFY2(ink.found && std::abs(ink.centreXMm - m.x()) <= 0.2 && std::abs(ink.centreYMm - m.y()) <= 0.2,
                     qPrintable(QStringLiteral("mark of %1, %2 mm at %3, %4 mm")
                                    .arg(m.x()).arg(m.y()).arg(ink.centreXMm).arg(ink.centreYMm)));
        }
        // Proves that the wrong page was not printed as well. The layout's own marks and caption
        // are on this sheet too, so the PDF's marks have to be kept clear of them.
        for (const QPointF &m : page == 2 ? markedpdf::kPage1Mm : page2)
            QVERIFY(!markAt(printed, m.x(), m.y()).found);
    }

    // What became of the job, in one line: on standard output when the
    // queue took it, with status 3 when it waits there; on standard error,
    // each with its own status, when nothing was sent.
    void queueStatesSaidInOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("server");   // empty: the tests' own
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");      // a pattern
        // The exact text, without the "pelorin: " in front and the newline behind, which the test
        // adds. Unlike the column before it, this is not a pattern.
        QTest::addColumn<QString>("err");
        QTest::newRow("ready") << QStringList{"--print", "PelorinTrays", "LAYOUT"} << "" << 0
                               << "job \\d+ on PelorinTrays" << "";
        // Brackets in this column are escaped because it is matched as a regular expression; those
        // in the error column are plain.
        QTest::newRow("stopped") << QStringList{"--print", "PelorinStopped", "LAYOUT"} << "" << 3
                                 << "job \\d+ is waiting: queue PelorinStopped is stopped \\(paused: Out of paper\\)"
                                 << "";
        QTest::newRow("holding new jobs") << QStringList{"--print", "PelorinWaiting", "LAYOUT"} << "" << 3
                                          << "job \\d+ is waiting: queue PelorinWaiting is holding new jobs" << "";
        QTest::newRow("rejecting") << QStringList{"--print", "PelorinRejecting", "LAYOUT"} << "" << 4 << ""
                                   << "queue PelorinRejecting is not accepting jobs (Spool full); nothing was sent";
        QTest::newRow("no such queue") << QStringList{"--print", "NoSuchQueue", "LAYOUT"} << "" << 1 << ""
                                       << "no printer queue named NoSuchQueue";
        // UNUSED stands in both the server and the expected message, since the address is only
        // known when the row runs.
        QTest::newRow("nothing listens") << QStringList{"--print", "PelorinTrays", "LAYOUT"} << "UNUSED" << 5 << ""
                                         << "cannot reach the print server at UNUSED (Connection refused)";
        // A server given as a path is a local socket, so the system's reason differs from the row
        // above while the status stays 5.
        QTest::newRow("no server socket") << QStringList{"--print", "PelorinTrays", "LAYOUT"} << "/nonexistent/cups.sock"
                                          << 5 << ""
                                          << "cannot reach the print server at /nonexistent/cups.sock "
                                             "(No such file or directory)";
        // The message lists the queue's papers in full and in order, so a change to the papers of
        // PelorinTrays needs a change here.
        QTest::newRow("paper the queue lacks")
            << QStringList{"--print", "PelorinTrays", "--paper", "11", "LAYOUT"} << "" << 1 << ""
            << QStringLiteral("queue PelorinTrays has no A5 148×210 mm paper; it offers A4 (--paper 9), US Letter "
                              "(--paper 1), B5 (JIS) (--paper 13), Hagaki (--paper 43), A3 (--paper 8)");
    }

    void queueStatesSaidInOneLine()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        QFETCH(QStringList, args);
        QFETCH(QString, server);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Replaces the word wherever it occurs inside an argument, not only where it is the whole
        // of one. The path cannot stand in the table itself without tying the rows to the folder.
        args.replaceInStrings(QStringLiteral("LAYOUT"), layout_);
        if (server == QLatin1String("UNUSED")) {
            server = unusedLoopbackServer();
            err.replace(QStringLiteral("UNUSED"), server);
        }
        const Ran r = pelorin(args, config_, server);
        QVERIFY2(r.status == status, qPrintable(r.out + r.err));
        // A row with no expected error demands complete silence on standard error, which is how
        // the waiting jobs of status 3 are told from failures.
        QCOMPARE(r.err, err.isEmpty() ? QString() : QStringLiteral("pelorin: ") + err + QLatin1Char('\n'));
        if (out.isEmpty())
            QCOMPARE(r.out, QString());
        else
            QVERIFY2(QRegularExpression(QStringLiteral("^%1\n$").arg(out)).match(r.out).hasMatch(), qPrintable(r.out));
    }

    // Status 2 marks a command line that is wrong in itself, status 1 one that is well formed but
    // cannot be carried out. Words in capitals stand for files in the temporary folder and are
    // replaced in the test.
    void failuresSayWhyInOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("no layout") << QStringList{"--pdf", "x.pdf"} << 2 << "layout";
        QTest::newRow("unknown option") << QStringList{"--pdf", "x.pdf", "--colour", "LAYOUT"} << 2 << "--colour";
        // Qt's text-to-number conversion accepts "nan" as a valid double, so checking only that
        // the conversion succeeded would let this through.
        QTest::newRow("shift not a number") << QStringList{"--pdf", "x.pdf", "--shift", "nan,0", "LAYOUT"} << 2
                                            << "--shift";
        QTest::newRow("shift off the page") << QStringList{"--pdf", "x.pdf", "--shift", "500,0", "LAYOUT"} << 2
                                            << "--shift";
        QTest::newRow("unknown paper") << QStringList{"--pdf", "x.pdf", "--paper", "48", "LAYOUT"} << 2 << "--paper";
        QTest::newRow("form without image") << QStringList{"--pdf", "x.pdf", "--with-form", "LAYOUT"} << 2
                                            << "--form";
        // There need be no queue Q: status 2 and a message naming --copies show that the option
        // was refused before the queue mattered.
        QTest::newRow("copies 0") << QStringList{"--print", "Q", "--copies", "0", "LAYOUT"} << 2 << "--copies";
        QTest::newRow("copies 1000") << QStringList{"--print", "Q", "--copies", "1000", "LAYOUT"} << 2 << "--copies";
        QTest::newRow("unreadable layout") << QStringList{"--pdf", "x.pdf", "MISSING"} << 1 << "cannot read";
        QTest::newRow("unreadable form") << QStringList{"--pdf", "x.pdf", "--form", "MISSING", "LAYOUT"} << 1
                                         << "form image";
        // The file has two pages, and the expected message says that its last page is page 2.
        QTest::newRow("PDF page past the end") << QStringList{"--pdf", "x.pdf", "--form", "TWO.pdf:5", "LAYOUT"} << 1
                                               << QStringLiteral("このPDFファイルの最終頁は、2頁です。");
        QTest::newRow("damaged PDF form") << QStringList{"--pdf", "x.pdf", "--form", "GARBAGE.pdf", "LAYOUT"} << 1
                                          << QStringLiteral("PDFファイルを読み込めませんでした。");
        QTest::newRow("missing PDF form") << QStringList{"--pdf", "x.pdf", "--form", "MISSING.pdf:2", "LAYOUT"} << 1
                                          << "form image";
        // Damaged pictures, and one Qt reads but no form is kept as: each would
        // print an empty page. (The files are made in failuresSayWhyInOneLine.)
        for (const char *damaged : {"CUT.png", "CUT.bmp", "FORM.ppm"})
            QTest::addRow("form %s", damaged) << QStringList{"--pdf", "x.pdf", "--with-form", "--form", damaged, "LAYOUT"}
                                              << 1 << "cannot read the form image";
        // No new file can be created in /proc, not even by root, so the row fails as intended
        // whichever user runs the tests.
        QTest::newRow("unwritable output") << QStringList{"--pdf", "/proc/out.pdf", "LAYOUT"} << 1 << "cannot write";
    }

    // The damaged pictures are made afresh for every row, used or not, so that any row can be run
    // alone.
    void failuresSayWhyInOneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, says);
        args.replaceInStrings(QStringLiteral("LAYOUT"), layout_);
        args.replaceInStrings(QStringLiteral("MISSING"), dir_.filePath(QStringLiteral("missing")));
        args.replaceInStrings(QStringLiteral("x.pdf"), dir_.filePath(QStringLiteral("x.pdf")));
        args.replaceInStrings(QStringLiteral("TWO"), dir_.filePath(QStringLiteral("two")));
        args.replaceInStrings(QStringLiteral("GARBAGE"), dir_.filePath(QStringLiteral("garbage")));
        QImage filled(400, 300, QImage::Format_RGB32);
        filled.fill(Qt::gray);
        for (const char *kind : {"png", "bmp"}) {
            const QString whole = dir_.filePath(QStringLiteral("whole.") + kind);
            QVERIFY(filled.save(whole, kind));
            QFile in(whole);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile cut(dir_.filePath(QStringLiteral("cut.") + kind));
            QVERIFY(cut.open(QIODevice::WriteOnly));
            // Half the file keeps the header, so the format and the size can still be recognised
            // while the pixel data runs out. Both files close at the end of each pass, before the
            // program starts.
            cut.write(in.readAll().left(int(in.size() / 2)));
        }
        // This picture is whole; it has to be refused for its format, not for damage.
        QVERIFY(filled.save(dir_.filePath(QStringLiteral("form.ppm")), "ppm"));
        args.replaceInStrings(QStringLiteral("CUT."), dir_.filePath(QStringLiteral("cut.")));
        args.replaceInStrings(QStringLiteral("FORM.ppm"), dir_.filePath(QStringLiteral("form.ppm")));
        const Ran r = pelorin(args, config_);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        QVERIFY2(r.err.startsWith(QLatin1String("pelorin: ")) && r.err.count('\n') == 1, qPrintable(r.err));
        // A failed run must leave no output behind. The rows share this path, so a file left by
        // one would make the following ones fail too.
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("x.pdf"))));
    }
};

QTEST_MAIN(TestPrintCli)
#include "test_print_cli.moc"
