// Many forms from a data file through the real program: a page per record
// with each record's text where the layout puts it, one job for a queue,
// and the check that lists what would come out wrong before anything prints.
#include "codepage.h"
#include "file_bytes.h"
#include "overlay_file.h"
#include "print_fixture.h"
#include "run_pelorin.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QImage>
#include <QSet>
#include <QTest>

using namespace printfx;

namespace {

// The angle is left at its default; positions and offsets are in twips, 1440 to the inch, so 2000
// is about 35 mm.
TextBox box(const QString &caption, int leftTw, int topTw)
{
    TextBox b;
    b.caption = caption;
    b.fontName = QStringLiteral("ＭＳ 明朝");
    b.fontSize = 12;
    b.leftTw = leftTw;
    b.topTw = topTw;
    return b;
}

}  // namespace

// initTestCase writes one layout and one data file of three records, and the tests for pages,
// chosen records, the shared form and the print job all read them. The two table-driven tests
// write small layouts of their own, and each row writes over the one before. Every run of the
// program gets the same config path inside the temporary folder.
class TestBatchCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString config_;
    QString layout_;
    QString data_;

    QString file(const QString &name, const QByteArray &bytes)
    {
        return fileWith(dir_, name, bytes);
    }
    // Returns the path of the written file, so it can go straight into an argument list. A failed
    // write ends the whole run through qFatal, because QVERIFY returns without a value and cannot
    // stand in a function that returns a string.
    QString layout(const QString &name, const QVector<TextBox> &boxes)
    {
        Document doc;
        doc.textBoxes = boxes;
        const QString path = dir_.filePath(name);
        if (!overlay::WriteOverlayFile(path, doc).ok())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // names_ and places_ run in parallel: index i is record i + 1. Within a page the first
    // characters of name and place must differ, since pdfHasAPagePerRecord finds each text by its
    // first character alone.
    const QStringList names_{"山田太郎", "鈴木花子", "佐藤一"};
    const QStringList places_{"東京都千代田区", "大阪市北区", "札幌市中央区"};

private slots:
    void initTestCase()
    {
        config_ = dir_.filePath(QStringLiteral("config"));
        // The third box counts from 7 in four digits, so records 1 to 3 read No.0007, No.0008 and
        // No.0009.
        layout_ = layout(QStringLiteral("postcard.sht"),
                         {box(QStringLiteral("${住所}"), 2000, 2000), box(QStringLiteral("${氏名} 様"), 4000, 5000),
                          box(QStringLiteral("No.${#:%04d:=7}"), 2000, 9000)});
        // Each row ends in a comma, which leaves 会社 empty in every record; the "empty field" row
        // of checkListsFindings depends on that.
        QString csv = QStringLiteral("氏名,住所,会社\r\n");
        for (int i = 0; i < 3; ++i)
            csv += names_.at(i) + QLatin1Char(',') + places_.at(i) + QStringLiteral(",\r\n");
        data_ = file(QStringLiteral("addresses.csv"), cp932::encode(csv));
    }

    // A CP932 file of three records: three pages, each with its own
    // record's text, and each text where the same box is on every page.
    void pdfHasAPagePerRecord()
    {
        const QString pdf = dir_.filePath(QStringLiteral("all.pdf"));
        const Ran r = pelorin({"--pdf", pdf, "--data", data_, layout_}, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(pageCount(pdf), 3);
        std::optional<QPointF> firstName, firstPlace;
        for (int i = 0; i < 3; ++i) {
            const PageText name = pageText(pdf, i + 1, names_.at(i).left(1));
            const PageText place = pageText(pdf, i + 1, places_.at(i).left(1));
            // The caption has a space before 様 and pdftotext adds line breaks of its own, so all
            // white space goes before the texts are looked for.
            const QString plain = QString(name.text).remove(QRegularExpression(QStringLiteral("\\s")));
            // Record 2, for instance, must show 鈴木花子様, 大阪市北区 and No.0008. A dollar sign left on
            // the page would mean a field was not filled in.
            QVERIFY2(plain.contains(names_.at(i) + QStringLiteral("様")) && plain.contains(places_.at(i))
                         && plain.contains(QStringLiteral("No.%1").arg(7 + i, 4, 10, QLatin1Char('0')))
                         && !plain.contains(QLatin1Char('$')),
                     qPrintable(name.text));
            // Both positions are optional and are dereferenced below, so a word that was not found
            // has to stop the test here.
            QVERIFY(name.wordPt && place.wordPt);
            // Page 1 sets the reference, and the later pages are measured against it.
            if (!firstName) {
                firstName = name.wordPt;
                firstPlace = place.wordPt;
            }
            // 0.05 mm in points, about 0.14.
            const double tolPt = 0.05 / 25.4 * 72;
            QVERIFY2(std::abs(name.wordPt->x() - firstName->x()) <= tolPt
                         && std::abs(name.wordPt->y() - firstName->y()) <= tolPt
                         && std::abs(place.wordPt->x() - firstPlace->x()) <= tolPt
                         && std::abs(place.wordPt->y() - firstPlace->y()) <= tolPt,
                     qPrintable(QStringLiteral("page %1").arg(i + 1)));
        }
        // The name's box lies 4000 twips from the left: 200 pt.
        QVERIFY2(std::abs(firstName->x() - 200) < 2, qPrintable(QString::number(firstName->x())));
    }

    // The form under every page is read once and written into the PDF
    // once: every page's picture is the same PDF object.
    void formIsSharedByThePages()
    {
        const QString form = dir_.filePath(QStringLiteral("form.png"));
        // At 1890 dots per metre, 400 by 560 pixels come to about 212 by 296 mm, close to an A4
        // sheet.
        QImage picture(400, 560, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setDotsPerMeterX(1890);
        picture.setDotsPerMeterY(1890);
        QVERIFY(picture.save(form));
        const QString pdf = dir_.filePath(QStringLiteral("with-form.pdf"));
        const Ran r = pelorin({"--pdf", pdf, "--form", form, "--with-form", "--data", data_, layout_}, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(pageCount(pdf), 3);
        // The first two lines pdfimages prints are the column heads and a rule.
        const QStringList rows = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                     .mid(2);
        // pdfimages lists a picture again for each page that uses it, so sharing shows as three
        // rows with one object number between them, not as a single row.
        QCOMPARE(rows.size(), 3);
        QSet<QString> objects;
        for (const QString &row : rows)
            objects.insert(row.simplified().section(QLatin1Char(' '), 10, 10));  // the object ID column
        QCOMPARE(objects.size(), 1);
    }

    // Chosen records only, numbered as in the whole file.
    void recordsPicksPages()
    {
        const QString pdf = dir_.filePath(QStringLiteral("some.pdf"));
        // The range is given as 3,2 but the pages follow the file: record 2 comes first, then
        // record 3 with its number 7 + 2 = 9.
        const Ran r = pelorin({"--pdf", pdf, "--records", "3,2", "--data", data_, layout_}, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(pageCount(pdf), 2);
        QVERIFY(pageText(pdf, 1, {}).text.contains(names_.at(1)));
        QVERIFY(pageText(pdf, 2, {}).text.contains(QStringLiteral("No.0009")));
    }

    void checkListsFindings_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("leftTw");
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("clean") << "${氏名}" << 2000 << "1-3" << 0 << QStringList{"3 records checked, 0 findings"};
        // All three records use the unknown column, yet it counts as one finding.
        QTest::newRow("unknown column")
            << "${氏命}" << 2000 << "1-3" << 1
            << QStringList{"error: the field ${氏命} names no column of the data file", "3 records checked, 1 finding"};
        QTest::newRow("empty field") << "${会社}" << 2000 << "2-3" << 1
                                     << QStringList{"warning: record 2: 会社 is empty", "warning: record 3: 会社 is empty",
                                                    "2 records checked, 2 findings"};
        // Record 2 gives 大阪市北区 twice, ten full-width characters or roughly 2100 twips. From 10500
        // they end near 12600, past the 11907 of an A4 sheet. The measured distance follows in the
        // message, so only its start is compared.
        QTest::newRow("off the paper") << "${住所}${住所}" << 10500 << "2" << 1
                                       << QStringList{"record 2: text box 1 runs", "1 record checked, 1 finding"};
        // The file has three records, so 4-9 picks none, and that is itself an error.
        QTest::newRow("range past the file") << "${氏名}" << 2000 << "4-9" << 1
                                             << QStringList{"error: no record of the data file is in the chosen range",
                                                            "0 records checked, 1 finding"};
    }
    void checkListsFindings()
    {
        QFETCH(QString, caption);
        QFETCH(int, leftTw);
        QFETCH(QString, records);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        const QString sht = layout(QStringLiteral("check.sht"), {box(caption, leftTw, 2000)});
        const QString pdf = dir_.filePath(QStringLiteral("check.pdf"));
        const Ran r = pelorin({"--pdf", pdf, "--dry-run", "--data", data_, "--records", records, sht}, config_);
        QCOMPARE(r.status, status);
        const QStringList said = r.out.split('\n', Qt::SkipEmptyParts);
        // The counts must agree before the loop, which indexes both lists together.
        QCOMPARE(said.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(said.at(i).contains(lines.at(i)), qPrintable(r.out));
        QVERIFY(!QFile::exists(pdf));
    }

    // A fault stops the batch before any page: no file, and an older one stays.
    void faultsPrintNothing_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("said");
        QTest::newRow("unknown column") << "${氏命}" << QByteArray("氏名\na\n")
                                        << "error: the field ${氏命} names no column of the data file";
        QTest::newRow("ragged row") << "${氏名}" << QByteArray("氏名,住所\na,b\nc,d\ne\n")
                                    << "error: line 4: 1 fields where the header has 2";
        // The length is given because the bytes hold zeros: 6 letters and 3 zeros make 9, where a
        // plain literal would end at the first zero.
        QTest::newRow("not text") << "${氏名}" << QByteArray("GIF89a\0\0\0", 9)
                                  << "error: line 1: the data file is not text";
    }
    void faultsPrintNothing()
    {
        QFETCH(QString, caption);
        QFETCH(QByteArray, data);
        QFETCH(QString, said);
        const QString sht = layout(QStringLiteral("fault.sht"), {box(caption, 2000, 2000)});
        // Written anew for each row, so finding these bytes afterwards shows that this run left
        // the file alone.
        const QString pdf = file(QStringLiteral("older.pdf"), "older");
        const Ran r = pelorin({"--pdf", pdf, "--data", file(QStringLiteral("fault.csv"), data), sht}, config_);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(said) && r.err.contains(QStringLiteral("nothing was printed")), qPrintable(r.err));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("older"));
    }

    void printIsOneJob()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        const Ran r = pelorin({"--print", "PelorinTrays", "--data", data_, layout_}, config_);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Anchored at both ends, so a second job line in the output would fail the match.
        static const QRegularExpression said(QStringLiteral("^job (\\d+) on PelorinTrays, 3 pages\n$"));
        const QRegularExpressionMatch m = said.match(r.out);
        QVERIFY2(m.hasMatch(), qPrintable(r.out));
        // The job number from the output names the captured files; capturedJob polls for them for
        // up to 30 seconds.
        const std::optional<CapturedJob> job = capturedJob(m.captured(1).toInt());
        QVERIFY(job);
        QCOMPARE(pageCount(job->dataPath), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(pageText(job->dataPath, i + 1, {}).text.contains(names_.at(i)));
    }
};

QTEST_GUILESS_MAIN(TestBatchCli)
#include "test_batch_cli.moc"
