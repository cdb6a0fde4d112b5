/*
 * Walks the chunks of a PNG file as far as its pixel data to learn its size, depth and
 * transparency, and separately splits a decoded PNG into a colour picture and an alpha picture.
 * The chunk walk collects the header fields, palette and tRNS bytes first and interprets them only
 * afterwards. The alpha loader relies on that walk to decide whether decoding is worthwhile, while
 * the colour loader goes straight to the decoder.
 */
#include "png_info.h"

#include "image_file.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace imaging {
namespace {

// Stretches a sample so that the depth's maximum becomes 255: at depth 2, 2 becomes 2 * 255 / 3 =
// 170. 16-bit samples keep their high byte.
int to8Bits(int value, int depth)
{
    if (depth == 16)
        return value >> 8;
    const int max = (1 << depth) - 1;
    return max > 0 ? value * 255 / max : 0;
}

}  // namespace

PngInfo ReadPngInfo(const QString &path)
{
    PngInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const qint64 size = file.size();
    if (file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return info;

    QByteArray palette, trns;
    bool haveHeader = false;
    // 12 bytes is the smallest chunk: length, type and CRC around no data.
    while (file.pos() + 12 <= size) {
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            break;
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        const quint32 len = qFromBigEndian<quint32>(h);
        const QByteArray type = head.mid(4, 4);
        // Lengths are checked against the bytes present before anything is read.
        if (qint64(len) + 4 > size - file.pos())
            break;
        // PLTE and tRNS must precede the pixel data, so the walk can end here.
        if (type == "IDAT" || type == "IEND")
            break;
        // 768 bytes is a full palette, 256 entries of 3 bytes; a longer chunk is skipped like an
        // unrelated one.
        if ((type == "IHDR" || type == "PLTE" || type == "tRNS") && len <= 768) {
            const QByteArray data = file.read(len);
            if (type == "IHDR" && len == 13) {
                const auto *d = reinterpret_cast<const uchar *>(data.constData());
                // Capped before the cast, since a value above 0x7FFFFFFF would not fit an int.
                info.widthPx = int(std::min<quint32>(qFromBigEndian<quint32>(d), 0x7FFFFFFF));
                info.heightPx = int(std::min<quint32>(qFromBigEndian<quint32>(d + 4), 0x7FFFFFFF));
                info.bitDepth = d[8];
                info.colourType = d[9];
                const bool depthKnown = info.bitDepth == 1 || info.bitDepth == 2 || info.bitDepth == 4
                    || info.bitDepth == 8 || info.bitDepth == 16;
                const bool typeKnown = info.colourType == 0 || (info.colourType >= 2 && info.colourType <= 6);
                haveHeader = info.widthPx > 0 && info.heightPx > 0 && info.widthPx <= kMaxSidePx
                    && info.heightPx <= kMaxSidePx && depthKnown && typeKnown;
            } else if (type == "PLTE") {
                palette = data;
            } else if (type == "tRNS") {
                trns = data;
            }
            file.seek(file.pos() + 4);
        } else {
            file.seek(file.pos() + qint64(len) + 4);
        }
    }
    // Size and type may already be filled in here, so callers must test valid first.
    if (!haveHeader)
        return info;
    info.valid = true;
    info.hasAlphaChannel = info.colourType == 4 || info.colourType == 6;
    info.hasTrns = !trns.isEmpty();
    const auto *t = reinterpret_cast<const uchar *>(trns.constData());
    // tRNS holds 16-bit big-endian samples at every depth, one for grey and three for RGB.
    if (info.colourType == 0 && trns.size() >= 2) {
        const int g = to8Bits(qFromBigEndian<quint16>(t), info.bitDepth);
        info.hasTransparentColour = true;
        info.transparentColour = qRgb(g, g, g);
    } else if (info.colourType == 2 && trns.size() >= 6) {
        info.hasTransparentColour = true;
        info.transparentColour = qRgb(to8Bits(qFromBigEndian<quint16>(t), info.bitDepth), to8Bits(qFromBigEndian<quint16>(t + 2), info.bitDepth),
                                      to8Bits(qFromBigEndian<quint16>(t + 4), info.bitDepth));
    } else if (info.colourType == 3) {
        // A loop of its own, because the next one stops at the first zero. With tRNS 255, 0, 128
        // partialAlpha is set by the third entry, while transparentIndex is 1 and the colour comes
        // from palette bytes 3 to 5. Entries without a full palette triple are ignored.
        for (int i = 0; i < trns.size() && 3 * i + 2 < palette.size(); ++i)
            info.partialAlpha = info.partialAlpha || (t[i] != 0 && t[i] != 255);
        for (int i = 0; i < trns.size() && 3 * i + 2 < palette.size(); ++i) {
            if (t[i] == 0) {
                info.transparentIndex = i;
                info.hasTransparentColour = true;
                info.transparentColour = qRgb(uchar(palette[3 * i]), uchar(palette[3 * i + 1]),
                                              uchar(palette[3 * i + 2]));
                break;
            }
        }
    }
    return info;
}

QImage LoadPngColour(const QString &path)
{
    const DecodedImage decoded = LoadImageFile(path, FileKind::Png);
    if (decoded.isNull())
        return {};
    QImage out(decoded.image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, decoded.image);
    p.end();
    // A new QImage does not inherit the resolution of the picture drawn into it.
    out.setDotsPerMeterX(decoded.image.dotsPerMeterX());
    out.setDotsPerMeterY(decoded.image.dotsPerMeterY());
    return out;
}

QImage LoadPngAlpha(const QString &path)
{
    const PngInfo info = ReadPngInfo(path);
    // Transparency given only by tRNS does not count as an alpha channel and yields a null
    // picture.
    if (!info.valid || !info.hasAlphaChannel)
        return {};
    const DecodedImage decoded = LoadImageFile(path, FileKind::Png);
    if (decoded.isNull())
        return {};
    const QImage argb = decoded.image.convertToFormat(QImage::Format_ARGB32);
    QImage alpha(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        // Rows are addressed one by one because QImage pads them to 4 bytes: a grey row 5 pixels
        // wide takes 8.
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *dst = alpha.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            dst[x] = uchar(qAlpha(src[x]));
    }
    return alpha;
}

}  // namespace imaging
