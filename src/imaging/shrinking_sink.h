// A RowSink that makes a picture of a given size as the rows stream in:
// each source row is added, weighted, into the one or two target rows it
// covers (area averaging), so a 600-dpi page becomes a screen page without
// ever being held whole. A picture smaller than the target along an axis is
// stretched up smoothly along it instead (linear, as Stretch does).
// Transparency is flattened onto white paper; on request the alpha is
// averaged as well and kept beside, so that the picture is the whitened
// a P + (1 - a) 255 of the averaged premultiplied colour.
//
// One thread: averaging a 600-dpi page takes about 25 ms. Splitting the
// columns over two threads, or running the averaging and the work copy's
// writing on a thread beside the decoder, was measured here and was no
// faster (the reading, decoding and writing share the memory bus).
#pragma once

#include "row_sink.h"

#include <QImage>
#include <QSize>
#include <memory>

namespace imaging {

class ShrinkingSink : public RowSink {
public:
    enum class AlphaMode { Flatten, Keep };
    explicit ShrinkingSink(QSize target, AlphaMode alpha = AlphaMode::Flatten);
    ~ShrinkingSink() override;

    bool begin(const PictureHeader &header) override;
    bool rows(int y, int count, const uchar *data, qsizetype stride) override;
    bool end() override;
    bool takesGreyRows() const override { return true; }

    // The picture at the target size (RGB32) once end() succeeded, else null.
    QImage picture() const;
    // With AlphaMode::Keep and a picture that has an alpha channel: its
    // alpha at the target size (Grayscale8, 255 opaque); else null.
    QImage alpha() const;
    // What begin() was told.
    const PictureHeader &header() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace imaging
