// Pictures from files and from the clipboard, made ready to place: the
// kind told from the file's own structure, the size from its resolution,
// the pixels decoded once, straight at that size.
#pragma once

#include "pending_picture.h"

#include <QString>

namespace picture_files {

// The kind a picture file is placed as: a PNG with an alpha channel, or a
// palette PNG whose transparency has levels between none and full, is
// masked (51); a PNG with one transparent colour keyed (54); a GIF with a
// transparent colour keyed (55); anything else opaque (12). Told from the
// PNG's chunks and the GIF's graphic control block, never from a search
// of the bytes. Picture for files this program does not read.
ItemKind KindOfFile(const QString &path);

// The pending picture of a file, at magnification 1. Null when the path
// is not a regular file (a folder, a pipe) or the picture cannot be read.
PendingPicture FromFile(const QString &path, const units::PixelScale &scale);

// The pending picture of a clipboard picture: an opaque picture at its
// pixel size within the limits, transparency flattened onto white.
PendingPicture FromClipboardImage(const QImage &image, const units::PixelScale &scale);

// For a keyed picture: every pixel whose alpha is under half becomes the
// key, the others their own colour (un-whitened), and the key is a colour
// no remaining pixel has, `preferred` when it is free. `whitened` is
// a P + (1 - a) 255 (RGB32), `alpha` its alpha (Grayscale8).
struct Keyed {
    QImage picture;
    QRgb key = 0;
};
Keyed KeyByAlpha(const QImage &whitened, const QImage &alpha, QRgb preferred);

}  // namespace picture_files
