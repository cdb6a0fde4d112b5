// Any bytes go through our own image readers: the PNG and JPEG decoders
// with their EXIF reading, the PNG chunk walk, the GIF block walk and the
// file loader, for every format it may be limited to. The readers take a
// path, so each input is written to one private file. Besides the
// sanitizers, it checks what callers rely on: a valid header stays inside
// the size limits, a decoded picture never exceeds them and reports its own
// size and resolution, rows reach a sink in order and whole before its end,
// a format restriction lets through exactly what the unlimited load takes,
// a transparent index names a palette entry, and a picture read reduced
// to a small size comes out at that size.
#include "exif.h"
#include "gif_file.h"
#include "image_file.h"
#include "picture_stream.h"
#include "png_info.h"
#include "shrinking_sink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace imaging;

namespace {

// Kept out of line so the report's stack names the failed line.
[[gnu::noinline]] void check(bool holds)
{
    if (!holds)
        std::abort();
}

// Made once per process under $TMPDIR and removed at exit; a process that
// stops on a fault leaves its folder behind, named after this target.
const QString &inputPath()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_image_readers-XXXXXX"));
    static const QString path = dir.path() + QStringLiteral("/input");
    check(dir.isValid());
    return path;
}

bool withinLimits(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSidePx && height <= kMaxSidePx
        && qint64(width) * height <= kMaxPixels;
}

void checkDecoded(const DecodedImage &decoded)
{
    if (decoded.isNull())
        return;
    const QImage &image = decoded.image;
    check(withinLimits(image.width(), image.height()));
    check(decoded.type.widthPx == image.width() && decoded.type.heightPx == image.height());
    check(decoded.type.bitsPerPixel >= 1 && decoded.type.bitsPerPixel <= 32);
    check(std::isfinite(decoded.dpiX) && std::isfinite(decoded.dpiY) && decoded.dpiX >= 0 && decoded.dpiY >= 0);
    // The stated resolution is put on the picture; both must tell the same.
    if (decoded.dpiX > 0 && decoded.dpiY > 0)
        check(DpiX(image) == decoded.dpiX && DpiY(image) == decoded.dpiY);
}

volatile unsigned touched;

// Checks the decoders' side of the row contract as the rows come.
class CheckingSink : public RowSink {
public:
    PictureHeader header;
    bool began = false, ended = false;
    int nextRow = 0;

    bool begin(const PictureHeader &h) override
    {
        check(!began);
        began = true;
        header = h;
        check(withinLimits(h.widthPx, h.heightPx));
        check(std::isfinite(h.dpiX) && std::isfinite(h.dpiY) && h.dpiX >= 0 && h.dpiY >= 0);
        return true;
    }
    bool rows(int y, int count, const uchar *data, qsizetype stride) override
    {
        check(began && !ended && y == nextRow && count > 0 && y + count <= header.heightPx);
        check(stride >= qsizetype(header.widthPx) * header.bytesPerPixel());
        // Every byte handed over is readable (the sanitizers see to the rest).
        unsigned sum = 0;
        for (int i = 0; i < count; ++i)
            for (qsizetype b = 0; b < qsizetype(header.widthPx) * header.bytesPerPixel(); ++b)
                sum += data[i * stride + b];
        touched = sum;
        nextRow = y + count;
        return true;
    }
    bool end() override
    {
        check(began && !ended && nextRow == header.heightPx);
        ended = true;
        return true;
    }
};

void checkPngInfo(const PngInfo &info)
{
    if (!info.valid)
        return;
    check(info.widthPx > 0 && info.heightPx > 0 && info.widthPx <= kMaxSidePx && info.heightPx <= kMaxSidePx);
    check(info.hasAlphaChannel == (info.colourType == 4 || info.colourType == 6));
    check(!info.hasTransparentColour || (info.hasTrns && qAlpha(info.transparentColour) == 255));
    check(info.transparentIndex < 0 || (info.colourType == 3 && info.hasTransparentColour));
}

void checkGifInfo(const GifInfo &info)
{
    if (!info.valid)
        return;
    const qsizetype entries = info.palette.size();
    check(entries == 0 || (entries >= 2 && entries <= 256 && (entries & (entries - 1)) == 0));
    if (info.transparentIndex >= 0)
        check(info.transparentIndex < entries);
    if (info.transparent)
        check(info.transparentIndex >= 0 && info.transparentColour == (info.palette.at(info.transparentIndex) | 0xFF000000u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString &path = inputPath();
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }

    const DecodedImage any = LoadImageFile(path);
    checkDecoded(any);
    int taken = 0;
    DecodedImage png;
    for (FileKind kind : {FileKind::Png, FileKind::Bmp, FileKind::Jpeg, FileKind::Gif}) {
        DecodedImage only = LoadImageFile(path, kind);
        checkDecoded(only);
        if (only.isNull())
            continue;
        ++taken;
        check(!any.isNull() && only.image.size() == any.image.size());
        if (kind == FileKind::Png)
            png = std::move(only);
    }
    check(taken == (any.isNull() ? 0 : 1));

    // The row decoders agree with the whole-picture load.
    CheckingSink sink;
    const bool streamed = StreamPicture(path, sink);
    check(streamed == sink.ended);
    if (!any.isNull() && (PictureKindOf(path) == FileKind::Png || PictureKindOf(path) == FileKind::Jpeg)) {
        check(streamed && QSize(sink.header.widthPx, sink.header.heightPx) == any.image.size());
        check(sink.header.dpiX == any.dpiX && sink.header.dpiY == any.dpiY);
        check((sink.header.dpiX > 0) == (sink.header.dpiY > 0));
    }
    // Read as a picture to be placed is: decoded reduced (a JPEG by its DCT
    // scaling) and averaged to a small size with its alpha kept beside.
    const QSize small(37, 23);
    ShrinkingSink shrink(small, ShrinkingSink::AlphaMode::Keep);
    const bool reduced = StreamPicture(path, shrink, FileKind::Any, small);
    check(reduced == !shrink.picture().isNull());
    if (reduced) {
        check(shrink.picture().size() == small);
        check(shrink.alpha().isNull() || (shrink.alpha().size() == small
                                          && shrink.alpha().format() == QImage::Format_Grayscale8));
    }

    const ExifFacts exif = ReadExif(data, qsizetype(size));
    check(exif.orientation >= 1 && exif.orientation <= 8);
    check(std::isfinite(exif.dpiX) && exif.dpiX >= 0 && (exif.dpiX > 0) == (exif.dpiY > 0));

    const PngInfo info = ReadPngInfo(path);
    checkPngInfo(info);
    const QImage colour = LoadPngColour(path);
    check(colour.isNull() == png.isNull());
    if (!colour.isNull()) {
        check(colour.format() == QImage::Format_RGB32 && colour.size() == png.image.size());
        // An eXIf orientation may turn the stored picture on its side.
        check(info.valid && (QSize(info.widthPx, info.heightPx) == colour.size()
                             || QSize(info.heightPx, info.widthPx) == colour.size()));
    }
    const QImage alpha = LoadPngAlpha(path);
    if (!alpha.isNull())
        check(info.hasAlphaChannel && alpha.format() == QImage::Format_Grayscale8 && alpha.size() == png.image.size());

    checkGifInfo(ReadGifInfo(path));
    return 0;
}
