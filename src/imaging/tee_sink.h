// One stream of rows feeding two sinks: a decoded form goes to its work
// copy and to the page picture in the same pass.
#pragma once

#include "row_sink.h"

namespace imaging {

class TeeSink : public RowSink {
public:
    // Neither sink is owned. end() ends `first`, then `second` only when
    // the first succeeded: put a file writer second, and its file appears
    // only when everything before it went well.
    TeeSink(RowSink &first, RowSink &second) : first_(first), second_(second) {}

    bool begin(const PictureHeader &header) override { return first_.begin(header) && second_.begin(header); }
    bool rows(int y, int count, const uchar *data, qsizetype stride) override
    {
        return first_.rows(y, count, data, stride) && second_.rows(y, count, data, stride);
    }
    bool end() override { return first_.end() && second_.end(); }
    bool takesGreyRows() const override { return first_.takesGreyRows() && second_.takesGreyRows(); }

private:
    RowSink &first_;
    RowSink &second_;
};

}  // namespace imaging
