#include "shrunk_picture.h"

#include "bmp_file.h"
#include "image_file.h"
#include "image_rows.h"
#include "shrinking_sink.h"

#include <QFile>
#include <QImageReader>

#include <climits>

namespace imaging {
namespace {

bool startsWithBm(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "BM";
}

}  // namespace

std::optional<QSize> PictureSize(const QString &path)
{
    if (const std::optional<BmpFacts> bmp = ReadBmpFacts(path))
        return QSize(bmp->widthPx, bmp->heightPx);
    QImageReader reader(path);
    QSize size = reader.size();
    // Qt passes on a top-down BMP's negative height.
    if (size.height() < 0 && size.height() > INT_MIN)
        size.setHeight(-size.height());
    if (!reader.canRead() || !size.isValid())
        return std::nullopt;
    return size;
}

bool StreamPictureFile(const QString &path, RowSink &sink)
{
    if (startsWithBm(path))
        return StreamBmp(path, sink);
    const DecodedImage decoded = LoadImageFile(path);
    return !decoded.isNull() && StreamImage(decoded, sink);
}

QImage LoadPictureAtSize(const QString &path, QSize size)
{
    if (size.isEmpty())
        return {};
    ShrinkingSink shrink(size);
    return StreamPictureFile(path, shrink) ? shrink.picture() : QImage();
}

}  // namespace imaging
