/*
 * Starts the built program as a separate process and checks its exit code, both output streams and
 * the files it leaves. Each test passes its arguments to pelorin(), which returns a Run. Expected
 * content comes from the overlay functions called directly in the test process or from fixed
 * strings. The input and output files of the conversion tests live in one temporary directory
 * shared by the slots and removed with the test object.
 */
#include "overlay_file.h"
#include "overlay_json.h"
#include "sample_layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Comparing parsed objects instead of text leaves out differences in spacing and line breaks.
QJsonObject jsonOf(const QByteArray &fileBytes)
{
    overlay::OverlayRecords rec;
    overlay::ParseBinary(fileBytes, &rec);
    return QJsonDocument::fromJson(overlay::RecordsToJson(rec)).object();
}

// An exitCode of -1 with empty streams means that the program did not start, crashed or ran past
// the time limit.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The real program, with no display of any kind.
Run pelorin(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed from a copy of the environment, so that a desktop session on the machine running the
    // tests cannot hide a need for a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), args);
    Run r;
    // waitForFinished also returns false when the program could not be started, so a wrong path
    // ends here too.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

}  // namespace

// The conversions as users run them: the real program, without a display.
class TestOverlayCli : public QObject {
    Q_OBJECT
private slots:
    void commandLine();
    void commandLineFailures_data();
    void commandLineFailures();
    void options_data();
    void options();

private:
    QTemporaryDir dir_;
};

void TestOverlayCli::commandLine()
{
    // The space in the name checks that a path passed as one argument stays whole.
    const QString sht = dir_.filePath("in layout.sht");
    const QString json = dir_.filePath("out.json");
    const QString back = dir_.filePath("back.sht");
    QVERIFY(overlay::WriteOverlayFile(sht, sampleLayout()).ok());

    Run r = pelorin({"--to-json", sht, json});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(jsonOf(fileBytes(sht)), QJsonDocument::fromJson(fileBytes(json)).object());
    r = pelorin({"--from-json", json, back});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Going to JSON and back must reproduce the file byte for byte, so any field lost or altered
    // on the way shows here.
    QCOMPARE(fileBytes(back), fileBytes(sht));

    // "-" is standard output: the same text, and no file of that name.
    r = pelorin({"--to-json", sht, "-"});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out, fileBytes(json));
    QVERIFY(r.err.isEmpty());

    // A text file of the earliest versions converts through the model.
    const QString text = dir_.filePath("old.sht");
    // The last field, 2, is the old code for a half turn, which is why the JSON must say 180.
    QVERIFY(writeFile(text, "\"PeloFile3\",1\r\n1\r\nhi\r\n\"F\",12,0,0,0,0,0,10,20,2\r\n"));
    QCOMPARE(pelorin({"--to-json", text, json}).exitCode, 0);
    const QJsonObject box = QJsonDocument::fromJson(fileBytes(json)).object().value("textBoxes")[0].toObject();
    QCOMPARE(box.value("caption").toString(), QStringLiteral("hi"));
    QCOMPARE(box.value("rotationAngle").toInt(), 180);
}

void TestOverlayCli::commandLineFailures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");  // written to the first path when not empty
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString in = dir_.filePath("bad.in");
    const QString out = dir_.filePath("never.out");
    // Wrong usage exits with 2, while the rows below, where the arguments are right but the
    // conversion fails, exit with 1.
    QTest::newRow("missing output") << QStringList{"--to-json", in} << QByteArray() << 2 << "usage";
    QTest::newRow("no such input") << QStringList{"--to-json", dir_.filePath("none.sht"), out} << QByteArray() << 1
                                   << "cannot read";
    QTest::newRow("ZarFile") << QStringList{"--to-json", in, out} << QByteArray("\"ZarFile\",1\r\n") << 1
                             << "no longer supported";
    QTest::newRow("truncated overlay") << QStringList{"--to-json", in, out} << QByteArray("\x11\x27\x01\x00", 4) << 1
                                       << "not a complete overlay data file";
    // The text is valid JSON but textBoxes is an object, so the failure comes from the structure
    // check and the message names the field.
    QTest::newRow("bad JSON") << QStringList{"--from-json", in, out}
                              << QByteArray(R"({"format":"pelorin-overlay","version":1,"textBoxes":{}})") << 1
                              << "textBoxes: expected an array";
}

void TestOverlayCli::commandLineFailures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Opening for writing truncates, so rows that share this path do not see each other's input.
    if (!input.isEmpty())
        QVERIFY(writeFile(args.at(1), input));
    const Run r = pelorin(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // With three arguments the last is the output path, and a failed conversion must not leave a
    // file there. The rows share that path, so a file left by one would fail the later ones as
    // well.
    if (args.size() == 3)
        QVERIFY(!QFile::exists(args.at(2)));
}

// Answered before any window system is needed.
void TestOverlayCli::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // contained in standard output; empty: nothing there
    QTest::addColumn<QString>("err");  // the one line on standard error; empty: nothing there
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: pelorin" << "";
    // The option is honoured even though a file name comes first.
    QTest::newRow("help after a file name") << QStringList{"a.sht", "--help"} << 0 << "--to-json" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "ペロリン Ver 6.04\n" << "";
    QTest::newRow("unknown option") << QStringList{"--x"} << 2 << ""
                                    << "pelorin: unknown option --x (pelorin --help lists the options)";
    QTest::newRow("unknown option after a file name")
        << QStringList{"a.sht", "--platform", "offscreen"} << 2 << "" << "pelorin: unknown option --platform";
    // The conversion options count only as the first argument. Anywhere else they give the usage
    // text and exit code 2.
    QTest::newRow("conversion not first") << QStringList{"a.sht", "--to-json", "b.json"} << 2 << "" << "usage";
}

void TestOverlayCli::options()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = pelorin(args);
    QCOMPARE(r.exitCode, exitCode);
    // An empty expectation is a check in itself: the stream must then have nothing in it.
    if (out.isEmpty())
        QVERIFY2(r.out.isEmpty(), r.out.constData());
    else
        QVERIFY2(QString::fromUtf8(r.out).contains(out), r.out.constData());
    if (err.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    } else {
        // Standard error has to begin with the expected text, so nothing may be printed ahead of
        // the message. Standard output only has to contain its text.
        QVERIFY2(QString::fromUtf8(r.err).startsWith(err), r.err.constData());
        // An unknown option must be reported in exactly one line. Usage text is exempt from that
        // count.
        if (exitCode == 2 && !err.startsWith("usage"))
            QCOMPARE(r.err.count('\n'), 1);
    }
}

QTEST_GUILESS_MAIN(TestOverlayCli)
#include "test_overlay_cli.moc"
