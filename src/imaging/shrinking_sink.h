// A RowSink that makes a picture of a given size as the rows stream in:
// each source row is added, weighted, into the one or two target rows it
// covers (area averaging), so a 600-dpi page becomes a screen page without
// ever being held whole. A picture smaller than the target along an axis is
// stretched up smoothly along it instead (linear, as Stretch does).
// Transparency is flattened onto white paper. Large pictures are averaged
// on two threads, each taking half of the target's columns.
#pragma once

#include "row_sink.h"

#include <QImage>
#include <QSize>
#include <memory>

namespace imaging {

class ShrinkingSink : public RowSink {
public:
    // `threads`: 1 or 2; 0 lets the sink use a second core when there is
    // one and the picture is large enough for it to pay.
    explicit ShrinkingSink(QSize target, int threads = 0);
    ~ShrinkingSink() override;

    bool begin(const PictureHeader &header) override;
    bool rows(int y, int count, const uchar *data, qsizetype stride) override;
    bool end() override;

    // The picture at the target size (RGB32) once end() succeeded, else null.
    QImage picture() const;
    // What begin() was told.
    const PictureHeader &header() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace imaging
