/*
 * Loads picture files into QImage with their resolution and storage type, and writes images back
 * as BMP, PNG or JPEG. Loading settles the format first, then sends PNG and JPEG to the streaming
 * decoder, BMP to its own reader, and GIF through size and wholeness checks to Qt. A refused file
 * leaves a null image in the result. PNG is encoded in memory before saving, because extra chunks
 * have to be spliced in ahead of the pixel data. QImage carries the resolution as dots per metre,
 * converted here to and from dots per inch.
 */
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
#include <cmath>
#include <cstring>
#include <mutex>

namespace imaging {
namespace {

// The most pixels a byte of a GIF stands for (4096-pixel strings in 12-bit codes, with room to spare).
constexpr qint64 kGifPixelsPerByte = 4096;

// Qt reports a GIF's first frame as its size but paints the whole logical screen.
QSize gifScreenSize(QFile &file)
{
    file.seek(0);
    // Six bytes of signature and version, then width and height as little-endian 16-bit numbers at
    // offsets 6 and 8. A shorter file gives an invalid size.
    const QByteArray head = file.read(10);
    file.seek(0);
    if (head.size() < 10)
        return {};
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    return QSize(qFromLittleEndian<quint16>(h + 6), qFromLittleEndian<quint16>(h + 8));
}

// An empty table counts as not grey; alpha is ignored.
bool allGrey(const QList<QRgb> &table)
{
    if (table.isEmpty())
        return false;
    for (QRgb c : table)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so an early
// return keeps the old file.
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

// A negative quality leaves the writer's own default in force.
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
    // The white fill must come before drawing: a new QImage holds uninitialised pixels, and the
    // transparent parts would let them show through.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    p.end();
    return out;
}

namespace {

// The table maps index i to grey level i, so 8-bit grey samples serve as indexes unchanged. 16-bit
// grey is reduced to 8 bits on the way.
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
    // Copied row by row, one byte per pixel, so the two images need not share a stride.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(out.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
    return out;
}

// The CRC that PNG chunks carry: reflected polynomial, register started at all ones and inverted
// at the end. The table is built once, on the first call.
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

// Appends the low `bytes` bytes of v, highest first: 13 in 4 bytes becomes 00 00 00 0D.
void appendBe(QByteArray &b, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Gives the offset of the IDAT chunk's length field, not of its type, so an insertion there lands
// between whole chunks; -1 when there is none.
qint64 firstIdat(const QByteArray &png)
{
    const auto *d = reinterpret_cast<const uchar *>(png.constData());
    qint64 pos = 8;
    while (pos + 12 <= png.size()) {
        if (png.mid(pos + 4, 4) == "IDAT")
            return pos;
        // A chunk is length, type and CRC (12 bytes) plus its data. The 13-byte IHDR at 8
        // therefore leads to the next chunk at 33.
        pos += 12 + qint64(qFromBigEndian<quint32>(d + pos));
    }
    return -1;
}

// Successive calls each insert directly before IDAT, so chunks end up in call order. The insertion
// may reallocate `png`, which invalidates pointers taken into it earlier.
bool insertChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const qint64 at = firstIdat(png);
    if (at < 0)
        return false;
    QByteArray chunk;
    appendBe(chunk, quint32(data.size()), 4);
    // The CRC covers type and data but not the length, hence the separate body.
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
    // The signature (8) and the IHDR chunk (25) make 33 bytes; depth and colour type sit at 24 and
    // 25, after the width and height.
    if (png.size() < 33)
        return false;
    const int depth = d[24];
    const int colourType = d[25];
    const quint32 maxValue = (1u << std::min(depth, 16)) - 1;
    // Maps 0..255 onto the file's sample range: 128 becomes 32896 at depth 16, stays 128 at depth
    // 8 and becomes 1 at depth 1.
    auto scaled = [&](int v) { return quint32(std::lround(v * double(maxValue) / 255.0)); };

    QByteArray data;
    QByteArray palette;
    for (qint64 pos = 8; pos + 12 <= png.size(); pos += 12 + qint64(qFromBigEndian<quint32>(d + pos))) {
        if (png.mid(pos + 4, 4) == "PLTE")
            palette = png.mid(pos + 8, qFromBigEndian<quint32>(d + pos));
        if (png.mid(pos + 4, 4) == "IDAT")
            break;
    }
    // The layout of bKGD depends on the colour type: three samples for RGB, one for grey, a
    // palette index for type 3. Samples take two bytes even at depth 8.
    if (colourType == 2 || colourType == 6) {
        appendBe(data, scaled(colour.red()), 2);
        appendBe(data, scaled(colour.green()), 2);
        appendBe(data, scaled(colour.blue()), 2);
    } else if (colourType == 0 || colourType == 4) {
        appendBe(data, scaled(qGray(colour.rgb())), 2);
    } else if (colourType == 3 && palette.size() >= 3) {
        // Takes the palette entry with the smallest squared distance, the first one on a tie. For
        // white and a palette of black, white, the distances are 195075 and 0, so index 1 is
        // stored.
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

// The limit is in megabytes and holds for the whole process. 160 million pixels of 4 bytes need
// about 610, so kMaxPixels fits.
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
    const FileKind kind = PictureKindOf(path);
    // Any from PictureKindOf is refused here, while Any in `only` means no restriction.
    if (kind == FileKind::Any || (only != FileKind::Any && kind != only))
        return result;
    // PNG and JPEG go through our own decoders (picture_stream.h).
    if (kind == FileKind::Png || kind == FileKind::Jpeg)
        return DecodeWhole(path, kind);
    if (kind == FileKind::Bmp) {  // our own reader
        BmpFacts bmp;
        QImage image = LoadBmpImage(path, &bmp);
        if (image.isNull())
            return result;
        result.dpiX = bmp.dpiX;
        result.dpiY = bmp.dpiY;
        result.type = ImageTypeOf(image);
        // The image in memory may be deeper than the file: a 4-bit file held as Indexed8 reports
        // 8, and the minimum restores 4.
        result.type.bitsPerPixel = std::min(result.type.bitsPerPixel, bmp.bitsPerPixel);
        result.image = std::move(image);
        return result;
    }

    // A GIF, which Qt decodes. It reports the first frame's size but paints
    // the whole logical screen.
    QImageReader reader(&file, "gif");
    // Takes the larger value on each axis: a 100 x 50 frame on an 80 x 200 screen is checked as
    // 100 x 200.
    const QSize size = reader.size().expandedTo(gifScreenSize(file));
    // A string of LZW codes stands for at most 4096 pixels, 12 bits a
    // code: a few bytes declaring a huge screen drew none of it.
    if (qint64(size.width()) * size.height() > file.size() * kGifPixelsPerByte)
        return result;
    // Checked before decoding, so an oversized claim costs no pixel memory. The product is taken
    // in 64 bits because two 16-bit sides can overflow an int.
    if (!size.isValid() || size.width() > kMaxSidePx || size.height() > kMaxSidePx
        || qint64(size.width()) * size.height() > kMaxPixels)
        return result;
    // Qt shows a cut GIF's missing rows black.
    if (!GifIsWhole(path))
        return result;

    // The header read above moved the device; a fresh reader starts clean.
    file.seek(0);
    QImageReader pixels(&file, "gif");
    QImage image;
    // The decoded size is checked again, since the earlier test saw only what the headers claim.
    if (!pixels.read(&image) || image.isNull() || image.width() > kMaxSidePx || image.height() > kMaxSidePx
        || qint64(image.width()) * image.height() > kMaxPixels)
        return result;
    result.type = ImageTypeOf(image);
    // GIF pixels are palette indexes of at most 8 bits, whatever depth Qt decodes them to. The
    // resolution stays 0.
    result.type.bitsPerPixel = std::min(result.type.bitsPerPixel, 8);
    result.image = std::move(image);
    return result;
}

// Judges by the pixel format alone, so it does not report 4 bits; LoadImageFile lowers the depth
// from what the file says. A null image keeps depth 0.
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

// With 300.4 and 0 the result is {300, 300}. Rounding comes before the range test, so 9.6 counts
// as 10 and is kept.
Dpi StatedDpi(double dpiX, double dpiY)
{
    const auto kept = [](double dpi) {
        const double whole = std::round(dpi);
        return whole >= kMinStatedDpi && whole <= kMaxStatedDpi ? whole : 0.0;  // NaN fails both
    };
    const double x = kept(dpiX), y = kept(dpiY);
    return {x > 0 ? x : y, y > 0 ? y : x};
}

// Rounding undoes the loss of whole dots per metre: 300 dpi is stored as 11811, which gives back
// 299.9994 and so 300.
double DpiX(const QImage &image) { return WholeDpi(image.dotsPerMeterX() * 0.0254); }
double DpiY(const QImage &image) { return WholeDpi(image.dotsPerMeterY() * 0.0254); }

// An axis that is zero or negative is left as the image had it.
void SetDpi(QImage &image, double dpiX, double dpiY)
{
    if (dpiX > 0)
        image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    if (dpiY > 0)
        image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
}

// Palette and mono images go to Qt's writer as they are, and grey ones get a grey palette first;
// the other formats leave through SaveBmp24.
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

// The file is touched only in the last step, so a failed encoding or chunk leaves it alone. An
// invalid `background` means no bKGD chunk.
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
        // toLatin1 replaces what it cannot hold, so text with a euro sign comes back different and
        // the save is refused.
        if (QString::fromLatin1(latin1) != text)
            return false;
        // A tEXt chunk holds the keyword, a zero byte, then the text.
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
    // JPEG has no alpha, hence the flattening above. Clamping also keeps a negative quality from
    // selecting the default in encode().
    return writeAtomically(path, out, "jpeg", std::clamp(quality, 0, 100));
}

}  // namespace imaging
