// A picture read straight at another size. A 600-dpi page shown on the
// screen or printed through a page bitmap never needs its full pixels: the
// file's rows stream through a ShrinkingSink, so the whole picture is never
// held.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace imaging {

// The picture's size in pixels as shown (EXIF turns applied) without
// decoding its pixels; nothing when the file is not a picture this program
// reads.
std::optional<QSize> PictureSize(const QString &path);

// The picture stretched (smoothly: area-averaged down, linear up) to
// `size`, RGB32; null when it cannot be read.
QImage LoadPictureAtSize(const QString &path, QSize size);

}  // namespace imaging
