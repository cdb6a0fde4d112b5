// The pages of a batch: the layout with its fields filled in from each
// chosen record of a data file in turn, read as the pages are drawn.
#pragma once

#include "data_file.h"
#include "document.h"
#include "field_expansion.h"
#include "print_render.h"
#include "record_range.h"

#include <QString>

class MergePages {
public:
    MergePages(const Document &layout, const QString &dataPath, const merge::RecordRange &range);

    // The next chosen record's page; End after the last, Failed at a fault
    // of the data file (dataError()).
    PageStep next(const Document *&doc);
    NextPageDocument source()
    {
        return [this](const Document *&doc) { return next(doc); };
    }

    const merge::DataError &dataError() const { return reader_.error(); }
    qint64 pagesGiven() const { return pages_; }
    // The number of the record of the last page given (0: none yet).
    qint64 lastRecord() const { return lastRecord_; }
    // How many records of the file were read, chosen or not.
    qint64 recordsRead() const { return row_.number; }

private:
    const Document &layout_;
    merge::DataFileReader reader_;
    merge::RecordRange range_;
    merge::MergeRecord record_;
    merge::DataRecord row_;
    Document page_;
    qint64 pages_ = 0;
    qint64 lastRecord_ = 0;
};
