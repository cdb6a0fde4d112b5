/*
 * Reads a GIF's basic facts, checks that its blocks run to a proper end, and writes a single-image
 * GIF with one colour transparent. Both readers step a Cursor through the block structure without
 * decoding pixels: ReadGifInfo stops at the first image, GifIsWhole goes on to the trailer or the
 * end of the bytes. For writing, indexedWithKey first reduces the picture to a palette holding the
 * key colour; giflib then encodes into memory, and the target file is touched only once that has
 * succeeded.
 */
#include "gif_file.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

#include <gif_lib.h>

namespace imaging {
namespace {

// A bounded reader over the file's bytes: every step checks what is left.
struct Cursor {
    const uchar *data;
    qsizetype size;
    qsizetype pos = 0;

    bool has(qsizetype n) const { return n >= 0 && pos + n <= size; }
    // The end of the data is -1, which no byte value can be, so callers can tell it from a zero.
    int byte() { return has(1) ? data[pos++] : -1; }
    // Each sub-block is a length byte and that many bytes, and a length of 0 closes the chain: 3,
    // a, b, c, 0 moves the position by five. False means the data ended before the closing zero.
    bool skipSubBlocks()
    {
        for (;;) {
            const int len = byte();
            if (len < 0)
                return false;
            if (len == 0)
                return true;
            if (!has(len))
                return false;
            pos += len;
        }
    }
};

// Reads the whole table or nothing. Callers ask for at least two entries, so an empty list can
// only mean the file was cut.
QList<QRgb> readTable(Cursor &c, int entries)
{
    QList<QRgb> table;
    if (!c.has(qsizetype(entries) * 3))
        return table;
    table.reserve(entries);
    for (int i = 0; i < entries; ++i, c.pos += 3)
        table.append(qRgb(c.data[c.pos], c.data[c.pos + 1], c.data[c.pos + 2]));
    return table;
}

// giflib's output callback. UserData is the QByteArray given to EGifOpen, and returning the full
// length tells giflib that the write succeeded.
int writeToBuffer(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// An 8-bit picture whose table holds `transparent` exactly, at the returned index.
QImage indexedWithKey(const QImage &image, QRgb transparent, int *keyIndex)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Without dithering, a colour missing from the table goes to a near entry and is not scattered
    // over several.
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QList<QRgb> table = indexed.colorTable();
    // Made opaque to match the table of an RGB32 picture, so the alpha the caller passes has no
    // effect.
    const QRgb key = transparent | 0xFF000000u;
    int index = int(table.indexOf(key));
    if (index < 0) {
        if (table.size() < 256) {
            table.append(key);
            index = int(table.size() - 1);
        } else {
            // The nearest entry gives way to the key colour.
            long best = -1;
            for (int i = 0; i < table.size(); ++i) {
                const long dr = qRed(table[i]) - qRed(key), dg = qGreen(table[i]) - qGreen(key),
                           db = qBlue(table[i]) - qBlue(key);
                const long d = dr * dr + dg * dg + db * db;
                if (best < 0 || d < best) {
                    best = d;
                    index = i;
                }
            }
            table[index] = key;
        }
        indexed.setColorTable(table);
    }
    // The conversion may have put key-coloured pixels on another entry, above all when the key was
    // only now added to the table. They are found again in the unreduced picture and set to the
    // key's index.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            if ((src[x] | 0xFF000000u) == key)
                dst[x] = uchar(index);
    }
    *keyIndex = index;
    return indexed;
}

}  // namespace

GifInfo ReadGifInfo(const QString &path)
{
    GifInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray bytes = file.readAll();
    Cursor c{reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()};
    // 13 bytes are the signature and the screen descriptor, so the fixed offsets up to 10 below
    // can be read without further checks.
    if (!c.has(13) || (bytes.left(6) != "GIF87a" && bytes.left(6) != "GIF89a"))
        return info;
    info.widthPx = qFromLittleEndian<quint16>(c.data + 6);
    info.heightPx = qFromLittleEndian<quint16>(c.data + 8);
    const int packed = c.data[10];
    c.pos = 13;
    QList<QRgb> global;
    if (packed & 0x80) {
        // The low three bits code the table's size: 0 gives 2 entries, 7 gives 256.
        global = readTable(c, 2 << (packed & 7));
        if (global.isEmpty())
            return info;
    }
    bool sawControl = false;
    for (;;) {
        const int block = c.byte();
        if (block == 0x21) {
            const int label = c.byte();
            // Six bytes cover the length (4), flags, two of delay, the transparent index and the
            // closing zero. The position stays on the length byte, so skipSubBlocks below steps
            // over this block like any other extension.
            if (label == 0xF9 && !sawControl && c.has(6) && c.data[c.pos] == 4) {
                sawControl = true;
                const int flags = c.data[c.pos + 1];
                if (flags & 1) {
                    info.transparent = true;
                    info.transparentIndex = c.data[c.pos + 4];
                }
            }
            if (label < 0 || !c.skipSubBlocks())
                return info;
        } else if (block == 0x2C) {
            if (!c.has(9))
                return info;
            const int imagePacked = c.data[c.pos + 8];
            c.pos += 9;
            // A local table replaces the global one for this image, so the transparent index is
            // looked up in whichever applies.
            info.palette = global;
            if (imagePacked & 0x80) {
                info.palette = readTable(c, 2 << (imagePacked & 7));
                if (info.palette.isEmpty())
                    return info;
            }
            break;
        } else {
            return info;  // trailer or garbage before any image
        }
    }
    // Set only once an image descriptor and its table were read; the earlier returns leave it as
    // it was, even with the size already filled in.
    info.valid = true;
    if (info.transparent) {
        if (info.transparentIndex < info.palette.size()) {
            info.transparentColour = info.palette.at(info.transparentIndex) | 0xFF000000u;
        } else {
            info.transparent = false;  // an index outside the table marks nothing
            info.transparentIndex = -1;
        }
    }
    return info;
}

bool GifIsWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 14)
        return false;
    // Mapping spares a copy of the file in memory; where it fails, the bytes are read instead.
    uchar *mapped = file.map(0, file.size());
    QByteArray bytes;
    if (!mapped)
        bytes = file.readAll();
    Cursor c{mapped ? mapped : reinterpret_cast<const uchar *>(bytes.constData()),
             mapped ? file.size() : bytes.size()};
    // A lambda, so that each early return still reaches the unmap below.
    const auto walk = [&c] {
        if (std::memcmp(c.data, "GIF87a", 6) != 0 && std::memcmp(c.data, "GIF89a", 6) != 0)
            return false;
        const int packed = c.data[10];
        c.pos = 13;
        if (packed & 0x80) {
            // Three bytes a colour: size bits of 7 give 3 << 8 = 768 bytes.
            if (!c.has(qsizetype(3) << ((packed & 7) + 1)))
                return false;
            c.pos += qsizetype(3) << ((packed & 7) + 1);
        }
        bool sawImage = false;
        for (;;) {
            switch (c.byte()) {
            case 0x21:  // extension: a label, then sub-blocks
                if (c.byte() < 0 || !c.skipSubBlocks())
                    return false;
                break;
            case 0x2C: {  // image: descriptor, local table, code size, data sub-blocks
                if (!c.has(9))
                    return false;
                const int imagePacked = c.data[c.pos + 8];
                c.pos += 9;
                if (imagePacked & 0x80) {
                    if (!c.has(qsizetype(3) << ((imagePacked & 7) + 1)))
                        return false;
                    c.pos += qsizetype(3) << ((imagePacked & 7) + 1);
                }
                if (c.byte() < 0 || !c.skipSubBlocks())
                    return false;
                sawImage = true;
                break;
            }
            case 0x3B:  // the trailer
            // A missing trailer is accepted if an image came before it. A cut inside a block does
            // not get here: the checks in that block's case fail first.
            case -1:    // the end of the bytes, between two blocks
                return sawImage;
            default:    // garbage
                return false;
            }
        }
    };
    const bool whole = walk();
    if (mapped)
        file.unmap(mapped);
    return whole;
}

bool SaveGifWithTransparentColour(const QString &path, const QImage &image, QRgb transparent)
{
    // GIF stores its sides in 16 bits.
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        return false;
    int keyIndex = 0;
    const QImage indexed = indexedWithKey(image, transparent, &keyIndex);
    const QList<QRgb> table = indexed.colorTable();

    int bits = 1;
    // Table sizes in a GIF are powers of two. Five colours take 3 bits, so eight entries, the last
    // three filled with black.
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};

    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, writeToBuffer, &error);
    if (!gif)
        return false;
    ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
    bool ok = map != nullptr;
    // Graphic control extensions belong to GIF89a. The version goes out with the screen
    // descriptor, so it must be set before that call.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK;
    if (ok) {
        // No disposal, no wait for input, no delay, and keyIndex as the transparent entry. The
        // extension applies to the image after it, so it is written ahead of the image descriptor.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, keyIndex};
        GifByteType extension[4];
        const size_t n = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    // Rows go over one by one, because QImage may pad its scan lines.
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // Called after a failure too, since it releases the encoder. It also writes the trailer, so
    // its own result counts.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    // giflib keeps its own copy of the colour map, so this one is still ours to free.
    if (map)
        GifFreeMapObject(map);
    if (!ok)
        return false;

    // QSaveFile replaces the target only in commit(), so a failed write leaves an earlier file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace imaging
