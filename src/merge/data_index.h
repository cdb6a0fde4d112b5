// A data file read through once to count its records and note where they
// lie, so that any record can be read again later without holding the file:
// the position of every kStride-th record is kept (32 bytes for 64 records),
// and a record is read onwards from the nearest one before it.
#pragma once

#include "data_file.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace merge {

class DataIndex {
public:
    static constexpr qint64 kStride = 64;

    // Told the bytes read so far and the file's size, now and then while
    // counting; returning false stops the count (cancelled()).
    using Progress = std::function<bool(qint64 bytesRead, qint64 bytesTotal)>;

    DataIndex() = default;

    // Reads the whole file once. A fault leaves error() set and no records.
    static DataIndex build(const QString &path, const Progress &progress = {});

    const QString &path() const { return path_; }
    const DataError &error() const { return error_; }
    bool cancelled() const { return cancelled_; }
    bool valid() const { return !error_ && !cancelled_ && !path_.isEmpty(); }

    const QStringList &columns() const { return columns_; }
    TextEncoding encoding() const { return encoding_; }
    qint64 recordCount() const { return records_; }

    // Record n, from 1. False when n is out of range or the file cannot give
    // it any more (changed or gone since it was counted: `error`).
    bool read(qint64 n, DataRecord &record, DataError *error = nullptr) const;

private:
    QString path_;
    DataError error_;
    bool cancelled_ = false;
    QStringList columns_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    qint64 records_ = 0;
    // Where records 1, 1 + kStride, 1 + 2 kStride ... start.
    QVector<ReadPosition> marks_;
    // What the file was when counted: a later read of another file is refused.
    qint64 sizeBytes_ = 0;
    QDateTime modified_;
};

}  // namespace merge
