/*
 * Fills a copy of the layout from one chosen record per call, reading the data file forward only.
 * The page handed out belongs to this object and is overwritten by the following call.
 */
#include "merge_pages.h"

// The layout is kept by reference and must outlive the pages.
MergePages::MergePages(const Document &layout, const QString &dataPath, const merge::RecordRange &range)
    : layout_(layout), reader_(dataPath), range_(range), record_(reader_.columns()), page_(layout)
{
}

PageStep MergePages::next(const Document *&doc)
{
    if (reader_.error())
        return PageStep::Failed;
    while (row_.number < range_.last() && reader_.next(row_)) {
        if (!range_.contains(row_.number))
            continue;
        record_.setValues(row_.values, row_.number);
        // Taken afresh from the layout each time, because expanding the previous record replaced
        // the fields in page_.
        page_.textBoxes = layout_.textBoxes;
        merge::ExpandTextBoxes(page_, record_);
        ++pages_;
        lastRecord_ = row_.number;
        doc = &page_;
        return PageStep::Page;
    }
    return reader_.error() ? PageStep::Failed : PageStep::End;
}
