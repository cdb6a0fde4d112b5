/*
 * Feeds a picture already in memory to a sink as a decoder would: begin(), bands from the top
 * down, then end(). The shorter overloads only supply the resolution and storage type.
 * Format_Grayscale8 rows go unconverted to a sink that takes grey; other pictures become RGB or
 * RGBA band by band. When the sink refuses a call, streaming stops and end() is not called.
 */
#include "image_rows.h"

#include <algorithm>

namespace imaging {

bool StreamImage(const QImage &image, double dpiX, double dpiY, const ImageType &type, RowSink &sink)
{
    if (image.isNull())
        return false;
    PictureHeader header;
    header.widthPx = image.width();
    header.heightPx = image.height();
    header.dpiX = dpiX;
    header.dpiY = dpiY;
    header.type = type;
    header.alpha = image.hasAlphaChannel();
    header.grey = image.format() == QImage::Format_Grayscale8 && sink.takesGreyRows();
    if (!sink.begin(header))
        return false;
    if (header.grey) {
        // The image's own rows, as they are.
        constexpr int kPerBand = 256;
        for (int y = 0; y < image.height(); y += kPerBand) {
            const int count = std::min(kPerBand, image.height() - y);
            if (!sink.rows(y, count, image.constScanLine(y), image.bytesPerLine()))
                return false;
        }
        return sink.end();
    }
    const QImage::Format format = header.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    // About a megabyte of rows at a time: converted a band at a time, never whole.
    const int perBand = std::clamp(int((1 << 20) / std::max<qsizetype>(image.bytesPerLine(), 1)), 1, image.height());
    // An RGB32 picture 3000 pixels wide has 12000 bytes a line, so 87 rows a band; a line over a
    // megabyte still gets one.
    for (int y = 0; y < image.height(); y += perBand) {
        const int count = std::min(perBand, image.height() - y);
        const QImage band = image.copy(0, y, image.width(), count).convertToFormat(format);
        if (band.isNull() || !sink.rows(y, count, band.constBits(), band.bytesPerLine()))
            return false;
    }
    return sink.end();
}

bool StreamImage(const DecodedImage &decoded, RowSink &sink)
{
    return StreamImage(decoded.image, decoded.dpiX, decoded.dpiY, decoded.type, sink);
}

bool StreamImage(const QImage &image, RowSink &sink)
{
    // Left unrounded: 11811 dots per metre become 299.9994 dpi.
    return StreamImage(image, image.dotsPerMeterX() * 0.0254, image.dotsPerMeterY() * 0.0254, ImageTypeOf(image),
                       sink);
}

}  // namespace imaging
