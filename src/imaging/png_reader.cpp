#include "png_reader.h"

#include "exif.h"
#include "image_file.h"

#include <QFile>
#include <QtEndian>

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace imaging {
namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
// An eXIf block larger than this is not a camera's; it is stepped over.
constexpr qint64 kMaxExifBytes = 64 * 1024;
// What libspng may keep of the chunks it is shown (palette, tRNS, pHYs, eXIf).
constexpr size_t kChunkCacheBytes = 1024 * 1024;
// Rows pushed to the sink at a time, about this many bytes.
constexpr qsizetype kBandBytes = 1 << 20;

struct Span {
    qint64 offset;
    qint64 length;
};

// The file as libspng reads it: the signature and the chunks the picture
// needs, in file order, up to and including IEND. Text, colour profiles,
// gamma and private chunks are left out, so their size costs nothing and a
// large one cannot stop the decoder's chunk cache; they would not change a
// pixel here.
struct ChunkPlan {
    std::vector<Span> feed;
    qint64 idatBytes = 0;
    bool complete = false;  // IEND found with every chunk before it inside the file
};

bool isCritical(const char *type) { return (type[0] & 0x20) == 0; }

bool neededChunk(const char *type, qint64 length, bool afterIdat)
{
    if (isCritical(type))
        return true;  // including unknown ones, which libspng refuses as libpng does
    if (afterIdat)
        return false;
    if (!std::memcmp(type, "tRNS", 4) || !std::memcmp(type, "pHYs", 4))
        return true;
    return !std::memcmp(type, "eXIf", 4) && length <= kMaxExifBytes;
}

ChunkPlan planChunks(QFile &file)
{
    ChunkPlan plan;
    const qint64 size = file.size();
    if (file.read(8) != QByteArray(kSignature, 8))
        return plan;
    plan.feed.push_back({0, 8});
    bool afterIdat = false;
    for (qint64 pos = 8; pos + 12 <= size;) {
        uchar head[8];
        if (!file.seek(pos) || file.read(reinterpret_cast<char *>(head), 8) != 8)
            break;
        const qint64 length = qFromBigEndian<quint32>(head);
        const char *type = reinterpret_cast<const char *>(head + 4);
        if (length > 0x7FFFFFFF || pos + 12 + length > size)
            break;
        const bool idat = !std::memcmp(type, "IDAT", 4);
        if (idat)
            plan.idatBytes += length;
        else if (plan.idatBytes > 0)
            afterIdat = true;
        if (neededChunk(type, length, afterIdat)) {
            Span &last = plan.feed.back();
            if (last.offset + last.length == pos)
                last.length += 12 + length;
            else
                plan.feed.push_back({pos, 12 + length});
        }
        if (!std::memcmp(type, "IEND", 4)) {
            plan.complete = true;
            break;
        }
        pos += 12 + length;
    }
    return plan;
}

// Serves the planned spans to libspng as one stream.
struct Feeder {
    QFile *file = nullptr;
    const std::vector<Span> *feed = nullptr;
    size_t span = 0;
    qint64 within = 0;
};

int readFeed(spng_ctx *, void *user, void *dest, size_t length)
{
    auto *f = static_cast<Feeder *>(user);
    auto *out = static_cast<char *>(dest);
    while (length > 0) {
        if (f->span >= f->feed->size())
            return SPNG_IO_EOF;
        const Span &s = (*f->feed)[f->span];
        const qint64 n = std::min<qint64>(qint64(length), s.length - f->within);
        const qint64 at = s.offset + f->within;
        if (f->file->pos() != at && !f->file->seek(at))
            return SPNG_IO_ERROR;
        if (f->file->read(out, n) != n)
            return SPNG_IO_EOF;
        out += n;
        length -= size_t(n);
        f->within += n;
        if (f->within == s.length) {
            ++f->span;
            f->within = 0;
        }
    }
    return 0;
}

struct ContextFree {
    void operator()(spng_ctx *ctx) const { spng_ctx_free(ctx); }
};

ImageType storageType(const spng_ihdr &ihdr, const spng_plte &palette, bool havePalette)
{
    ImageType t;
    t.widthPx = int(ihdr.width);
    t.heightPx = int(ihdr.height);
    const int depth = ihdr.bit_depth;
    switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
        t.bitsPerPixel = depth == 16 ? 8 : depth;
        t.grey = depth > 1;
        break;
    case SPNG_COLOR_TYPE_INDEXED:
        t.bitsPerPixel = depth;
        t.grey = depth > 1 && havePalette && palette.n_entries > 0;
        for (quint32 i = 0; t.grey && i < palette.n_entries; ++i) {
            const spng_plte_entry &e = palette.entries[i];
            t.grey = e.red == e.green && e.green == e.blue;
        }
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: t.bitsPerPixel = depth == 16 ? 32 : 16; break;
    case SPNG_COLOR_TYPE_TRUECOLOR: t.bitsPerPixel = 24; break;
    default: t.bitsPerPixel = 32; break;
    }
    return t;
}

// 16-bit samples to 8 bits as ImageMagick scales them, so both show a
// 16-bit file alike: colour v / 257 rounded down; alpha rounded up (it keeps
// transparency as opacity, 65535 - alpha, and rounds that down).
void narrowRow(const quint16 *src, uchar *dst, int width, bool alpha)
{
    for (int x = 0; x < width; ++x, src += 4) {
        for (int c = 0; c < 3; ++c)
            *dst++ = uchar(src[c] / 257);
        if (alpha)
            *dst++ = uchar(255 - (65535 - src[3]) / 257);
    }
}

// The palette with each entry's opacity from tRNS (opaque past its end).
struct Palette {
    std::array<std::array<uchar, 4>, 256> entries{};
    int count = 0;
};

Palette paletteOf(const spng_plte &plte, const spng_trns *trns)
{
    Palette p;
    p.count = int(std::min<quint32>(plte.n_entries, 256));
    for (int i = 0; i < p.count; ++i) {
        const spng_plte_entry &e = plte.entries[i];
        const uchar a = trns && quint32(i) < trns->n_type3_entries ? trns->type3_alpha[i] : 255;
        p.entries[size_t(i)] = {e.red, e.green, e.blue, a};
    }
    return p;
}

// Packed palette indices to RGB(A). An index past the palette's end makes
// the file unreadable, as it is to ImageMagick.
bool expandIndices(const uchar *packed, int depth, int width, const Palette &palette, uchar *dst, bool alpha)
{
    const int byteShift = depth == 1 ? 3 : depth == 2 ? 2 : depth == 4 ? 1 : 0;  // log2 of pixels a byte
    const int within = (1 << byteShift) - 1;
    const int mask = (1 << depth) - 1;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - depth * ((x & within) + 1);
        const int index = packed[x >> byteShift] >> shift & mask;
        if (index >= palette.count)
            return false;
        const auto &e = palette.entries[size_t(index)];
        dst[0] = e[0];
        dst[1] = e[1];
        dst[2] = e[2];
        if (alpha) {
            dst[3] = e[3];
            dst += 4;
        } else {
            dst += 3;
        }
    }
    return true;
}

}  // namespace

bool StreamPng(const QString &path, RowSink &target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const ChunkPlan plan = planChunks(file);
    if (!plan.complete)
        return false;

    std::unique_ptr<spng_ctx, ContextFree> owner(spng_ctx_new(0));
    spng_ctx *ctx = owner.get();
    if (!ctx)
        return false;
    Feeder feeder{&file, &plan.feed, 0, 0};
    spng_set_image_limits(ctx, kMaxSidePx, kMaxSidePx);
    spng_set_chunk_limits(ctx, 0x7FFFFFFF, kChunkCacheBytes);
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (spng_set_png_stream(ctx, readFeed, &feeder))
        return false;

    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx, &ihdr))
        return false;
    const qint64 width = ihdr.width, height = ihdr.height;
    if (width < 1 || height < 1 || width > kMaxSidePx || height > kMaxSidePx || width * height > kMaxPixels)
        return false;
    // Deflate packs at most 1032 bytes into one: a header claiming more
    // pixels than the file's pixel data could hold is refused before the
    // picture's memory is taken.
    static const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const qint64 bits = ihdr.color_type <= 6 ? qint64(ihdr.bit_depth) * channels[ihdr.color_type] : 0;
    if (plan.idatBytes * 1032 + 1024 < width * height * bits / 8)
        return false;

    spng_plte palette{};
    const bool havePalette = spng_get_plte(ctx, &palette) == 0;
    spng_trns trns{};
    const bool haveTrns = spng_get_trns(ctx, &trns) == 0;
    const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA
        || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || haveTrns;

    PictureHeader header;
    header.widthPx = int(width);
    header.heightPx = int(height);
    header.alpha = alpha;
    header.type = storageType(ihdr, palette, havePalette);
    ExifFacts exif;
    spng_exif exifChunk{};
    if (spng_get_exif(ctx, &exifChunk) == 0)
        exif = ReadExif(reinterpret_cast<const uchar *>(exifChunk.data), qsizetype(exifChunk.length));
    // pHYs in dots per metre wins; without a usable one, the eXIf block's.
    spng_phys phys{};
    Dpi dpi{exif.dpiX, exif.dpiY};
    if (spng_get_phys(ctx, &phys) == 0 && phys.unit_specifier == 1) {
        if (const Dpi stated = StatedDpi(phys.ppu_x * 0.0254, phys.ppu_y * 0.0254); stated.x > 0)
            dpi = stated;
    }
    header.dpiX = dpi.x;
    header.dpiY = dpi.y;

    // Palette pictures come as their indices and 16-bit ones as 16-bit
    // samples, turned into 8-bit RGB(A) here; the rest come as they go out.
    const bool indexed = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED;
    const bool wide = ihdr.bit_depth == 16;
    const bool converted = indexed || wide;
    const int format = indexed ? SPNG_FMT_PNG : wide ? SPNG_FMT_RGBA16 : alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    const int flags = SPNG_DECODE_PROGRESSIVE | (alpha && !indexed ? SPNG_DECODE_TRNS : 0);
    size_t decodedBytes = 0;
    if (spng_decoded_image_size(ctx, format, &decodedBytes) || spng_decode_image(ctx, nullptr, 0, format, flags))
        return false;
    const qsizetype decodedRow = qsizetype(decodedBytes / size_t(height));
    const qsizetype rowBytes = qsizetype(width) * header.bytesPerPixel();
    const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    const Palette colours = indexed ? paletteOf(palette, haveTrns ? &trns : nullptr) : Palette{};
    auto convert = [&](const uchar *decoded, uchar *out) {
        if (wide) {
            narrowRow(reinterpret_cast<const quint16 *>(decoded), out, int(width), alpha);
            return true;
        }
        return expandIndices(decoded, ihdr.bit_depth, int(width), colours, out, alpha);
    };

    UprightSink upright(target, exif.orientation);
    RowSink &sink = upright;

    if (!sink.begin(header))
        return false;
    // An interlaced picture arrives pass by pass, so it is held whole; a
    // plain one a band at a time.
    const int bandRows = interlaced ? int(height) : int(std::clamp<qsizetype>(kBandBytes / rowBytes, 1, height));
    // libspng merges each pass's packed pixels into the bytes already there:
    // the whole picture starts as zeros.
    const std::unique_ptr<uchar[]> band(new (std::nothrow) uchar[size_t(rowBytes) * size_t(bandRows)]());
    const std::unique_ptr<uchar[]> decoded(
        converted ? new (std::nothrow) uchar[size_t(decodedRow) * (interlaced ? size_t(height) : 1)]() : nullptr);
    if (!band || (converted && !decoded))
        return false;

    int done = 0, bandTop = 0;
    for (;;) {
        spng_row_info info{};
        if (spng_get_row_info(ctx, &info))
            return false;
        const int y = int(info.row_num);
        if (y < 0 || y >= height)
            return false;
        const qsizetype slot = interlaced ? y : y - bandTop;
        uchar *out = converted ? decoded.get() + (interlaced ? slot * decodedRow : 0) : band.get() + slot * rowBytes;
        const int status = spng_decode_row(ctx, out, size_t(decodedRow));
        if (status != 0 && status != SPNG_EOI)
            return false;
        if (!interlaced) {
            if (converted && !convert(out, band.get() + slot * rowBytes))
                return false;
            ++done;
            if (done - bandTop == bandRows || done == height) {
                if (!sink.rows(bandTop, done - bandTop, band.get(), rowBytes))
                    return false;
                bandTop = done;
            }
        }
        if (status == SPNG_EOI)
            break;
    }
    if (!interlaced && done != height)
        return false;
    // The chunks after the pixel data, up to IEND, with their CRCs.
    if (spng_decode_chunks(ctx))
        return false;
    if (interlaced) {
        for (int y = 0; converted && y < height; ++y)
            if (!convert(decoded.get() + qsizetype(y) * decodedRow, band.get() + qsizetype(y) * rowBytes))
                return false;
        if (!sink.rows(0, int(height), band.get(), rowBytes))
            return false;
    }
    return sink.end();
}

}  // namespace imaging
