/*
 * Reads a picture's size through its header, or its pixels through a ShrinkingSink that one
 * StreamPicture pass fills.
 */
#include "shrunk_picture.h"

#include "picture_stream.h"
#include "shrinking_sink.h"

namespace imaging {

std::optional<QSize> PictureSize(const QString &path)
{
    if (const std::optional<PictureHeader> header = ReadPictureHeader(path))
        return QSize(header->widthPx, header->heightPx);
    return std::nullopt;
}

QImage LoadPictureAtSize(const QString &path, QSize size)
{
    if (size.isEmpty())
        return {};
    ShrinkingSink shrink(size);
    // A stream that fails midway gives a null picture, not the part done.
    return StreamPicture(path, shrink) ? shrink.picture() : QImage();
}

}  // namespace imaging
