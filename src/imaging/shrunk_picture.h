// A picture read straight at another size. A 600-dpi page shown on the
// screen or printed through a page bitmap never needs its full pixels: the
// file's rows stream through a ShrinkingSink, so the whole picture is never
// held (BMP files are read row by row from a memory map).
#pragma once

#include "row_sink.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace imaging {

// The picture's size in pixels without reading its pixels; nothing when
// the file is not a picture this program reads.
std::optional<QSize> PictureSize(const QString &path);

// Pushes the rows of a PNG, JPEG, BMP or GIF file (known by its content)
// into `sink`, top row first. False when the file cannot be read whole or
// the sink stopped.
bool StreamPictureFile(const QString &path, RowSink &sink);

// The picture stretched (smoothly: area-averaged down, linear up) to
// `size`, RGB32; null when it cannot be read.
QImage LoadPictureAtSize(const QString &path, QSize size);

}  // namespace imaging
