/*
 * Holds the attached data file and its shown record, and fills that record's fields into copies of
 * the layout for drawing. Attaching and showing read into a local row first and change the members
 * only once the read has worked, so a failure leaves the earlier state whole.
 */
#include "data_attachment.h"

#include <algorithm>

bool DataAttachment::attach(merge::DataIndex index, merge::DataError *error)
{
    // Shared and const, so work that still holds the earlier index keeps reading it after a new
    // file is attached.
    auto counted = std::make_shared<const merge::DataIndex>(std::move(index));
    merge::MergeRecord first(counted->columns());
    if (counted->recordCount() > 0) {
        merge::DataRecord row;
        if (!counted->read(1, row, error))
            return false;
        first.setValues(row.values, row.number);
    }
    index_ = std::move(counted);
    record_ = std::move(first);
    // With 0, record() gives null and the layout is drawn with its fields unfilled, though the
    // columns are known.
    current_ = index_->recordCount() > 0 ? 1 : 0;
    return true;
}

void DataAttachment::detach()
{
    // Only this share is dropped; a batch holding the index can go on.
    index_.reset();
    record_ = merge::MergeRecord();
    current_ = 0;
}

QString DataAttachment::path() const
{
    return index_ ? index_->path() : QString();
}

QStringList DataAttachment::columns() const
{
    return index_ ? index_->columns() : QStringList();
}

qint64 DataAttachment::recordCount() const
{
    return index_ ? index_->recordCount() : 0;
}

bool DataAttachment::show(qint64 n, merge::DataError *error)
{
    // This also protects the clamp, which needs an upper bound of at least 1.
    if (!index_ || index_->recordCount() == 0)
        return false;
    // With 10 records, 0 shows record 1 and 99 shows record 10.
    n = std::clamp<qint64>(n, 1, index_->recordCount());
    if (n == current_)
        return true;
    merge::DataRecord row;
    if (!index_->read(n, row, error))
        return false;
    record_.setValues(row.values, row.number);
    current_ = n;
    return true;
}

bool DataAttachment::read(qint64 n, merge::DataRecord &record, merge::DataError *error) const
{
    // Unlike show(), n is not clamped here. With nothing attached the result is false and error
    // stays untouched.
    return index_ && index_->read(n, record, error);
}

Document DocumentWithRecord(const Document &doc, const DataAttachment &data)
{
    // The copy shares the layout's buffers; only boxes with fields are rewritten.
    Document shown = doc;
    if (const merge::MergeRecord *record = data.record())
        merge::ExpandTextBoxes(shown, *record);
    return shown;
}

TextBox TextBoxWithRecord(const TextBox &box, const DataAttachment &data)
{
    TextBox shown = box;
    // Expanded from the box's own caption, so the field marks in the layout survive for the next
    // record.
    if (const merge::MergeRecord *record = data.record())
        shown.caption = merge::ExpandCaption(box.caption, *record);
    return shown;
}
