// Our BMP writer: the rows a decoder hands over, written straight to the
// file a band at a time.
#pragma once

#include "row_sink.h"

#include <QString>
#include <memory>

namespace imaging {

// A sink that writes the rows it is given as a bottom-up BMP with
// the header's resolution (96 dpi when it states none). The file appears
// only when end() succeeds; a failure anywhere leaves any earlier file of
// that name untouched. Alpha is flattened onto white; grey rows are
// written as equal R, G and B, or kept 8-bit (Depth::GreyAs8Bit).
class BmpWriter : public RowSink {
public:
    enum class Mode {
        Durable,   // flushed to the disk before it replaces the old file (QSaveFile)
        WorkFile,  // not flushed: a file of the run's private folder, gone when it ends
    };
    enum class Depth {
        Rgb24,       // every picture 24-bit
        GreyAs8Bit,  // grey rows as an 8-bit grey palette picture, a third of the bytes
    };
    explicit BmpWriter(const QString &path, Mode mode = Mode::Durable, Depth depth = Depth::Rgb24);
    ~BmpWriter() override;
    bool begin(const PictureHeader &header) override;
    bool rows(int y, int count, const uchar *data, qsizetype stride) override;
    bool end() override;
    bool takesGreyRows() const override { return true; }
    // The failure was the disk's (the file could not be written), not the picture's.
    bool writeFailed() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace imaging
