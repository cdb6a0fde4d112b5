// A picture held in memory handed to a RowSink a band of rows at a time,
// as a decoder would hand it: for pages that arrive whole (a PDF page, a
// file only Qt reads, a picture made by the program).
#pragma once

#include "image_file.h"
#include "row_sink.h"

#include <QImage>

namespace imaging {

// Pushes `image` into `sink`: RGB rows, RGBA when it has an alpha channel,
// grey rows for a Grayscale8 image when the sink takes them.
// The header states the given resolution (0: none) and storage type.
// False when the image is null or the sink stopped or failed.
bool StreamImage(const QImage &image, double dpiX, double dpiY, const ImageType &type, RowSink &sink);
// The same with the resolution and type the file stated.
bool StreamImage(const DecodedImage &decoded, RowSink &sink);
// The same with the image's own resolution and type; resolution kept to
// the dot per metre, so a writer gives back what the image carried.
bool StreamImage(const QImage &image, RowSink &sink);

}  // namespace imaging
