// The few EXIF facts a form picture needs: which way up it was taken and
// the resolution the camera or scanner stated. Read by hand from the first
// image directory (IFD0), every offset checked against the block.
#pragma once

#include "row_sink.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace imaging {

struct ExifFacts {
    // 1 upright, 2 mirrored, 3 upside down, 4 mirrored upside down,
    // 5..8 the four that lie on their side (6: turn a quarter clockwise to
    // show it, 8: a quarter counter-clockwise). 1 when absent or unknown.
    int orientation = 1;
    // Dots per inch from XResolution / YResolution in the ResolutionUnit
    // (inches when the unit is missing, centimetres converted), taken as
    // StatedDpi takes them; 0 when the block states none, or states them
    // without a unit.
    double dpiX = 0;
    double dpiY = 0;
};

// `tiff` is the TIFF structure of an EXIF block: the byte-order mark ("II"
// or "MM"), 42, the offset of IFD0. A leading "Exif\0\0" (as in a JPEG's
// APP1 segment, and in some PNG eXIf chunks) is skipped. Anything damaged
// or missing gives the defaults.
ExifFacts ReadExif(const uchar *tiff, qsizetype size);

// True for the orientations stored on their side (5..8): the picture as
// shown is the stored one with width and height, and the resolutions,
// exchanged.
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns a picture stored in EXIF `orientation` upright on its way to
// `target`. Decoders push stored rows (and a header with the stored size and
// resolution); the target receives the rows as shown. Orientation 1 passes
// straight through, 2 mirrors each band as it comes; the others need the
// whole picture, which is held (3 or 4 bytes a pixel) until end().
class UprightSink : public RowSink {
public:
    UprightSink(RowSink &target, int orientation);
    ~UprightSink() override;

    bool begin(const PictureHeader &stored) override;
    bool rows(int y, int count, const uchar *data, qsizetype stride) override;
    bool end() override;

private:
    bool emitTurned();

    RowSink &target_;
    int orientation_;
    PictureHeader stored_;
    std::unique_ptr<uchar[]> whole_;  // stored rows, for orientations 3..8
    std::vector<uchar> band_;         // rows on their way to the target
};

}  // namespace imaging
