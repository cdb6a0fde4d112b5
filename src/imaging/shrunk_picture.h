// A picture read straight at a smaller size. A 600-dpi page printed through
// a page bitmap never needs its full pixels: an uncompressed BMP (the form's
// work copy) is read row by row and area-averaged as it comes, so the whole
// picture is never held. Other files are read whole and stretched.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace imaging {

// The picture's size in pixels without reading its pixels; nothing when
// the file is not a picture this program reads.
std::optional<QSize> PictureSize(const QString &path);

// The picture stretched (smoothly) to `size`, RGB32; null when it cannot
// be read.
QImage LoadPictureAtSize(const QString &path, QSize size);

}  // namespace imaging
