// Any bytes go through our own image readers: the PNG chunk walk, the GIF
// block walk and the file loader, for every format it may be limited to.
// The readers take a path, so each input is written to one private file.
// Besides the sanitizers, it checks what callers rely on: a valid header
// stays inside the size limits, a decoded picture never exceeds them and
// reports its own size and resolution, a format restriction lets through
// exactly what the unlimited load takes, and a transparent index names a
// palette entry.
#include "gif_file.h"
#include "image_file.h"
#include "png_info.h"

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

    const PngInfo info = ReadPngInfo(path);
    checkPngInfo(info);
    const QImage colour = LoadPngColour(path);
    check(colour.isNull() == png.isNull());
    if (!colour.isNull()) {
        check(colour.format() == QImage::Format_RGB32 && colour.size() == png.image.size());
        check(info.valid && QSize(info.widthPx, info.heightPx) == colour.size());
    }
    const QImage alpha = LoadPngAlpha(path);
    if (!alpha.isNull())
        check(info.hasAlphaChannel && alpha.format() == QImage::Format_Grayscale8 && alpha.size() == png.image.size());

    checkGifInfo(ReadGifInfo(path));
    return 0;
}
