// What a PNG file says about its transparency, read from its chunks
// without decoding the pixels.
#pragma once

#include <QImage>
#include <QString>

namespace imaging {

struct PngInfo {
    bool valid = false;            // a PNG signature and a sound IHDR were found
    int widthPx = 0;
    int heightPx = 0;
    int bitDepth = 0;
    int colourType = 0;            // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    bool hasAlphaChannel = false;  // colour types 4 and 6
    bool hasTrns = false;          // a tRNS chunk is present
    bool hasTransparentColour = false;
    QRgb transparentColour = 0;    // opaque RGB of the tRNS colour (8 bits a channel)
    int transparentIndex = -1;     // palette images: the first fully transparent entry
    bool partialAlpha = false;     // palette images: a tRNS entry between 0 and 255
};

PngInfo ReadPngInfo(const QString &path);

// The colour pixels of a PNG, alpha dropped (onto white).
QImage LoadPngColour(const QString &path);
// The alpha channel of a PNG as an 8-bit grey picture (255 = opaque); null
// when the file is not a PNG or has no alpha channel.
QImage LoadPngAlpha(const QString &path);

}  // namespace imaging
