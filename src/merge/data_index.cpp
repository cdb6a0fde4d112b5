/*
 * Counts a data file's records in one pass and fetches any of them later by number. build() notes
 * the reader's position before every kStride-th record; read() opens the file anew, resumes at the
 * mark at or before the wanted record and reads on to it. The size and modification time taken by
 * build() guard those marks, since they are byte offsets into that very file.
 */
#include "data_index.h"

#include <QFileInfo>

namespace merge {
namespace {

// How often the count reports its progress.
constexpr qint64 kProgressRecords = 4096;

}  // namespace

DataIndex DataIndex::build(const QString &path, const Progress &progress)
{
    DataIndex index;
    index.path_ = path;
    const QFileInfo info(path);
    // Taken before the reading starts, so a change made while counting shows as a mismatch in
    // read().
    index.sizeBytes_ = info.size();
    index.modified_ = info.lastModified();

    DataFileReader reader(path);
    if (reader.error()) {
        index.error_ = reader.error();
        return index;
    }
    index.columns_ = reader.columns();
    DataRecord record;
    for (;;) {
        // Must be taken before next(), which moves past the record the mark is for.
        const ReadPosition at = reader.position();
        if (!reader.next(record))
            break;
        // Marks fall on records 1, 65, 129 and so on.
        if ((record.number - 1) % kStride == 0)
            index.marks_.append(at);
        if (progress && record.number % kProgressRecords == 0 && !progress(at.offset, index.sizeBytes_)) {
            index.cancelled_ = true;
            break;
        }
    }
    if (reader.error() || index.cancelled_) {
        index.error_ = reader.error();
        index.marks_.clear();
        return index;
    }
    // next() leaves the number alone at the end of the file, so this is the last record's, or 0
    // for a file with only a header.
    index.records_ = record.number;
    index.encoding_ = reader.encoding();
    index.marks_.squeeze();
    if (progress)
        progress(index.sizeBytes_, index.sizeBytes_);
    return index;
}

bool DataIndex::read(qint64 n, DataRecord &record, DataError *error) const
{
    DataError fault;
    if (!valid() || n < 1 || n > records_) {
        // The fault is still None here, so a number out of range fails without naming an error in
        // the file.
        if (error)
            *error = fault;
        return false;
    }
    const QFileInfo info(path_);
    if (!info.exists() || info.size() != sizeBytes_ || info.lastModified() != modified_) {
        fault.kind = info.exists() ? DataError::Kind::Changed : DataError::Kind::CannotOpen;
        if (error)
            *error = fault;
        return false;
    }
    DataFileReader reader(path_);
    // For n = 130, 129 / 64 is 2: the mark of record 129, from which two records are read.
    const ReadPosition &mark = marks_.at((n - 1) / kStride);
    DataRecord r;
    bool found = reader.resume(mark);
    while (found && reader.next(r) && r.number < n) {
    }
    found = found && !reader.error() && r.number == n;
    // The caller's record is written only on success.
    if (found)
        record = std::move(r);
    if (!found && error) {
        *error = reader.error();
        // The reader ended early without a fault of its own, so the file no longer holds what was
        // counted.
        if (!*error)
            error->kind = DataError::Kind::Changed;
    }
    return found;
}

}  // namespace merge
