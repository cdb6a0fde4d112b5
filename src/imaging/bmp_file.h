// Our own BMP reader. It takes the kinds a form may come in: 1-, 4- and
// 8-bit palettes (plain or run-length encoded), 16-bit (5-5-5, 5-6-5 or
// any masks, scaled to 0..255), 24-bit and 32-bit (with an alpha mask when
// the header gives one); Windows info headers of 40, 108 and 124 bytes,
// Adobe's of 52 and 56, OS/2's of 12 and 16 to 64, and longer ones of no
// known kind, read as far as a 124-byte header and skipped beyond; rows
// stored bottom-up or top-down. Every offset and length is checked against
// the file before it is used, and a run-length picture must code its last
// row to the end (the end-of-bitmap mark may be missing): a cut file is
// refused, never shown partly black. The file is read a band of rows at a
// time, so a 600-dpi page is never held whole.
#pragma once

#include "image_file.h"
#include "row_sink.h"

#include <QImage>
#include <QString>
#include <optional>

namespace imaging {

// What a BMP header says, once it has been checked against the file.
struct BmpFacts {
    int widthPx = 0;
    int heightPx = 0;        // always positive; topDown says how rows run
    bool topDown = false;
    int bitsPerPixel = 0;    // 1, 4, 8, 16, 24 or 32
    int compression = 0;     // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields, 6 alpha bit fields
    bool alpha = false;      // a 32- or 16-bit picture with an alpha mask
    bool grey = false;       // a palette whose colours are all grey
    double dpiX = 0;         // as StatedDpi takes the header's; 0 when it states none
    double dpiY = 0;
};

// The header of a BMP file, checked; nothing when the file is no BMP this
// reader takes (a foreign or damaged file).
std::optional<BmpFacts> ReadBmpFacts(const QString &path);

// Pushes the picture's rows, top row first, into `sink` (RGB, or RGBA for
// an alpha mask). False when the file is not a whole, readable BMP or the
// sink stopped; the sink's end() is called only after the last row of a
// whole file.
bool StreamBmp(const QString &path, RowSink &sink);

// The whole picture as a QImage: palettes stay palettes (Format_Mono for
// 1 bit, Format_Indexed8 for 4 and 8 bits), others become RGB32 or ARGB32.
// A null image when the file is no BMP this reader takes, or is damaged.
// `facts` receives the header's facts when given.
QImage LoadBmpImage(const QString &path, BmpFacts *facts = nullptr);

}  // namespace imaging
