/*
 * Pulls orientation and resolution out of an EXIF block, and turns stored pictures upright.
 * ReadExif wraps the bytes in a TiffBlock, walks the entries of the first directory and has
 * entryNumber decode the values it wants. UprightSink sits between a decoder and a target sink:
 * begin() announces the shown size, rows() forwards, mirrors or stores, and end() sends what was
 * stored before it closes the target. The calls must come in that order, since begin() sets up the
 * buffers that rows() fills.
 */
#include "exif.h"

#include "image_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imaging {
namespace {

constexpr quint16 kTagOrientation = 0x0112;
constexpr quint16 kTagXResolution = 0x011A;
constexpr quint16 kTagYResolution = 0x011B;
constexpr quint16 kTagResolutionUnit = 0x0128;

// Writers differ in the type they give a tag (a signed LONG orientation is
// seen in the wild): any integer or fraction type is taken.
constexpr quint16 kTypeByte = 1;
constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
constexpr quint16 kTypeRational = 5;
constexpr quint16 kTypeSignedShort = 8;
constexpr quint16 kTypeSignedLong = 9;
constexpr quint16 kTypeSignedRational = 10;

// One TIFF block in its own byte order; every read is bounds-checked and
// gives 0 outside the block.
class TiffBlock {
public:
    TiffBlock(const uchar *data, qsizetype size, bool bigEndian) : d_(data), size_(size), big_(bigEndian) {}

    // The sum is taken in 64 bits, so a 32-bit offset from the file plus a length cannot wrap
    // round and pass the test.
    bool holds(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= size_; }
    quint8 u8(qint64 at) const { return holds(at, 1) ? d_[at] : 0; }
    quint16 u16(qint64 at) const
    {
        if (!holds(at, 2))
            return 0;
        return big_ ? quint16(d_[at] << 8 | d_[at + 1]) : quint16(d_[at] | d_[at + 1] << 8);
    }
    quint32 u32(qint64 at) const
    {
        if (!holds(at, 4))
            return 0;
        // Widened to unsigned 32 bits first: a byte of 0x80 or more shifted left by 24 would not
        // fit a signed int.
        const quint32 a = d_[at], b = d_[at + 1], c = d_[at + 2], e = d_[at + 3];
        return big_ ? a << 24 | b << 16 | c << 8 | e : e << 24 | c << 16 | b << 8 | a;
    }

private:
    const uchar *d_;
    qsizetype size_;
    bool big_;
};

// The first number an entry holds: an integer in place, or a fraction at
// the offset the entry gives. Negative when the entry holds none.
double entryNumber(const TiffBlock &tiff, qint64 entry)
{
    const quint16 type = tiff.u16(entry + 2);
    const quint32 count = tiff.u32(entry + 4);
    if (count < 1 || !tiff.holds(entry, 12))
        return -1;
    switch (type) {
    case kTypeByte: return tiff.u8(entry + 8);
    // A short fills the first two of the four value bytes in either byte order. Reading all four
    // as one number would turn a big-endian 6 into 0x00060000.
    case kTypeShort: return tiff.u16(entry + 8);
    case kTypeSignedShort: return qint16(tiff.u16(entry + 8));
    case kTypeLong: return tiff.u32(entry + 8);
    case kTypeSignedLong: return qint32(tiff.u32(entry + 8));
    case kTypeRational:
    case kTypeSignedRational: {
        // A fraction's eight bytes do not fit the entry, so the value field holds an offset from
        // the block's start; 300/1 lies there as the two longs 300 and 1.
        const qint64 at = tiff.u32(entry + 8);
        if (!tiff.holds(at, 8))
            return -1;
        const bool sign = type == kTypeSignedRational;
        const double num = sign ? double(qint32(tiff.u32(at))) : double(tiff.u32(at));
        const double den = sign ? double(qint32(tiff.u32(at + 4))) : double(tiff.u32(at + 4));
        return den == 0 ? -1 : num / den;
    }
    default: return -1;
    }
}

}  // namespace

ExifFacts ReadExif(const uchar *data, qsizetype size)
{
    ExifFacts facts;
    if (!data || size < 8)
        return facts;
    // 14 is the six bytes of the prefix plus the eight of a TIFF header, so the reads below stay
    // inside the block after the skip. Five bytes are compared; the sixth is skipped whatever it
    // holds.
    if (size >= 14 && std::memcmp(data, "Exif\0", 5) == 0) {
        data += 6;
        size -= 6;
    }
    bool big;
    if (data[0] == 'M' && data[1] == 'M')
        big = true;
    else if (data[0] == 'I' && data[1] == 'I')
        big = false;
    else
        return facts;
    const TiffBlock tiff(data, size, big);
    // Read in the byte order just chosen, so a mark that contradicts the bytes after it is refused
    // here.
    if (tiff.u16(2) != 42)
        return facts;
    const qint64 ifd = tiff.u32(4);
    if (!tiff.holds(ifd, 2))
        return facts;
    // Only entries wholly inside the block are read.
    const qint64 entries = std::min<qint64>(tiff.u16(ifd), (size - ifd - 2) / 12);

    double x = -1, y = -1, unit = 2;  // inches unless the block says otherwise
    // An entry takes 12 bytes after the two-byte count. In a block of 100 bytes with its directory
    // at 8, at most (100 - 8 - 2) / 12 = 7 are visited, whatever count is claimed. A repeated
    // resolution tag overwrites the earlier value.
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        switch (tiff.u16(entry)) {
        case kTagOrientation: {
            const double o = entryNumber(tiff, entry);
            if (o >= 1 && o <= 8)
                facts.orientation = int(o);
            break;
        }
        case kTagXResolution: x = entryNumber(tiff, entry); break;
        case kTagYResolution: y = entryNumber(tiff, entry); break;
        case kTagResolutionUnit: unit = entryNumber(tiff, entry); break;
        default: break;
        }
    }
    // Dots per centimetre times 2.54 are dots per inch: 118.11 becomes about 300. Any other unit,
    // also the -1 of an unreadable entry, gives 0 and leaves the resolution unset.
    const double perInch = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    if (perInch > 0) {
        const Dpi dpi = StatedDpi(x * perInch, y * perInch);
        facts.dpiX = dpi.x;
        facts.dpiY = dpi.y;
    }
    return facts;
}

// The target is held by reference and must outlive this sink. An orientation outside 1..8 is
// treated as upright.
UprightSink::UprightSink(RowSink &target, int orientation)
    : target_(target), orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1)
{
}

UprightSink::~UprightSink() = default;

bool UprightSink::begin(const PictureHeader &stored)
{
    stored_ = stored;
    PictureHeader shown = stored;
    // A 3000 x 2000 picture stored with orientation 6 is announced as 2000 x 3000, its two
    // resolutions exchanged along with its sides.
    if (OrientationSwapsSides(orientation_)) {
        std::swap(shown.widthPx, shown.heightPx);
        std::swap(shown.dpiX, shown.dpiY);
        std::swap(shown.type.widthPx, shown.type.heightPx);
    }
    // The target hears of the picture first: one that only wanted the
    // header stops here, before the whole picture's memory is taken.
    if (!target_.begin(shown))
        return false;
    const qsizetype rowBytes = qsizetype(stored.widthPx) * stored.bytesPerPixel();
    // Orientations 3..8 need the last stored row or a whole column for their first shown row, so
    // nothing can be sent until all rows are in. A failed allocation becomes false, not an
    // exception.
    if (orientation_ >= 3) {
        whole_.reset(new (std::nothrow) uchar[size_t(rowBytes) * size_t(stored.heightPx)]);
        return whole_ != nullptr;
    }
    if (orientation_ == 2) {
        try {
            band_.resize(size_t(rowBytes));
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    return true;
}

bool UprightSink::rows(int y, int count, const uchar *data, qsizetype stride)
{
    if (orientation_ == 1)
        return target_.rows(y, count, data, stride);
    const int bpp = stored_.bytesPerPixel();
    const qsizetype rowBytes = qsizetype(stored_.widthPx) * bpp;
    // Guards the copy into whole_, whose size begin() fixed from the stored height.
    if (y < 0 || count < 0 || y + count > stored_.heightPx)
        return false;
    for (int i = 0; i < count; ++i) {
        // The caller's stride may be longer than a row; the copies made here are packed, rowBytes
        // apart.
        const uchar *src = data + i * stride;
        if (orientation_ == 2) {
            uchar *dst = band_.data();
            // Whole pixels are mirrored, so the channels keep their order: in a row four pixels
            // wide, pixel 0 takes stored pixel 3.
            for (int x = 0; x < stored_.widthPx; ++x)
                std::memcpy(dst + qsizetype(x) * bpp, src + qsizetype(stored_.widthPx - 1 - x) * bpp, size_t(bpp));
            if (!target_.rows(y + i, 1, dst, rowBytes))
                return false;
        } else {
            std::memcpy(whole_.get() + qsizetype(y + i) * rowBytes, src, size_t(rowBytes));
        }
    }
    return true;
}

bool UprightSink::end()
{
    // When turning fails, the target's end() is not called, so it cannot take a partial picture
    // for a finished one.
    if (orientation_ >= 3 && !emitTurned())
        return false;
    return target_.end();
}

// Each shown row is a straight walk through the stored picture: along a
// stored row (backwards for 3) or down or up a stored column (5..8).
bool UprightSink::emitTurned()
{
    const int w = stored_.widthPx, h = stored_.heightPx;
    const int bpp = stored_.bytesPerPixel();
    const qsizetype rowBytes = qsizetype(w) * bpp;
    const bool side = OrientationSwapsSides(orientation_);
    const int shownW = side ? h : w, shownH = side ? w : h;
    const qsizetype shownRowBytes = qsizetype(shownW) * bpp;
    // A band holds about 1 MiB: shown rows of 6000 bytes go out 174 at a time. A row longer than
    // that would give 0, hence the lower limit of one.
    const int bandRows = std::max(1, int(std::min<qsizetype>(shownH, (1 << 20) / std::max<qsizetype>(1, shownRowBytes))));
    try {
        band_.resize(size_t(shownRowBytes) * size_t(bandRows));
    } catch (const std::bad_alloc &) {
        return false;
    }
    const uchar *src = whole_.get();
    auto at = [&](qint64 x, qint64 y) { return src + y * rowBytes + x * bpp; };
    for (int top = 0; top < shownH; top += bandRows) {
        const int count = std::min(bandRows, shownH - top);
        for (int i = 0; i < count; ++i) {
            const int y = top + i;
            const uchar *p = nullptr;
            qsizetype step = 0;
            // p is the stored pixel shown leftmost in row y, step the way to its right neighbour.
            // For orientation 6, row 0 starts at the bottom of the stored left column and climbs
            // it, a quarter turn clockwise.
            switch (orientation_) {
            case 3: p = at(w - 1, h - 1 - y); step = -bpp; break;
            case 4: p = at(0, h - 1 - y); step = bpp; break;
            case 5: p = at(y, 0); step = rowBytes; break;
            case 6: p = at(y, h - 1); step = -rowBytes; break;
            case 7: p = at(w - 1 - y, h - 1); step = -rowBytes; break;
            default: p = at(w - 1 - y, 0); step = rowBytes; break;  // 8
            }
            uchar *dst = band_.data() + qsizetype(i) * shownRowBytes;
            if (bpp == 4) {
                for (int x = 0; x < shownW; ++x, p += step, dst += 4)
                    std::memcpy(dst, p, 4);
            } else {
                for (int x = 0; x < shownW; ++x, p += step, dst += 3) {
                    dst[0] = p[0];
                    dst[1] = p[1];
                    dst[2] = p[2];
                }
            }
        }
        if (!target_.rows(top, count, band_.data(), shownRowBytes))
            return false;
    }
    // The stored picture is freed before the target's end() runs, so the two need not share
    // memory.
    whole_.reset();
    return true;
}

}  // namespace imaging
