// Counting a data file once and reading any record of it again later, as
// the window does when it shows one record at a time.
#include "codepage.h"
#include "data_attachment.h"
#include "data_file.h"
#include "data_index.h"
#include "file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace merge;

namespace {

// The loop ends on a fault just as it does at the end of the file, so the caller has to check how
// many records came back.
QList<QStringList> recordsOf(const QString &path)
{
    DataFileReader reader(path);
    QList<QStringList> records;
    DataRecord r;
    while (reader.next(r))
        records.append(r.values);
    return records;
}

}  // namespace

// The slots share one temporary directory but use different file names, so they do not disturb one
// another.
class TestDataIndex : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Writing under a name already used replaces that file, which the test of a changed file
    // relies on.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return fileWith(dir_, name, bytes);
    }

    // 300 records across several index marks: quoted line breaks, blank
    // lines between records, and CP932 text only past the first 64 KB, so
    // a reader that starts in the middle must take the encoding with it.
    QString mixedFile()
    {
        QString csv = QStringLiteral("no,name,note\r\n");
        // The first 200 records carry 400 letters each, 80000 bytes in all, so record 201, the
        // first in Japanese, lies beyond 64 KB. Every seventh record spans two lines and has a
        // blank line after it.
        for (int i = 1; i <= 300; ++i) {
            const QString pad = QString(i <= 200 ? 400 : 0, QLatin1Char('x'));
            if (i % 7 == 0)
                csv += QStringLiteral("%1,\"row %1\nsecond line\",%2\r\n\r\n").arg(i).arg(pad);
            else if (i > 200)
                csv += QStringLiteral("%1,山田 %1 髙橋,①%2\r\n").arg(i).arg(pad);
            else
                csv += QStringLiteral("%1,row %1,%2\r\n").arg(i).arg(pad);
        }
        return write(QStringLiteral("mixed.csv"), cp932::encode(csv));
    }

private slots:
    void anyRecordReadsAsInSequence()
    {
        const QString path = mixedFile();
        const QList<QStringList> all = recordsOf(path);
        QCOMPARE(all.size(), 300);
        const DataIndex index = DataIndex::build(path);
        QVERIFY2(index.valid(), qPrintable(DataErrorText(index.error())));
        QCOMPARE(index.recordCount(), 300);
        QCOMPARE(index.columns(), QStringList({"no", "name", "note"}));
        // The index has gone through the whole file, so it reports CP932 although the first 200
        // records are plain ASCII.
        QCOMPARE(int(index.encoding()), int(TextEncoding::Cp932));
        // Backwards, so no read can lean on the one before it.
        for (qint64 n : {300, 257, 201, 200, 129, 128, 65, 64, 63, 7, 1}) {
            // The numbers chosen take in both ends, the neighbours of 64 and 128, the change to
            // Japanese text between 200 and 201, and record 7 with its quoted line break.
            DataRecord r;
            DataError e;
            QVERIFY2(index.read(n, r, &e), qPrintable(QStringLiteral("%1: %2").arg(n).arg(DataErrorText(e))));
            QCOMPARE(r.number, n);
            // Records are numbered from 1 and the list from 0.
            QCOMPARE(r.values, all.at(n - 1));
        }
        DataRecord r;
        // Valid numbers run from 1 to the record count; those just outside are refused.
        QVERIFY(!index.read(0, r));
        QVERIFY(!index.read(301, r));
    }

    void faultyFileIsNotCounted()
    {
        const QString path = write(QStringLiteral("ragged.csv"), "a,b\n1,2\n3,4\n5\n");
        const DataIndex index = DataIndex::build(path);
        QVERIFY(!index.valid());
        QCOMPARE(int(index.error().kind), int(DataError::Kind::FieldCount));
        QCOMPARE(index.error().line, 4);
        QCOMPARE(index.recordCount(), 0);
    }

    void countCanBeStopped()
    {
        QByteArray csv = "n\n";
        for (int i = 0; i < 20000; ++i)
            csv += QByteArray::number(i) + '\n';
        const QString path = write(QStringLiteral("long.csv"), csv);
        qint64 lastRead = -1, total = 0;
        int calls = 0;
        bool forwards = true;
        const DataIndex stopped = DataIndex::build(path, [&](qint64 read, qint64 size) {
            // Progress has to rise strictly from call to call; a repeated position would fail too.
            forwards = forwards && read > lastRead;
            lastRead = read, total = size;
            // The first call answers true and the second false, which stops the count. Exactly two
            // calls prove that no more come after the refusal.
            return ++calls < 2;
        });
        QVERIFY(forwards);
        QCOMPARE(calls, 2);
        QVERIFY(stopped.cancelled());
        QVERIFY(!stopped.valid());
        QCOMPARE(total, csv.size());
        // The stop came partway: something had been read, but not the whole file.
        QVERIFY(lastRead > 0 && lastRead < total);

        const DataIndex whole = DataIndex::build(path, [&](qint64, qint64) { return true; });
        QVERIFY(whole.valid());
        QCOMPARE(whole.recordCount(), 20000);
    }

    void fileChangedSinceCountingIsRefused()
    {
        const QString path = write(QStringLiteral("changing.csv"), "名前\n一\n二\n三\n");
        DataAttachment data;
        // Attaching shows the first record at once, without a call to show.
        QVERIFY(data.attach(DataIndex::build(path)));
        QCOMPARE(data.current(), 1);
        QVERIFY(data.show(3));
        QCOMPARE(*data.record()->value(QStringLiteral("名前")), QStringLiteral("三"));

        // The index still describes the old three records, so a read from the new file could give
        // the wrong text. The read has to fail as Changed.
        write(QStringLiteral("changing.csv"), "名前\n壱\n弐\n参\n四\n");
        DataError e;
        QVERIFY(!data.show(2, &e));
        QCOMPARE(int(e.kind), int(DataError::Kind::Changed));
        // The record shown stays what it was.
        QCOMPARE(data.current(), 3);
        QCOMPARE(*data.record()->value(QStringLiteral("名前")), QStringLiteral("三"));

        QFile::remove(path);
        // A file that is gone is told apart from one that has changed.
        QVERIFY(!data.show(1, &e));
        QCOMPARE(int(e.kind), int(DataError::Kind::CannotOpen));
    }

    void attachmentShowsFieldsOfItsRecord()
    {
        const QString path = write(QStringLiteral("people.csv"), "氏名,住所\n山田,\"東京\n千代田\"\n鈴木,大阪\n");
        Document doc;
        TextBox plain, field;
        plain.caption = QStringLiteral("様");
        field.caption = QStringLiteral("${住所}:${氏名}(${#})");
        doc.textBoxes = {plain, field};

        DataAttachment data;
        // With nothing attached the fields stay as written in the template.
        QCOMPARE(DocumentWithRecord(doc, data).textBoxes.at(1).caption, field.caption);
        QVERIFY(data.attach(DataIndex::build(path)));
        QCOMPARE(data.recordCount(), 2);
        // The line feed inside the quoted value comes out as CR LF, and ${#} gives the record's
        // number.
        QCOMPARE(DocumentWithRecord(doc, data).textBoxes.at(1).caption, QStringLiteral("東京\r\n千代田:山田(1)"));
        // Past the last record stays on the last.
        QVERIFY(data.show(99));
        QCOMPARE(data.current(), 2);
        QCOMPARE(TextBoxWithRecord(field, data).caption, QStringLiteral("大阪:鈴木(2)"));
        QCOMPARE(DocumentWithRecord(doc, data).textBoxes.at(0).caption, plain.caption);
        // The expansion works on a copy; the document keeps its fields, ready for the next record.
        QCOMPARE(doc.textBoxes.at(1).caption, field.caption);

        data.detach();
        QVERIFY(!data.attached());
        // Record numbers start at 1, so 0 stands for no record shown.
        QCOMPARE(data.current(), 0);
        QCOMPARE(TextBoxWithRecord(field, data).caption, field.caption);
    }
};

QTEST_GUILESS_MAIN(TestDataIndex)
#include "test_data_index.moc"
