// The data file attached to the layout in the window, and the record the
// canvas and the preview show. The file is counted once (DataIndex) and a
// record is read when it is shown, so only one record is held.
#pragma once

#include "data_index.h"
#include "document.h"
#include "field_expansion.h"

#include <QString>
#include <QStringList>
#include <memory>

class DataAttachment {
public:
    bool attached() const { return index_ != nullptr; }

    // Attaches a counted file (index.valid()) and shows its first record.
    // False, with the old attachment kept, when that record cannot be read.
    bool attach(merge::DataIndex index, merge::DataError *error = nullptr);
    void detach();

    // Empty / 0 while nothing is attached.
    QString path() const;
    QStringList columns() const;
    qint64 recordCount() const;
    // The record shown, from 1; 0 while none is (nothing attached, no records).
    qint64 current() const { return current_; }

    // Shows record n, held to 1 … recordCount(). False, with the shown
    // record kept, when the file cannot give it any more.
    bool show(qint64 n, merge::DataError *error = nullptr);

    // The record shown, as fields see it; null while none is.
    const merge::MergeRecord *record() const { return current_ > 0 ? &record_ : nullptr; }

    // Reads record n afresh (1 … recordCount()), without changing the one shown.
    bool read(qint64 n, merge::DataRecord &record, merge::DataError *error = nullptr) const;

    // The counted file, shared with work that reads it on (a batch).
    std::shared_ptr<const merge::DataIndex> index() const { return index_; }

private:
    std::shared_ptr<const merge::DataIndex> index_;
    merge::MergeRecord record_;
    qint64 current_ = 0;
};

// The layout as the canvas and the preview draw it: the text boxes with the
// shown record's fields filled in; the layout itself unless a record is shown.
Document DocumentWithRecord(const Document &doc, const DataAttachment &data);

// One text box as it is drawn, with the shown record's fields filled in.
TextBox TextBoxWithRecord(const TextBox &box, const DataAttachment &data);
