// PNG decoding on libspng, a band of rows at a time.
#pragma once

#include "row_sink.h"

#include <QString>

namespace imaging {

// Pushes the rows of the PNG file at `path` into `sink`, top row first and
// upright (an eXIf orientation is applied), as 8-bit RGB, or RGBA when the
// file has an alpha channel or a tRNS colour. Every colour type and bit
// depth is read; 16-bit samples are rounded to 8 bits; gamma, chromaticity
// and colour-profile chunks are not applied. The resolution is pHYs in
// dots per metre, else the eXIf block's.
//
// The file is whole when its IEND chunk is reached; bytes after IEND are
// ignored. False, without the sink's end(), when the file is not a PNG, is
// cut short or damaged (IEND missing, a CRC error in a critical chunk, a
// broken deflate stream or Adler-32, pixel data that ends early), is over
// kMaxSidePx / kMaxPixels, or claims more rows than its pixel data could
// hold; or when the sink stops. A CRC error in an ancillary chunk drops
// that chunk, as libpng (and so ImageMagick) does.
bool StreamPng(const QString &path, RowSink &sink);

}  // namespace imaging
