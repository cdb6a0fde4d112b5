// A data file for printing many forms: CSV or TSV with a header row that
// names the columns, in UTF-8 (with or without a BOM) or CP932, told apart
// by the bytes. The file is read a record at a time, so its size does not
// matter; only one record is held, and it may not pass kMaxRecordBytes.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace merge {

enum class TextEncoding { Utf8, Cp932 };

struct DataError {
    enum class Kind {
        None,
        CannotOpen,      // detail: the system's reason
        NotText,         // a NUL byte: a picture, a spreadsheet, not a text file
        BadBytes,        // bytes that are neither UTF-8 nor CP932 (UTF-8 files)
        NoHeader,        // the file holds no header row
        FieldCount,      // a row with more or fewer fields than the header
        OpenQuote,       // a quoted field still open at the end of the file
        RecordTooLarge,  // a record past kMaxRecordBytes (a quote never closed?)
        ReadFailed,      // detail: the system's reason
        Changed,         // the file is no longer the one that was counted
    };
    Kind kind = Kind::None;
    qint64 line = 0;       // the line of the file it is on, from 1
    int fields = 0;        // FieldCount: the row's fields
    int headerFields = 0;  // FieldCount: the header's
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }
};

// The fault as one English line, "line 7: 3 fields where the header has 4".
QString DataErrorText(const DataError &error);

struct DataRecord {
    qint64 number = 0;     // from 1, the header row not counted
    qint64 line = 0;       // the line of the file it starts on
    QStringList values;    // one a column; line breaks inside a field as "\n"
};

// Where a reader stands between two records, to come back to later with
// another reader of the same file.
struct ReadPosition {
    qint64 offset = 0;   // the byte the next row starts at
    qint64 line = 0;     // lines read before it
    qint64 records = 0;  // records read before it
    TextEncoding encoding = TextEncoding::Utf8;
    bool encodingShown = false;
};

class DataFileReader {
public:
    static constexpr qint64 kMaxRecordBytes = qint64(1) << 20;

    // Opens the file and reads its header row; check error() after.
    explicit DataFileReader(const QString &path);

    const DataError &error() const { return error_; }
    TextEncoding encoding() const { return encoding_; }
    QChar delimiter() const { return delimiter_; }
    // The column names, trimmed.
    const QStringList &columns() const { return columns_; }

    // The next record; false at the end of the file or at a fault (error()).
    // Lines holding nothing are skipped.
    bool next(DataRecord &record);

    // Where the next record would be read from.
    ReadPosition position() const;
    // Goes to a position another reader of this file took; false (and
    // error()) when the file cannot go there.
    bool resume(const ReadPosition &at);

private:
    bool readRow(QStringList &fields, qint64 &startLine);
    bool readLine(QString &line);

    QFile file_;
    QByteArray lineBytes_;  // the line being read
    DataError error_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    // Whether the bytes so far told the encoding: plain ASCII fits both,
    // so a file may show it only past the part looked at first.
    bool encodingShown_ = false;
    QChar delimiter_ = QLatin1Char(',');
    QStringList columns_;
    qint64 line_ = 0;      // lines read so far
    qint64 records_ = 0;
};

}  // namespace merge
