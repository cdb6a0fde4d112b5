/*
 * Tells a picture's kind from its first bytes, sends the file to the matching decoder, and
 * collects decoded rows into a QImage. StreamPicture drives a RowSink, whose calls come as
 * begin(), then rows() from the top, then end() for a whole file. A sink that returns false stops
 * the decoder, and the header-only read is built on that. ImageSink picks its storage in begin(),
 * builds a palette while rows arrive, and falls back to 32 bits if the palette overflows. Its
 * picture can be taken once, after end().
 */
#include "picture_stream.h"

#include "bmp_file.h"
#include "image_rows.h"
#include "jpeg_reader.h"
#include "png_reader.h"

#include <QFile>

#include <cstring>

namespace imaging {
namespace {

// A head shorter than a signature fails that startsWith test, so an empty or tiny file ends up as
// Any.
FileKind kindOfBytes(const QByteArray &head)
{
    if (head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return FileKind::Png;
    if (head.startsWith(QByteArray("\xFF\xD8", 2)))
        return FileKind::Jpeg;
    if (head.startsWith("BM"))
        return FileKind::Bmp;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return FileKind::Gif;
    return FileKind::Any;
}

// Keeps the header and stops the decoder before its first row.
class HeaderOnly : public RowSink {
public:
    std::optional<PictureHeader> header;
    bool begin(const PictureHeader &h) override
    {
        header = h;
        // This refusal is what keeps header reading cheap: StreamJpeg, for one, calls begin()
        // before it starts decompressing.
        return false;
    }
    bool rows(int, int, const uchar *, qsizetype) override { return false; }
    bool end() override { return false; }
};

}  // namespace

FileKind PictureKindOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Any;
    // Eight bytes are enough for the longest signature tested, the PNG one.
    return kindOfBytes(file.read(8));
}

bool StreamPicture(const QString &path, RowSink &sink, FileKind only, QSize atLeast)
{
    const FileKind kind = PictureKindOf(path);
    // Any as `only` accepts every recognised kind, while Any as the detected kind is always
    // refused.
    if (kind == FileKind::Any || (only != FileKind::Any && kind != only))
        return false;
    switch (kind) {
    case FileKind::Png: return StreamPng(path, sink);
    case FileKind::Jpeg: return StreamJpeg(path, sink, atLeast);
    case FileKind::Bmp: return StreamBmp(path, sink);
    // Only GIF gets here, since Any was turned away above and the other kinds have their own
    // cases.
    default: {
        const DecodedImage whole = LoadImageFile(path, kind);
        return !whole.isNull() && StreamImage(whole, sink);
    }
    }
}

std::optional<PictureHeader> ReadPictureHeader(const QString &path, FileKind only)
{
    HeaderOnly sink;
    // The result is ignored on purpose: HeaderOnly refuses in begin(), so success shows only in
    // whether a header was stored.
    StreamPicture(path, sink, only);
    return sink.header;
}

bool ImageSink::begin(const PictureHeader &header)
{
    header_ = header;
    ended_ = false;
    colours_.clear();
    // An index of -1 marks a slot as free, so slotColour_ can keep stale colours from an earlier
    // picture.
    slotIndex_.fill(-1);
    lastIndex_ = -1;
    const int bits = header.type.bitsPerPixel;
    // The order decides the storage: alpha comes first because no palette mode here stores it, and
    // 1 bit comes before grey so that a 1-bit grey picture stays Mono. A grey picture deeper than
    // 8 bits falls through to Rgb.
    if (header.alpha)
        mode_ = Mode::Argb;
    else if (bits == 1)
        mode_ = Mode::Mono;
    else if (header.type.grey && bits <= 8)
        mode_ = Mode::Grey;
    else if (bits >= 1 && bits <= 8)
        mode_ = Mode::Indexed;
    else
        mode_ = Mode::Rgb;
    // Indexed by Mode, so the entries must stay in the order of that enum.
    static constexpr QImage::Format formats[] = {QImage::Format_Mono, QImage::Format_Grayscale8,
                                                 QImage::Format_Indexed8, QImage::Format_RGB32,
                                                 QImage::Format_ARGB32};
    image_ = QImage(header.widthPx, header.heightPx, formats[int(mode_)]);
    if (image_.isNull())
        return false;
    // rows() only sets bits in Mono and never clears them, and a new QImage holds uninitialised
    // memory.
    if (mode_ == Mode::Mono)
        image_.fill(0);
    return true;
}

// The palette index of a colour, adding it when new; -1 when the palette
// is full (2 entries for Mono, 256 for Indexed8).
int ImageSink::colourIndex(QRgb colour)
{
    // Runs of one colour skip the hash lookup. The index test keeps the initial lastColour_ from
    // matching before any colour is known.
    if (lastIndex_ >= 0 && colour == lastColour_)
        return lastIndex_;
    // Open addressing over 1024 slots: never more than a quarter full.
    quint32 slot = (colour * 2654435761u) >> 22;
    // Linear probing, wrapping from slot 1023 to 0. It ends because at most 256 slots are ever
    // taken, so a free one is always met.
    while (slotIndex_[slot] >= 0 && slotColour_[slot] != colour)
        slot = (slot + 1) & 1023;
    int index = slotIndex_[slot];
    if (index < 0) {
        if (colours_.size() >= (mode_ == Mode::Mono ? 2 : 256))
            return -1;
        index = int(colours_.size());
        colours_.append(colour);
        // The image's own table is kept in step, because widen() needs it to turn the stored
        // indices into colours.
        image_.setColorTable(colours_);
        slotColour_[slot] = colour;
        slotIndex_[slot] = qint16(index);
    }
    lastColour_ = colour;
    lastIndex_ = index;
    return index;
}

// More colours than the palette holds (never in a sound file): the rest of
// the picture goes on in 32 bits.
void ImageSink::widen()
{
    image_ = image_.convertToFormat(QImage::Format_RGB32);
    mode_ = Mode::Rgb;
}

bool ImageSink::rows(int y, int count, const uchar *data, qsizetype stride)
{
    if (image_.isNull() || y < 0 || count < 0 || y + count > image_.height())
        return false;
    const int w = image_.width();
    for (int i = 0; i < count; ++i) {
        const uchar *src = data + qsizetype(i) * stride;
        uchar *dst = image_.scanLine(y + i);
        switch (mode_) {
        case Mode::Argb: {
            auto *out = reinterpret_cast<QRgb *>(dst);
            for (int x = 0; x < w; ++x, src += 4)
                out[x] = qRgba(src[0], src[1], src[2], src[3]);
            break;
        }
        case Mode::Rgb: {
            auto *out = reinterpret_cast<QRgb *>(dst);
            for (int x = 0; x < w; ++x, src += 3)
                out[x] = qRgb(src[0], src[1], src[2]);
            break;
        }
        case Mode::Grey:
            // Grey rows also arrive as three bytes a pixel, so one of them is enough.
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = src[0];
            break;
        case Mode::Mono:
        case Mode::Indexed:
            for (int x = 0; x < w; ++x, src += 3) {
                const int index = colourIndex(qRgb(src[0], src[1], src[2]));
                if (index < 0) {
                    widen();
                    // The row that overflowed is redone from its first pixel in Rgb mode. With y
                    // 40, count 16 and i 5, this passes on rows 45 to 55. Rgb never looks up a
                    // palette, so the recursion goes one level deep.
                    return rows(y + i, count - i, data + qsizetype(i) * stride, stride);
                }
                // Mono packs eight pixels a byte, leftmost in the high bit: x = 10 with index 1
                // sets 0x20 in byte 1.
                if (mode_ == Mode::Indexed)
                    dst[x] = uchar(index);
                else if (index)
                    dst[x >> 3] |= uchar(0x80 >> (x & 7));
            }
            break;
        }
    }
    return true;
}

bool ImageSink::end()
{
    if (image_.isNull())
        return false;
    // A one-colour 1-bit picture still needs both table entries.
    if (mode_ == Mode::Mono && colours_.size() < 2) {
        // Existing pixels keep index 0, so only the unused entry is invented: black beside white,
        // white beside any other colour.
        while (colours_.size() < 2)
            colours_.append(colours_.isEmpty() || colours_.first() != qRgb(255, 255, 255) ? qRgb(255, 255, 255)
                                                                                            : qRgb(0, 0, 0));
        image_.setColorTable(colours_);
    }
    if (header_.dpiX > 0 && header_.dpiY > 0)
        SetDpi(image_, header_.dpiX, header_.dpiY);
    ended_ = true;
    return true;
}

DecodedImage ImageSink::take()
{
    DecodedImage out;
    // Clearing ended_ below makes a second call return an empty picture, as the image has been
    // moved out.
    if (!ended_)
        return out;
    out.image = std::move(image_);
    out.dpiX = header_.dpiX > 0 && header_.dpiY > 0 ? header_.dpiX : 0;
    out.dpiY = out.dpiX > 0 ? header_.dpiY : 0;
    out.type = header_.type;
    out.type.widthPx = out.image.width();
    out.type.heightPx = out.image.height();
    ended_ = false;
    return out;
}

DecodedImage DecodeWhole(const QString &path, FileKind kind)
{
    ImageSink sink;
    // The caller's kind is trusted without looking at the bytes; kinds other than PNG and JPEG
    // give an empty result.
    const bool read = kind == FileKind::Png ? StreamPng(path, sink) : kind == FileKind::Jpeg && StreamJpeg(path, sink);
    return read ? sink.take() : DecodedImage();
}

}  // namespace imaging
