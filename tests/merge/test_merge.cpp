// Data files, record ranges and fields, on files written by the test.
#include "codepage.h"
#include "data_file.h"
#include "document.h"
#include "field_expansion.h"
#include "file_bytes.h"
#include "record_range.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace merge;

namespace {

// What one pass over a file yields, gathered so that a test can compare it after the reader is
// gone. records and lines run in step: lines holds the line on which the record at the same
// position starts.
struct ReadBack {
    DataError error;
    TextEncoding encoding = TextEncoding::Utf8;
    QStringList columns;
    QList<QStringList> records;
    QList<qint64> lines;
};

// Encoding and columns are taken before the first record is read, so they show what the reader
// knew from the start of the file. The error is taken last, because next() returns false both at
// the end and on a fault and only error() tells which it was.
ReadBack readFile(const QString &path)
{
    DataFileReader reader(path);
    ReadBack back;
    back.encoding = reader.encoding();
    back.columns = reader.columns();
    DataRecord r;
    while (reader.next(r)) {
        back.records.append(r.values);
        back.lines.append(r.line);
    }
    back.error = reader.error();
    return back;
}

}  // namespace

class TestMerge : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Rows of one table reuse the same file name, and each write replaces the file of the row
    // before.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return fileWith(dir_, name, bytes);
    }

private slots:
    void sameRecordsFromEveryEncoding_data()
    {
        // Three records, one with a quoted comma and one with a quoted line break.
        const QString csv = QStringLiteral(
            "氏名,住所,金額\r\n"
            "山田 太郎,\"東京都千代田区1-1, 髙橋ビル\",1200\r\n"
            "\"鈴木 花子\",\"大阪市\n北区②\",\r\n"
            "\r\n"
            "佐藤,\"言う\"\"はい\"\"\",30000\r\n");
        // Every comma becomes a tab, then the one inside the quoted address is put back, as it
        // belongs to the value and not to the layout. The tab file then has to give the very same
        // records.
        const QString tsv = QString(csv).replace(QLatin1Char(','), QLatin1Char('\t'))
                                .replace(QStringLiteral("1-1\t "), QStringLiteral("1-1, "));
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::newRow("UTF-8") << csv.toUtf8() << int(TextEncoding::Utf8);
        // The mark must not end up in the name of the first column.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + csv.toUtf8() << int(TextEncoding::Utf8);
        QTest::newRow("CP932") << cp932::encode(csv) << int(TextEncoding::Cp932);
        QTest::newRow("TSV") << tsv.toUtf8() << int(TextEncoding::Utf8);
        QTest::newRow("LF only") << QString(csv).remove(QLatin1Char('\r')).toUtf8() << int(TextEncoding::Utf8);
    }
    void sameRecordsFromEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        const ReadBack back = readFile(write(QStringLiteral("data.csv"), bytes));
        QVERIFY2(!back.error, qPrintable(DataErrorText(back.error)));
        QCOMPARE(int(back.encoding), encoding);
        QCOMPARE(back.columns, (QStringList{"氏名", "住所", "金額"}));
        QCOMPARE(back.records.size(), 3);
        QCOMPARE(back.records.at(0), (QStringList{"山田 太郎", "東京都千代田区1-1, 髙橋ビル", "1200"}));
        // A line break inside quotes is kept as it is, and the comma at the end of the row gives a
        // third, empty field.
        QCOMPARE(back.records.at(1), (QStringList{"鈴木 花子", "大阪市\n北区②", ""}));
        // A doubled quote inside a quoted field stands for one quote.
        QCOMPARE(back.records.at(2), (QStringList{"佐藤", "言う\"はい\"", "30000"}));
        // The blank line between is skipped; the third record starts after it.
        QCOMPARE(back.lines, (QList<qint64>{2, 3, 6}));
    }

    // Past the part looked at first, CP932 after plain ASCII is still read
    // as CP932; after UTF-8 it is a fault.
    void encodingShownLate_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("read");
        // 20000 rows of 4 bytes put 80000 bytes of ASCII before the first Japanese character, and
        // ASCII alone does not tell UTF-8 from CP932.
        QTest::newRow("after ASCII") << QByteArray("x,1\n").repeated(20000) << true;
        // Here the character before the comma is already UTF-8, so the file is settled as UTF-8
        // and the CP932 bytes at its end cannot be read.
        QTest::newRow("after UTF-8") << QStringLiteral("済,1\n").toUtf8().repeated(20000) << false;
    }
    void encodingShownLate()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, read);
        const QByteArray bytes = "a,b\n" + before + cp932::encode(QStringLiteral("髙橋,2\n"));
        const ReadBack back = readFile(write(QStringLiteral("late.csv"), bytes));
        if (read) {
            QVERIFY2(!back.error, qPrintable(DataErrorText(back.error)));
            QCOMPARE(int(back.encoding), int(TextEncoding::Utf8));  // as the start was judged
            QCOMPARE(back.records.last(), (QStringList{"髙橋", "2"}));
        } else {
            QCOMPARE(int(back.error.kind), int(DataError::Kind::BadBytes));
            QCOMPARE(back.error.line, qint64(20002));
        }
    }

    void faultsNameTheirLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<int>("readBefore");
        using K = DataError::Kind;
        QTest::newRow("short row") << QByteArray("a,b,c\n1,2,3\n4,5\n") << int(K::FieldCount) << qint64(3) << 1;
        QTest::newRow("long row after a quoted break")
            << QByteArray("a,b\n\"x\ny\",2\n1,2,3\n") << int(K::FieldCount) << qint64(4) << 1;
        QTest::newRow("quote never closed") << QByteArray("a,b\n1,2\n\"3,4\n5,6\n") << int(K::OpenQuote) << qint64(3)
                                            << 1;
        QTest::newRow("not text") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << int(K::NotText) << qint64(3)
                                  << 0;
        // 0x80 cannot start a UTF-8 character, and in CP932 0x81 needs a second byte, which a
        // comma cannot be.
        QTest::newRow("neither UTF-8 nor CP932") << QByteArray("a,b\n\x80\x81,1\n") << int(K::BadBytes) << qint64(2)
                                                 << 0;
        // Without a single line there is none to name, so the line is 0.
        QTest::newRow("empty file") << QByteArray() << int(K::NoHeader) << qint64(0) << 0;
    }
    void faultsNameTheirLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(qint64, line);
        QFETCH(int, readBefore);
        const ReadBack back = readFile(write(QStringLiteral("bad.csv"), bytes));
        QCOMPARE(int(back.error.kind), kind);
        QCOMPARE(back.error.line, line);
        // Records before the fault are still given; a fault does not take them back.
        QCOMPARE(back.records.size(), readBefore);
        QVERIFY(!DataErrorText(back.error).isEmpty());
    }

    void raggedRowMessage()
    {
        const ReadBack back = readFile(write(QStringLiteral("r.csv"), "a,b,c\n1,2,3\n4,5\n"));
        QCOMPARE(DataErrorText(back.error), QStringLiteral("line 3: 2 fields where the header has 3"));
    }

    // A record that never ends is stopped at the limit, not read whole:
    // a quote never closed, or one line without a break.
    void runawayRecordIsBounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const qint64 max = DataFileReader::kMaxRecordBytes;
        // Five pieces of a quarter of the limit pass it by a quarter. They contain line breaks, so
        // the limit must hold for the whole record and not for one line.
        QTest::newRow("open quote") << "a,b\n\"" + QByteArray(max / 4, 'y').append('\n').repeated(5);
        QTest::newRow("one long line") << "a,b\n" + QByteArray(max + max / 2, 'y') + ",1\n";
    }
    void runawayRecordIsBounded()
    {
        QFETCH(QByteArray, bytes);
        const ReadBack back = readFile(write(QStringLiteral("big.csv"), bytes));
        // The limit is reported before the missing quote is, and the line is the one where the
        // record starts, even when it has run over several.
        QCOMPARE(int(back.error.kind), int(DataError::Kind::RecordTooLarge));
        QCOMPARE(back.error.line, qint64(2));
        QVERIFY(back.records.isEmpty());
    }

    void recordRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<qint64>>("in");
        QTest::addColumn<QList<qint64>>("out");
        // Both ends of a span belong to it: 1 and 20 are in, 0 and 21 are out.
        QTest::newRow("spans and single") << "1-20,25" << true << QList<qint64>{1, 20, 25} << QList<qint64>{0, 21, 26};
        QTest::newRow("spaces") << " 3 - 4 , 9 " << true << QList<qint64>{3, 4, 9} << QList<qint64>{2, 5};
        // A span without an end has no upper bound, so 100000 is in as well.
        QTest::newRow("to the end") << "37-" << true << QList<qint64>{37, 100000} << QList<qint64>{36};
        // A text that cannot be parsed gives no range at all, so these rows leave both lists
        // empty.
        QTest::newRow("backwards") << "5-3" << false << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("zero") << "0-3" << false << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("empty part") << "1,,2" << false << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("letters") << "all" << false << QList<qint64>{} << QList<qint64>{};
    }
    void recordRanges()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<qint64>, in);
        QFETCH(QList<qint64>, out);
        const std::optional<RecordRange> range = RecordRange::parse(text);
        // A failed QCOMPARE leaves the function, so the loops below do not reach into an empty
        // range when a valid text was refused.
        QCOMPARE(range.has_value(), valid);
        for (qint64 n : in)
            QVERIFY2(range->contains(n), qPrintable(QString::number(n)));
        for (qint64 n : out)
            QVERIFY2(!range->contains(n), qPrintable(QString::number(n)));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");  // 氏名, 金額, 番地, 会社名
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("unknown");
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QStringList>("bad");
        // The last value is empty, which the rows on defaults and empty fields use.
        const QStringList rec{"山田 太郎", "1234567", "1-2-3 ｶﾞｰﾃﾞﾝﾊﾟﾚｽ", ""};
        const QStringList none;
        QTest::newRow("plain") << "${氏名} 様" << rec << qint64(1) << "山田 太郎 様" << none << none << none;
        QTest::newRow("lines and two fields") << "〒${番地}\r\n${氏名}" << rec << qint64(1)
                                              << "〒1-2-3 ｶﾞｰﾃﾞﾝﾊﾟﾚｽ\r\n山田 太郎" << none << none << none;
        QTest::newRow("thousands") << "${金額:%,d}円" << rec << qint64(1) << "1,234,567円" << none << none << none;
        // Seven digits in a width of ten get three zeros in front.
        QTest::newRow("width and zeros") << "[${金額:%010d}]" << rec << qint64(1) << "[0001234567]" << none << none
                                         << none;
        QTest::newRow("fixed point") << "${金額:%,.2f}" << rec << qint64(1) << "1,234,567.00" << none << none << none;
        // Width counts characters, not columns on the page: the name has 5 with its space, so two
        // spaces are added to make 7.
        QTest::newRow("left aligned") << "[${氏名:%-7s}]" << rec << qint64(1) << "[山田 太郎  ]" << none << none
                                      << none;
        // A half-width kana and the voicing mark after it become one full-width character; digits,
        // hyphens and the space widen too.
        QTest::newRow("full width") << "${番地:zen}" << rec << qint64(1) << "１－２－３　ガーデンパレス" << none
                                    << none << none;
        // A default fills the empty value, and the field is then not reported as empty.
        QTest::newRow("default on empty") << "${会社名:=個人}" << rec << qint64(1) << "個人" << none << none << none;
        // The default is everything after := up to the closing brace, further colons included.
        QTest::newRow("default keeps colons") << "${会社名:=a:b}" << rec << qint64(1) << "a:b" << none << none
                                              << none;
        QTest::newRow("empty reported") << "(${会社名})" << rec << qint64(1) << "()" << none
                                        << QStringList{"会社名"} << none;
        // The unknown column stands twice in the text but is reported once.
        QTest::newRow("unknown stays as written") << "${氏命} ${氏命}" << rec << qint64(1) << "${氏命} ${氏命}"
                                                  << QStringList{"氏命"} << none << none;
        // The default is used, yet the column is still reported as unknown, unlike an empty value
        // with a default.
        QTest::newRow("unknown with default") << "${部署:=総務}" << rec << qint64(1) << "総務"
                                              << QStringList{"部署"} << none << none;
        QTest::newRow("record number") << "No.${#}" << rec << qint64(7) << "No.7" << none << none << none;
        // The default is the number given to record 1, so record 3 gets 1001 + 3 - 1 = 1003,
        // padded to six digits.
        QTest::newRow("number from a start") << "${#:%06d:=1001}" << rec << qint64(3) << "001003" << none << none
                                             << none;
        // A format that does not fit the value leaves the value as it is, and the report holds the
        // column with its modifier.
        QTest::newRow("not a number") << "${氏名:%d}" << rec << qint64(1) << "山田 太郎" << none << none
                                      << QStringList{"氏名:%d"};
        QTest::newRow("unknown modifier") << "${氏名:big}" << rec << qint64(1) << "山田 太郎" << none << none
                                          << QStringList{"氏名:big"};
        QTest::newRow("negative grouped") << "${金額:%,d}" << QStringList{"", "-1234", "", ""} << qint64(1)
                                          << "-1,234" << none << none << none;
        // $$ gives a plain $, so the braces after it are text and not a field. A $ before anything
        // else, and a field that is never closed, stay as written.
        QTest::newRow("literal and unclosed") << "$${氏名} $5 ${氏名" << rec << qint64(1) << "${氏名} $5 ${氏名"
                                              << none << none << none;
        // The value's line feed passes through unchanged here; turning it into CR LF is left to
        // ExpandTextBoxes.
        QTest::newRow("value with a line break") << "${氏名}" << QStringList{"a\nb", "", "", ""} << qint64(1)
                                                 << "a\nb" << none << none << none;
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        QFETCH(QStringList, unknown);
        QFETCH(QStringList, empty);
        QFETCH(QStringList, bad);
        MergeRecord record(QStringList{"氏名", "金額", "番地", "会社名"});
        // Values go by position, in the order of the columns given above, and the number is what
        // ${#} shows.
        record.setValues(values, number);
        FieldReport report;
        QCOMPARE(ExpandFields(text, record, &report), expected);
        QCOMPARE(report.unknownColumns, unknown);
        QCOMPARE(report.emptyFields, empty);
        QCOMPARE(report.badFormats, bad);
    }

    // A value's line break becomes the text box's own; the template's text,
    // fields-free boxes and the model's other boxes are left as they are.
    void textBoxesKeepTheirTemplateElsewhere()
    {
        Document doc;
        TextBox withField;
        withField.caption = QStringLiteral("${住所}\r\n${氏名} 様");
        TextBox plain;
        // The lone line feed and the $ at the end would show any rewriting of a box that has no
        // field.
        plain.caption = QStringLiteral("御中\n$");
        doc.textBoxes = {withField, plain};
        // The expansion changes doc in place, so the copy made beforehand has to keep its template
        // text.
        const Document layout = doc;
        MergeRecord record(QStringList{"氏名", "住所"});
        record.setValues({"山田", "大阪市\n北区"}, 1);
        ExpandTextBoxes(doc, record);
        // The break that came from the value is now CR LF like the template's own, which is not
        // doubled.
        QCOMPARE(doc.textBoxes.at(0).caption, QStringLiteral("大阪市\r\n北区\r\n山田 様"));
        QCOMPARE(doc.textBoxes.at(1).caption, plain.caption);
        QCOMPARE(layout.textBoxes.at(0).caption, withField.caption);
    }
};

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class.
QTEST_GUILESS_MAIN(TestMerge)
#include "test_merge.moc"
