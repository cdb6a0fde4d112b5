// Pictures handed over a band of rows at a time. A decoder pushes rows into
// a sink as it decodes them, so a large page can be written to the work copy
// and shrunk to the canvas without ever being held whole.
#pragma once

#include "image_file.h"

#include <QtGlobal>

namespace imaging {

// What a sink learns before the first row. Rows are top-down and already
// turned upright (EXIF orientation applied), so widthPx x heightPx is the
// picture as shown.
struct PictureHeader {
    int widthPx = 0;
    int heightPx = 0;
    double dpiX = 0;   // 0 when the file states no resolution
    double dpiY = 0;
    ImageType type;    // how the file stores its pixels
    // Rows are 3 bytes a pixel (R, G, B) unless the picture has an alpha
    // channel, then 4 (R, G, B, A, not premultiplied), or it is grey and
    // the sink takes grey rows, then 1.
    bool alpha = false;
    bool grey = false;
    int bytesPerPixel() const { return grey ? 1 : alpha ? 4 : 3; }
};

class RowSink {
public:
    virtual ~RowSink() = default;
    // Once, before any row; false stops the decoding.
    virtual bool begin(const PictureHeader &header) = 0;
    // Rows y .. y + count - 1, `stride` bytes apart; each row holds
    // header.widthPx pixels. Bands come in order, top to bottom, and cover
    // every row exactly once. False stops the decoding.
    virtual bool rows(int y, int count, const uchar *data, qsizetype stride) = 0;
    // After the last row, when the file was complete; false is a failure.
    virtual bool end() = 0;
    // A grey picture may come as grey rows (header.grey): a third of the
    // bytes to read, and no widening to RGB that the sink only undoes.
    virtual bool takesGreyRows() const { return false; }
};

}  // namespace imaging
