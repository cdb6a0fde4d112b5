// JPEG decoding on libjpeg-turbo, a band of rows at a time.
#pragma once

#include <QSize>

#include "row_sink.h"

#include <QString>

namespace imaging {

// Pushes the rows of the JPEG file at `path` into `sink`, top row first and
// upright (the EXIF orientation is applied), as 8-bit RGB. Grey, YCbCr,
// RGB, CMYK and YCCK pictures are read, baseline, progressive or
// arithmetic-coded; CMYK is taken as Adobe writes it (inverted) and turned
// into RGB without a colour profile, as ImageMagick does.
//
// The resolution is the EXIF block's when the JFIF header states none,
// gives only an aspect ratio, or says 72 dpi (the value many writers put
// there by default); else the JFIF density. Both are taken as StatedDpi
// takes them.
//
// The file is whole when every row is decoded from the bytes present:
// bytes after the end-of-image marker are ignored, and a file that stops
// right where that marker belongs is whole too. False, without the sink's
// end(), when the file is not a JPEG, ends inside its headers or in the
// middle of a scan ("premature end of data segment"), lacks scans that its
// picture needs, is arithmetic-coded and lacks its end marker, cannot be
// decoded, is over kMaxSidePx / kMaxPixels or claims more blocks than its
// bytes could code; or when the sink stops.
//
// With `atLeast` given, the picture is decoded reduced (libjpeg-turbo's DCT
// scaling, by n / 8) to the smallest size that still covers `atLeast` as
// shown; the sink learns that size, and the resolution scaled with it.
bool StreamJpeg(const QString &path, RowSink &sink, QSize atLeast = {});

}  // namespace imaging
