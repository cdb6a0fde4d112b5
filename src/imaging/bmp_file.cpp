#include "bmp_file.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging {
namespace {

constexpr qint64 kFileHeaderBytes = 14;
// The longest info header whose fields are read; a longer one is read that
// far and its remaining bytes skipped.
constexpr qint64 kKnownInfoBytes = 124;
// What may follow the info header before the rows: four masks and a
// 256-colour palette.
constexpr qint64 kAfterInfoBytes = 16 + 256 * 4;
// Source bytes mapped and handed on at a time.
constexpr qint64 kBandBytes = qint64(1) << 20;

enum : int { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// The most pixels a byte of run-length codes stands for in a picture that
// was drawn: a run is 255 pixels in two bytes, and a jump (four bytes) over
// up to 255 blank rows of a page-wide picture stays well inside this.
constexpr qint64 kRlePixelsPerByte = 16384;

// One colour of a 16- or 32-bit pixel: where its bits lie and how they
// scale to 0..255. A field narrower than 8 bits has its bits repeated down
// the byte (five bits of white, 31, read as 255, not 248; the 5- and 6-bit
// fields come out as ImageMagick reads them); a wider one keeps its top 8.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int width = 0;  // bits from the lowest to the highest set bit
    std::vector<uchar> scaled;  // value -> 0..255 for fields up to 16 bits

    static uchar scale(quint32 v, int width)
    {
        if (width >= 8)
            return uchar(v >> (width - 8));
        quint32 repeated = 0;
        for (int at = 16 - width; at > -width; at -= width)
            repeated |= at >= 0 ? v << at : v >> -at;
        return uchar(repeated >> 8);
    }

    void set(quint32 m)
    {
        mask = m;
        shift = m ? std::countr_zero(m) : 0;
        width = m ? 32 - std::countl_zero(m) - shift : 0;
        scaled.clear();
        if (width > 0 && width <= 16) {
            scaled.resize(std::size_t(1) << width);
            for (quint32 v = 0; v < scaled.size(); ++v)
                scaled[v] = scale(v, width);
        }
    }
    uchar operator()(quint32 pixel) const
    {
        if (!mask)
            return 0;
        const quint32 v = (pixel & mask) >> shift;
        return scaled.empty() ? scale(v, width) : scaled[v];
    }
};

// Where a checked BMP keeps its pixels and how to read them.
struct Layout {
    BmpFacts facts;
    qint64 fileSize = 0;
    qint64 dataOffset = 0;
    qint64 stride = 0;            // bytes a stored row, uncompressed kinds
    int paletteEntries = 0;
    uchar palette[256 * 3] = {};  // R, G, B; entries past the file's are black
    Channel red, green, blue, alpha;
    bool bgr24 = false;           // 24 bits, or 32 bits with the usual masks and no alpha
    bool rle() const { return facts.compression == kRle8 || facts.compression == kRle4; }
    bool indexed() const { return facts.bitsPerPixel <= 8; }
};

// The bytes a parser looks at, by their offsets in the file: the file
// header with as much of the info header as is read, and what follows the
// info header (masks, palette), however long the header is.
struct Head {
    qint64 fileSize = 0;
    std::vector<uchar> front;  // file bytes [0, front.size())
    qint64 backAt = 0;
    std::vector<uchar> back;   // file bytes [backAt, backAt + back.size())

    // The bytes [offset, offset + length), or null when they were not read.
    const uchar *at(qint64 offset, qint64 length) const
    {
        if (offset < 0 || length < 0)
            return nullptr;
        if (offset + length <= qint64(front.size()))
            return front.data() + offset;
        if (offset >= backAt && offset + length <= backAt + qint64(back.size()))
            return back.data() + (offset - backAt);
        return nullptr;
    }
};

bool parse(const Head &head, Layout &out)
{
    const uchar *d = head.at(0, kFileHeaderBytes + 12);
    if (!d || d[0] != 'B' || d[1] != 'M')
        return false;
    const qint64 fileSize = head.fileSize;
    const quint32 offBits = qFromLittleEndian<quint32>(d + 10);
    const quint32 infoBytes = qFromLittleEndian<quint32>(d + 14);
    BmpFacts &f = out.facts;
    qint64 width = 0, height = 0;
    int planes = 0;
    quint32 coloursUsed = 0;
    quint32 windowsMasks[4] = {0, 0, 0, 0};
    int paletteEntryBytes = 4;
    if (infoBytes == 12) {
        // OS/2 1.x: 16-bit sizes, three-byte palette entries, rows bottom-up.
        const uchar *info = d + kFileHeaderBytes;
        width = qFromLittleEndian<quint16>(info + 4);
        height = qFromLittleEndian<quint16>(info + 6);
        planes = qFromLittleEndian<quint16>(info + 8);
        f.bitsPerPixel = qFromLittleEndian<quint16>(info + 10);
        paletteEntryBytes = 3;
        if (f.bitsPerPixel != 1 && f.bitsPerPixel != 4 && f.bitsPerPixel != 8 && f.bitsPerPixel != 24)
            return false;
    } else if (infoBytes >= 16) {
        // Windows' 40, 108 and 124 bytes, Adobe's 52 and 56 (with masks),
        // OS/2 2.x, whose header stops anywhere from 16 to 64 bytes (the
        // fields it leaves out are 0), and any longer header, as other
        // readers take it: its first 124 bytes read, the rest skipped.
        // A header of no known length must end before the rows.
        const bool known = infoBytes <= 64 || infoBytes == 108 || infoBytes == 124;
        if (kFileHeaderBytes + qint64(infoBytes) > fileSize
            || (!known && kFileHeaderBytes + qint64(infoBytes) > qint64(offBits)))
            return false;
        const int readBytes = int(std::min<qint64>(infoBytes, kKnownInfoBytes));
        const uchar *info = head.at(kFileHeaderBytes, readBytes);
        if (!info)
            return false;
        const auto field = [&](int at) { return at + 4 <= readBytes ? qFromLittleEndian<quint32>(info + at) : 0u; };
        width = qint32(field(4));
        height = qint32(field(8));
        planes = qFromLittleEndian<quint16>(info + 12);
        f.bitsPerPixel = qFromLittleEndian<quint16>(info + 14);
        f.compression = int(std::min<quint32>(field(16), 255));
        const Dpi dpi = StatedDpi(qint32(field(24)) * 0.0254, qint32(field(28)) * 0.0254);
        f.dpiX = dpi.x;
        f.dpiY = dpi.y;
        coloursUsed = field(32);
        // The masks of the longer Windows headers.
        for (int i = 0; i < 4; ++i)
            windowsMasks[i] = field(40 + 4 * i);
    } else {
        return false;
    }
    const bool os2 = infoBytes != 40 && infoBytes != 52 && infoBytes != 56 && infoBytes <= 64;

    const int bits = f.bitsPerPixel;
    const int comp = f.compression;
    const bool kindOk = (comp == kPlain && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        || (comp == kRle8 && bits == 8) || (comp == kRle4 && bits == 4)
        // OS/2 2.x gives 3 and 4 other meanings (Huffman, 24-bit runs); no form comes that way.
        || ((comp == kBitFields || comp == kAlphaBitFields) && (bits == 16 || bits == 32) && !os2);
    if (!kindOk || planes != 1 || width <= 0 || height == 0 || height == INT_MIN)
        return false;
    f.topDown = height < 0;
    height = std::abs(height);
    if (width > kMaxSidePx || height > kMaxSidePx || width * height > kMaxPixels)
        return false;
    f.widthPx = int(width);
    f.heightPx = int(height);

    // Masks: inside the longer headers, after the 40-byte one for bit fields.
    qint64 pos = kFileHeaderBytes + infoBytes;
    quint32 masks[4] = {0, 0, 0, 0};
    if (infoBytes >= 52 && !os2) {
        std::copy(windowsMasks, windowsMasks + 4, masks);
    } else if (infoBytes == 40 && (comp == kBitFields || comp == kAlphaBitFields)) {
        const int n = comp == kAlphaBitFields ? 4 : 3;
        const uchar *after = head.at(pos, 4 * n);
        if (!after)
            return false;
        for (int i = 0; i < n; ++i)
            masks[i] = qFromLittleEndian<quint32>(after + 4 * i);
        pos += 4 * n;
    }
    if (comp == kBitFields || comp == kAlphaBitFields) {
        out.red.set(masks[0]);
        out.green.set(masks[1]);
        out.blue.set(masks[2]);
        out.alpha.set(masks[3]);
        f.alpha = masks[3] != 0;
    } else if (bits == 16) {
        out.red.set(0x7C00);
        out.green.set(0x03E0);
        out.blue.set(0x001F);
    } else if (bits >= 24) {
        out.red.set(0xFF0000);
        out.green.set(0xFF00);
        out.blue.set(0xFF);
    }
    out.bgr24 = bits == 24
        || (bits == 32 && !f.alpha && out.red.mask == 0xFF0000 && out.green.mask == 0xFF00 && out.blue.mask == 0xFF);

    // The palette: as many entries as the header says (all for none), but
    // never running into the pixel data where the offset says it starts.
    qint64 paletteEnd = pos;
    if (bits <= 8) {
        qint64 entries = coloursUsed ? std::min<qint64>(coloursUsed, qint64(1) << bits) : qint64(1) << bits;
        if (offBits > pos)
            entries = std::min<qint64>(entries, (offBits - pos) / paletteEntryBytes);
        const uchar *table = head.at(pos, entries * paletteEntryBytes);
        if (!table)
            return false;
        out.paletteEntries = int(entries);
        bool grey = entries > 0;
        for (int i = 0; i < entries; ++i) {
            const uchar *e = table + qint64(i) * paletteEntryBytes;
            out.palette[3 * i] = e[2];
            out.palette[3 * i + 1] = e[1];
            out.palette[3 * i + 2] = e[0];
            grey = grey && e[0] == e[1] && e[1] == e[2];
        }
        f.grey = grey;
        paletteEnd = pos + entries * paletteEntryBytes;
    }
    // A bogus offset (inside the headers) means the rows follow the palette.
    out.dataOffset = offBits >= paletteEnd ? qint64(offBits) : paletteEnd;
    out.fileSize = fileSize;
    if (out.dataOffset > fileSize)
        return false;
    if (!out.rle()) {
        out.stride = ((width * bits + 31) / 32) * 4;
        if (out.dataOffset + out.stride * height > fileSize)
            return false;
    } else if (width * height > (fileSize - out.dataOffset) * kRlePixelsPerByte + width) {
        // A few bytes of codes cannot make a picture of millions of pixels
        // that anyone drew: the work it would cost is bounded by the file.
        return false;
    }
    return true;
}

// The file read a window at a time into one reused buffer. (A memory map
// was measured here first: its page faults made a 100 MB work copy take
// 150-200 ms to walk, plain reads 20-30 ms.)
class FileWindows {
public:
    bool open(const QString &path)
    {
        file_.setFileName(path);
        return file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const { return file_.size(); }

    // The bytes [offset, offset + length), valid until the next call.
    const uchar *window(qint64 offset, qint64 length)
    {
        if (length <= 0 || offset < 0 || offset + length > file_.size() || !file_.seek(offset))
            return nullptr;
        buffer_.resize(std::size_t(length));
        return file_.read(reinterpret_cast<char *>(buffer_.data()), length) == length ? buffer_.data() : nullptr;
    }

private:
    QFile file_;
    std::vector<uchar> buffer_;
};

bool openLayout(FileWindows &file, const QString &path, Layout &layout)
{
    if (!file.open(path))
        return false;
    Head head;
    head.fileSize = file.size();
    const uchar *start = file.window(0, std::min<qint64>(head.fileSize, kFileHeaderBytes + 4));
    if (!start || head.fileSize < kFileHeaderBytes + 4)
        return false;
    const qint64 infoBytes = qFromLittleEndian<quint32>(start + 14);
    const qint64 frontBytes = std::min(head.fileSize, kFileHeaderBytes + std::min(infoBytes, kKnownInfoBytes));
    const uchar *front = file.window(0, frontBytes);
    if (!front)
        return false;
    head.front.assign(front, front + frontBytes);
    head.backAt = kFileHeaderBytes + infoBytes;
    if (const qint64 backBytes = std::min(head.fileSize - head.backAt, kAfterInfoBytes); backBytes > 0) {
        const uchar *back = file.window(head.backAt, backBytes);
        if (!back)
            return false;
        head.back.assign(back, back + backBytes);
    }
    return parse(head, layout);
}

// Run-length codes: where each stored row's codes begin. A row the codes
// jump over has none and holds palette entry 0 throughout.
struct RleRowStart {
    qint64 at = -1;  // offset into the code bytes
    int x = 0;       // the column its first code writes
};

// Walks the codes, noting where each row begins, to the end-of-bitmap mark
// or to the end of the codes. A picture whose codes stop without the mark
// is whole once its last row is coded to its last pixel (writers end with
// an end of line, or nothing, as often as with the mark); false when the
// codes stop before that: the file was cut short.
bool walkRle(const uchar *d, qint64 end, const Layout &l, std::vector<RleRowStart> &starts)
{
    const int w = l.facts.widthPx, h = l.facts.heightPx;
    const bool rle4 = l.facts.compression == kRle4;
    starts.assign(std::size_t(h), RleRowStart{});
    starts[0] = {0, 0};
    qint64 pos = 0;
    int x = 0, row = 0;
    const auto startRow = [&](int down, int column) {
        row = std::min(row + down, h);
        if (row < h)
            starts[std::size_t(row)] = {pos, column};
    };
    const auto lastRowCoded = [&] { return row == h || (row == h - 1 && x == w); };
    for (;;) {
        if (pos + 2 > end)
            return lastRowCoded();
        const int count = d[pos], code = d[pos + 1];
        pos += 2;
        if (count > 0) {
            x = std::min(x + count, w);
        } else if (code == 0) {  // end of line
            x = 0;
            startRow(1, 0);
        } else if (code == 1) {  // end of bitmap
            return true;
        } else if (code == 2) {  // move right and down
            if (pos + 2 > end)
                return lastRowCoded();
            x = std::min(x + d[pos], w);
            const int down = d[pos + 1];
            pos += 2;
            if (down > 0)
                startRow(down, x);
        } else {  // `code` literal pixels, padded to whole 16-bit words
            const qint64 bytes = rle4 ? (code + 1) / 2 : code;
            if (pos + bytes > end)
                return lastRowCoded();
            pos += bytes + (bytes & 1);
            x = std::min(x + code, w);
        }
    }
}

// One stored row of a walked run-length picture, as palette indices.
void rleRow(const uchar *d, qint64 end, RleRowStart start, const Layout &l, uchar *out)
{
    const int w = l.facts.widthPx;
    const bool rle4 = l.facts.compression == kRle4;
    std::memset(out, 0, std::size_t(w));
    if (start.at < 0)
        return;
    qint64 pos = start.at;
    int x = start.x;
    while (pos + 2 <= end) {
        const int count = d[pos], code = d[pos + 1];
        pos += 2;
        if (count > 0) {
            const int n = std::min(count, w - x);
            if (rle4) {
                for (int i = 0; i < n; ++i)
                    out[x + i] = uchar(i & 1 ? code & 15 : code >> 4);
            } else {
                std::memset(out + x, code, std::size_t(n));
            }
            x += n;
        } else if (code == 0 || code == 1) {
            return;
        } else if (code == 2) {
            if (pos + 2 > end || d[pos + 1] > 0)
                return;
            x = std::min(x + d[pos], w);
            pos += 2;
        } else {
            const qint64 bytes = rle4 ? (code + 1) / 2 : code;
            if (pos + bytes > end)
                return;
            const int n = std::min(code, w - x);
            for (int i = 0; i < n; ++i)
                out[x + i] = rle4 ? uchar(i & 1 ? d[pos + i / 2] & 15 : d[pos + i / 2] >> 4) : d[pos + i];
            x += n;
            pos += bytes + (bytes & 1);
        }
    }
}

// A stored uncompressed row of 1, 4 or 8 bits as one index a pixel.
void indexRow(const uchar *src, int w, int bits, uchar *out)
{
    if (bits == 8) {
        std::memcpy(out, src, std::size_t(w));
    } else if (bits == 4) {
        for (int x = 0; x < w; ++x)
            out[x] = uchar(x & 1 ? src[x / 2] & 15 : src[x / 2] >> 4);
    } else {
        for (int x = 0; x < w; ++x)
            out[x] = (src[x / 8] >> (7 - x % 8)) & 1;
    }
}

void paletteToRgb(const Layout &l, const uchar *indices, int w, uchar *out)
{
    for (int x = 0; x < w; ++x, out += 3)
        std::memcpy(out, l.palette + 3 * indices[x], 3);
}

// A stored row of 16, 24 or 32 bits as R, G, B (and A when the picture has an alpha mask).
void directRow(const Layout &l, const uchar *src, int w, uchar *out)
{
    if (l.bgr24) {
        const int step = l.facts.bitsPerPixel / 8;
        for (int x = 0; x < w; ++x, src += step, out += 3) {
            out[0] = src[2];
            out[1] = src[1];
            out[2] = src[0];
        }
        return;
    }
    const bool two = l.facts.bitsPerPixel == 16;
    const int step = two ? 2 : 4;
    for (int x = 0; x < w; ++x, src += step) {
        const quint32 p = two ? qFromLittleEndian<quint16>(src) : qFromLittleEndian<quint32>(src);
        *out++ = l.red(p);
        *out++ = l.green(p);
        *out++ = l.blue(p);
        if (l.facts.alpha)
            *out++ = l.alpha(p);
    }
}

// Rows in display order from any kind of layout: palette indices for the
// palette kinds, decoded colours for the others.
class RowReader {
public:
    RowReader(FileWindows &file, const Layout &l) : file_(file), l_(l) {}

    bool prepare()
    {
        if (!l_.rle())
            return true;
        codeBytes_ = l_.fileSize - l_.dataOffset;
        codes_ = file_.window(l_.dataOffset, codeBytes_);
        return codes_ && walkRle(codes_, codeBytes_, l_, starts_);
    }

    int rowsPerBand() const
    {
        const qint64 rowBytes = l_.rle() ? l_.facts.widthPx : l_.stride;
        return int(std::clamp<qint64>(kBandBytes / std::max<qint64>(rowBytes, 1), 1, l_.facts.heightPx));
    }

    // Display rows y .. y + count - 1: `visit(row, storedBytes)` for each,
    // where storedBytes is the row as stored (indices for run-length ones).
    template <typename Visit>
    bool band(int y, int count, Visit visit)
    {
        const int h = l_.facts.heightPx;
        const auto stored = [&](int row) { return l_.facts.topDown ? row : h - 1 - row; };
        if (l_.rle()) {
            indices_.resize(std::size_t(l_.facts.widthPx));
            for (int i = 0; i < count; ++i) {
                rleRow(codes_, codeBytes_, starts_[std::size_t(stored(y + i))], l_, indices_.data());
                visit(y + i, indices_.data());
            }
            return true;
        }
        const int first = std::min(stored(y), stored(y + count - 1));
        const uchar *src = file_.window(l_.dataOffset + qint64(first) * l_.stride, qint64(count) * l_.stride);
        if (!src)
            return false;
        for (int i = 0; i < count; ++i)
            visit(y + i, src + qint64(stored(y + i) - first) * l_.stride);
        return true;
    }

    // A stored row of a palette kind as one index a pixel.
    const uchar *indicesOf(const uchar *stored)
    {
        if (l_.rle())
            return stored;
        indices_.resize(std::size_t(l_.facts.widthPx));
        indexRow(stored, l_.facts.widthPx, l_.facts.bitsPerPixel, indices_.data());
        return indices_.data();
    }

private:
    FileWindows &file_;
    const Layout &l_;
    const uchar *codes_ = nullptr;
    qint64 codeBytes_ = 0;
    std::vector<RleRowStart> starts_;
    std::vector<uchar> indices_;
};

PictureHeader headerOf(const Layout &l)
{
    PictureHeader h;
    h.widthPx = l.facts.widthPx;
    h.heightPx = l.facts.heightPx;
    h.dpiX = l.facts.dpiX;
    h.dpiY = l.facts.dpiY;
    h.alpha = l.facts.alpha;
    h.type.bitsPerPixel = l.facts.bitsPerPixel;
    h.type.grey = l.facts.grey;
    h.type.widthPx = h.widthPx;
    h.type.heightPx = h.heightPx;
    return h;
}

}  // namespace

std::optional<BmpFacts> ReadBmpFacts(const QString &path)
{
    FileWindows file;
    Layout layout;
    if (!openLayout(file, path, layout))
        return std::nullopt;
    return layout.facts;
}

bool StreamBmp(const QString &path, RowSink &sink)
{
    FileWindows file;
    Layout l;
    if (!openLayout(file, path, l))
        return false;
    RowReader reader(file, l);
    if (!reader.prepare())
        return false;
    const PictureHeader header = headerOf(l);
    if (!sink.begin(header))
        return false;
    const int w = l.facts.widthPx, h = l.facts.heightPx, perBand = reader.rowsPerBand();
    const qsizetype outStride = qsizetype(w) * header.bytesPerPixel();
    std::vector<uchar> band(std::size_t(outStride) * std::size_t(perBand));
    for (int y = 0; y < h; y += perBand) {
        const int count = std::min(perBand, h - y);
        const bool read = reader.band(y, count, [&](int row, const uchar *stored) {
            uchar *out = band.data() + qsizetype(row - y) * outStride;
            if (l.indexed())
                paletteToRgb(l, reader.indicesOf(stored), w, out);
            else
                directRow(l, stored, w, out);
        });
        if (!read || !sink.rows(y, count, band.data(), outStride))
            return false;
    }
    return sink.end();
}

QImage LoadBmpImage(const QString &path, BmpFacts *facts)
{
    FileWindows file;
    Layout l;
    if (!openLayout(file, path, l))
        return QImage();
    RowReader reader(file, l);
    if (!reader.prepare())
        return QImage();
    const int w = l.facts.widthPx, h = l.facts.heightPx;
    QImage::Format format = QImage::Format_RGB32;
    if (l.facts.bitsPerPixel == 1 && !l.rle())
        format = QImage::Format_Mono;
    else if (l.indexed())
        format = QImage::Format_Indexed8;
    else if (l.facts.alpha)
        format = QImage::Format_ARGB32;
    QImage image(w, h, format);
    if (image.isNull())
        return QImage();
    std::vector<uchar> colours(std::size_t(w) * 4);
    int topIndex = 0;
    for (int y = 0; y < h; y += reader.rowsPerBand()) {
        const int count = std::min(reader.rowsPerBand(), h - y);
        const bool read = reader.band(y, count, [&](int row, const uchar *stored) {
            uchar *line = image.scanLine(row);
            if (format == QImage::Format_Mono) {
                // BMP packs one-bit rows as Qt does, first pixel in the top bit.
                std::memcpy(line, stored, std::size_t((w + 7) / 8));
                topIndex = std::max(topIndex, 1);
            } else if (format == QImage::Format_Indexed8) {
                std::memcpy(line, reader.indicesOf(stored), std::size_t(w));
                topIndex = std::max<int>(topIndex, *std::max_element(line, line + w));
            } else {
                directRow(l, stored, w, colours.data());
                auto *px = reinterpret_cast<QRgb *>(line);
                const uchar *c = colours.data();
                for (int x = 0; x < w; ++x, c += l.facts.alpha ? 4 : 3)
                    px[x] = l.facts.alpha ? qRgba(c[0], c[1], c[2], c[3]) : qRgb(c[0], c[1], c[2]);
            }
        });
        if (!read)
            return QImage();
    }
    if (l.indexed()) {
        // Indices past the file's palette show black, as the streamed rows do.
        QList<QRgb> table;
        for (int i = 0; i < std::max(l.paletteEntries, topIndex + 1); ++i)
            table.append(qRgb(l.palette[3 * i], l.palette[3 * i + 1], l.palette[3 * i + 2]));
        image.setColorTable(table);
    }
    if (l.facts.dpiX > 0 && l.facts.dpiY > 0)
        SetDpi(image, l.facts.dpiX, l.facts.dpiY);
    if (facts)
        *facts = l.facts;
    return image;
}

}  // namespace imaging
