// GIF transparency: reading the graphic control extension of a file, and
// writing a picture as a GIF whose one colour is transparent.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace imaging {

struct GifInfo {
    bool valid = false;          // header, screen descriptor and one image found
    int widthPx = 0;             // logical screen size
    int heightPx = 0;
    bool transparent = false;    // the first image's control extension sets the flag
    int transparentIndex = -1;
    QRgb transparentColour = 0;  // palette entry at that index (opaque RGB)
    QList<QRgb> palette;         // the table the first image uses (local, else global)
};

// Walks the file's blocks up to the first image; never decodes pixels.
GifInfo ReadGifInfo(const QString &path);

// Walks every block of the file, each checked against the bytes present,
// and says whether it holds at least one whole image and ends at its
// trailer, or without one right after a whole block (writers do drop the
// trailer). A file cut inside a block, which Qt would show with black
// rows, is not whole.
bool GifIsWhole(const QString &path);

// Writes `image` as a single-image GIF89a in which every pixel of the
// colour `transparent` (RGB) is transparent. More than 256 colours are
// reduced; the transparent colour always keeps an exact palette entry.
bool SaveGifWithTransparentColour(const QString &path, const QImage &image, QRgb transparent);

}  // namespace imaging
