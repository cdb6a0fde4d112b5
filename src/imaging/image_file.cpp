#include "image_file.h"

#include "bmp_file.h"
#include "bmp_writer.h"
#include "gif_file.h"
#include "image_rows.h"
#include "picture_stream.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace imaging {
namespace {

constexpr qint64 kHeaderBytes = 256 * 1024;

FileKind kindOfFormat(const QByteArray &format)
{
    if (format == "png") return FileKind::Png;
    if (format == "bmp") return FileKind::Bmp;
    if (format == "jpeg" || format == "jpg") return FileKind::Jpeg;
    if (format == "gif") return FileKind::Gif;
    return FileKind::Any;
}

struct HeaderFacts {
    double dpiX = 0, dpiY = 0;
    int bitsPerPixel = 0;   // from the file header, 0 when not read
    bool complete = true;   // false when the file is evidently cut short
};

// The most pixels a byte of a GIF stands for (4096-pixel strings in 12-bit codes, with room to spare).
constexpr qint64 kGifPixelsPerByte = 4096;

// Qt reports a GIF's first frame as its size but paints the whole logical screen.
QSize gifScreenSize(QFile &file)
{
    file.seek(0);
    const QByteArray head = file.read(10);
    file.seek(0);
    if (head.size() < 10)
        return {};
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    return QSize(qFromLittleEndian<quint16>(h + 6), qFromLittleEndian<quint16>(h + 8));
}

void readBmpHeader(const QByteArray &head, qint64 fileSize, HeaderFacts &f)
{
    if (head.size() < 54)
        return;
    const auto *d = reinterpret_cast<const uchar *>(head.constData());
    const quint32 offBits = quint32(qFromLittleEndian<qint32>(d + 10));
    const qint32 infoSize = qFromLittleEndian<qint32>(d + 14);
    if (infoSize < 40)
        return;
    const qint64 width = qFromLittleEndian<qint32>(d + 18);
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(d + 22)));
    const int bits = qFromLittleEndian<quint16>(d + 28);
    const int compression = qFromLittleEndian<qint32>(d + 30);
    f.bitsPerPixel = bits;
    f.dpiX = WholeDpi(qFromLittleEndian<qint32>(d + 38) * 0.0254);
    f.dpiY = WholeDpi(qFromLittleEndian<qint32>(d + 42) * 0.0254);
    // Uncompressed rows must all be present.
    if ((compression == 0 || compression == 3) && width > 0 && bits > 0) {
        const qint64 stride = ((width * bits + 31) / 32) * 4;
        f.complete = qint64(offBits) + stride * height <= fileSize;
    }
}

HeaderFacts readHeaderFacts(QFile &file, FileKind kind)
{
    HeaderFacts f;
    const qint64 size = file.size();
    file.seek(0);
    const QByteArray head = file.read(kHeaderBytes);
    file.seek(0);
    switch (kind) {
    case FileKind::Bmp: readBmpHeader(head, size, f); break;
    case FileKind::Gif:
        f.bitsPerPixel = 8;
        // Qt shows a cut GIF's missing rows black; a whole one reaches its trailer.
        f.complete = GifReachesTrailer(file.fileName());
        break;
    case FileKind::Png:   // PNG and JPEG are read by our own decoders
    case FileKind::Jpeg:
    case FileKind::Any: break;
    }
    return f;
}

bool allGrey(const QList<QRgb> &table)
{
    if (table.isEmpty())
        return false;
    for (QRgb c : table)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    return true;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool encode(const QImage &image, const char *format, QIODevice *device, int quality = -1)
{
    if (image.isNull())
        return false;
    QImageWriter writer(device, format);
    if (quality >= 0)
        writer.setQuality(quality);
    return writer.write(image);
}

bool encode(const QImage &image, const char *format, QByteArray &out)
{
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return encode(image, format, &buffer);
}

// Large pictures go straight to the file; the file appears only when whole.
bool writeAtomically(const QString &path, const QImage &image, const char *format, int quality = -1)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!encode(image, format, &file, quality)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

QImage FlattenToRgb(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    p.end();
    return out;
}

namespace {

QImage greyAsIndexed(const QImage &image)
{
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(out.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
    return out;
}

quint32 crc32(const QByteArray &bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes)
        c = table[(c ^ uchar(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBe(QByteArray &b, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

qint64 firstIdat(const QByteArray &png)
{
    const auto *d = reinterpret_cast<const uchar *>(png.constData());
    qint64 pos = 8;
    while (pos + 12 <= png.size()) {
        if (png.mid(pos + 4, 4) == "IDAT")
            return pos;
        pos += 12 + qint64(qFromBigEndian<quint32>(d + pos));
    }
    return -1;
}

bool insertChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const qint64 at = firstIdat(png);
    if (at < 0)
        return false;
    QByteArray chunk;
    appendBe(chunk, quint32(data.size()), 4);
    const QByteArray body = QByteArray(type) + data;
    chunk += body;
    appendBe(chunk, crc32(body), 4);
    png.insert(at, chunk);
    return true;
}

// Puts a bKGD chunk in front of the first IDAT of an encoded PNG.
bool insertBackground(QByteArray &png, const QColor &colour)
{
    const auto *d = reinterpret_cast<const uchar *>(png.constData());
    if (png.size() < 33)
        return false;
    const int depth = d[24];
    const int colourType = d[25];
    const quint32 maxValue = (1u << std::min(depth, 16)) - 1;
    auto scaled = [&](int v) { return quint32(std::lround(v * double(maxValue) / 255.0)); };

    QByteArray data;
    QByteArray palette;
    for (qint64 pos = 8; pos + 12 <= png.size(); pos += 12 + qint64(qFromBigEndian<quint32>(d + pos))) {
        if (png.mid(pos + 4, 4) == "PLTE")
            palette = png.mid(pos + 8, qFromBigEndian<quint32>(d + pos));
        if (png.mid(pos + 4, 4) == "IDAT")
            break;
    }
    if (colourType == 2 || colourType == 6) {
        appendBe(data, scaled(colour.red()), 2);
        appendBe(data, scaled(colour.green()), 2);
        appendBe(data, scaled(colour.blue()), 2);
    } else if (colourType == 0 || colourType == 4) {
        appendBe(data, scaled(qGray(colour.rgb())), 2);
    } else if (colourType == 3 && palette.size() >= 3) {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i + 2 < palette.size(); i += 3) {
            const long dr = uchar(palette[i]) - colour.red(), dg = uchar(palette[i + 1]) - colour.green(),
                       db = uchar(palette[i + 2]) - colour.blue();
            const long dist = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || dist < bestDistance) {
                bestDistance = dist;
                best = i / 3;
            }
        }
        data.append(char(best));
    } else {
        return false;
    }
    return insertChunk(png, "bKGD", data);
}

}  // namespace

void InstallReaderLimits()
{
    static std::once_flag once;
    // Enough for the largest picture we accept in 32-bit pixels, with room.
    std::call_once(once, [] { QImageReader::setAllocationLimit(1024); });
}

DecodedImage LoadImageFile(const QString &path, FileKind only)
{
    InstallReaderLimits();
    DecodedImage result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return result;
    // PNG and JPEG go through our own decoders (picture_stream.h).
    if (const FileKind own = PictureKindOf(path); own == FileKind::Png || own == FileKind::Jpeg)
        return only == FileKind::Any || only == own ? DecodeWhole(path, own) : result;

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const FileKind kind = kindOfFormat(reader.format());
    if (kind == FileKind::Any || (only != FileKind::Any && kind != only))
        return result;
    if (kind == FileKind::Bmp) {
        // Our own reader; the few header kinds it leaves to Qt go on below.
        BmpFacts bmp;
        if (std::optional<QImage> image = LoadBmpImage(path, &bmp)) {
            if (image->isNull())
                return result;
            result.dpiX = bmp.dpiX;
            result.dpiY = bmp.dpiY;
            result.type = ImageTypeOf(*image);
            result.type.bitsPerPixel = std::min(result.type.bitsPerPixel, bmp.bitsPerPixel);
            result.image = std::move(*image);
            return result;
        }
    }
    QSize size = reader.size();
    if (kind == FileKind::Gif) {
        size = size.expandedTo(gifScreenSize(file));
        // A string of LZW codes stands for at most 4096 pixels, 12 bits a
        // code: a few bytes declaring a huge screen drew none of it.
        if (qint64(size.width()) * size.height() > file.size() * kGifPixelsPerByte)
            return result;
    }
    // A top-down BMP states its height as negative.
    if (kind == FileKind::Bmp && size.height() < 0 && size.height() > INT_MIN)
        size.setHeight(-size.height());
    if (!size.isValid() || size.width() > kMaxSidePx || size.height() > kMaxSidePx
        || qint64(size.width()) * size.height() > kMaxPixels)
        return result;

    const HeaderFacts facts = readHeaderFacts(file, kind);
    if (!facts.complete)
        return result;

    // The header reads above moved the device; a fresh reader starts clean.
    QImageReader pixels(&file, reader.format());
    QImage image;
    if (!pixels.read(&image) || image.isNull() || image.width() > kMaxSidePx || image.height() > kMaxSidePx
        || qint64(image.width()) * image.height() > kMaxPixels)
        return result;

    result.dpiX = facts.dpiX;
    result.dpiY = facts.dpiY;
    if (result.dpiX > 0 && result.dpiY > 0)
        SetDpi(image, result.dpiX, result.dpiY);
    // Qt wraps a density too large for an int into a negative one: such a
    // picture states no resolution, and carries the default.
    if (image.dotsPerMeterX() <= 0 || image.dotsPerMeterY() <= 0) {
        const QImage plain(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(plain.dotsPerMeterX());
        image.setDotsPerMeterY(plain.dotsPerMeterY());
    }
    result.type = ImageTypeOf(image);
    if (facts.bitsPerPixel > 0 && facts.bitsPerPixel < result.type.bitsPerPixel)
        result.type.bitsPerPixel = facts.bitsPerPixel;
    result.image = std::move(image);
    return result;
}

ImageType ImageTypeOf(const QImage &image)
{
    ImageType t;
    t.widthPx = image.width();
    t.heightPx = image.height();
    switch (image.format()) {
    case QImage::Format_Invalid: break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        t.bitsPerPixel = 1;
        break;
    case QImage::Format_Indexed8:
        t.bitsPerPixel = 8;
        t.grey = allGrey(image.colorTable());
        break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Alpha8:
        t.bitsPerPixel = 8;
        t.grey = true;
        break;
    default:
        t.bitsPerPixel = image.hasAlphaChannel() ? 32 : 24;
        break;
    }
    return t;
}

// A density whose dots per metre do not fit QImage's int counts as none.
double WholeDpi(double dpi)
{
    const double whole = dpi > 0 ? std::round(dpi) : 0;
    return whole / 0.0254 < 2147483647.0 ? whole : 0;
}

double DpiX(const QImage &image) { return WholeDpi(image.dotsPerMeterX() * 0.0254); }
double DpiY(const QImage &image) { return WholeDpi(image.dotsPerMeterY() * 0.0254); }

void SetDpi(QImage &image, double dpiX, double dpiY)
{
    if (dpiX > 0)
        image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    if (dpiY > 0)
        image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
}

bool SaveBmp(const QString &path, const QImage &image)
{
    QImage out;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        out = image;
        break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        out = greyAsIndexed(image);
        break;
    default:
        return SaveBmp24(path, image);
    }
    return writeAtomically(path, out, "bmp");
}

bool SaveBmp24(const QString &path, const QImage &image)
{
    // Written a band at a time by our own writer: a 600-dpi page is never
    // copied whole, and the file appears only when complete.
    BmpWriter writer(path);
    return StreamImage(image, writer);
}

bool SavePng(const QString &path, const QImage &image, const QColor &background, const QString &text)
{
    QByteArray bytes;
    if (!encode(image, "png", bytes))
        return false;
    if (background.isValid() && !insertBackground(bytes, background))
        return false;
    if (!text.isEmpty()) {
        // tEXt is Latin-1, written byte for byte (Qt would make CR LF an iTXt chunk).
        const QByteArray latin1 = text.toLatin1();
        if (QString::fromLatin1(latin1) != text)
            return false;
        if (!insertChunk(bytes, "tEXt", QByteArray(kPngTextKey) + '\0' + latin1))
            return false;
    }
    return writeAtomically(path, bytes);
}

bool SaveJpeg(const QString &path, const QImage &image, int quality)
{
    QImage out = image;
    if (image.hasAlphaChannel())
        out = FlattenToRgb(image);
    return writeAtomically(path, out, "jpeg", std::clamp(quality, 0, 100));
}

}  // namespace imaging
