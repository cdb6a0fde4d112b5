#include "document.h"

#include <QFileInfo>

#include "units.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

int ItemTable::append()
{
    if (count() >= kMaxRows)
        return -1;
    cells_.resize(cells_.size() + kItemColumns, 0);
    return count() - 1;
}

void ItemTable::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    const auto first = cells_.begin() + std::ptrdiff_t(row) * kItemColumns;
    cells_.erase(first, first + kItemColumns);
}

namespace {

// Pixel conversions between the stored rows (blue, green, red) and
// Format_RGB32 (blue, green, red, alpha in memory on little-endian
// machines). x86 processors since 2006 shuffle 16 bytes at a time.
#if defined(__x86_64__) || defined(__i386__)
#define PELORIN_SHUFFLE_PIXELS 1

// Converts the first pixels of a row and returns how many it did: groups of
// four whose 16-byte loads and stores stay within their rows.
__attribute__((target("ssse3"))) int storedFromRgb32Ssse3(const QRgb *in, int widthPx, char *out)
{
    const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // 16 bytes stored for 12: two pixels beyond the group must still be in the row.
    for (; x + 6 <= widthPx; x += 4, out += 12) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(v, pick));
    }
    return x;
}

__attribute__((target("ssse3"))) int rgb32FromStoredSsse3(const uchar *row, qint64 rowBytes, int widthPx, QRgb *out)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 4 <= widthPx && 3 * qint64(x) + 16 <= rowBytes; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
    }
    return x;
}

bool canShuffle()
{
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
#endif

}  // namespace

PictureRecord CapturePicture(const QImage &buffer)
{
    PictureRecord rec;
    if (buffer.isNull())
        return rec;
    rec.widthPx = buffer.width();
    rec.heightPx = buffer.height();
    rec.rowPx = units::RowPx(rec.widthPx);
    rec.bits.resize(qsizetype(rec.rowPx) * rec.heightPx * 3);
    CapturePictureRows(buffer.convertToFormat(QImage::Format_RGB32), rec.rowPx, 0, rec.heightPx, rec.bits.data());
    return rec;
}

void CapturePictureRows(const QImage &picture, int rowPx, int firstRow, int rowCount, char *out)
{
    const int widthPx = picture.width();
    // The padding columns right of the picture are white, like the empty
    // part of a picture buffer.
    const std::size_t padding = std::size_t(rowPx - widthPx) * 3;
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        int x = 0;
#ifdef PELORIN_SHUFFLE_PIXELS
        if (canShuffle()) {
            x = storedFromRgb32Ssse3(in, widthPx, out);
            out += std::size_t(x) * 3;
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            // A pixel in memory is blue, green, red, alpha: its first three
            // bytes are the stored ones. The fourth lands where the next
            // pixel (or the padding, at least one pixel wide) goes.
            for (; x < widthPx; ++x, out += 3)
                std::memcpy(out, in + x, 4);
        } else {
            for (; x < widthPx; ++x, out += 3) {
                out[0] = char(qBlue(in[x]));
                out[1] = char(qGreen(in[x]));
                out[2] = char(qRed(in[x]));
            }
        }
        std::memset(out, 0xFF, padding);
        out += padding;
    }
}

QImage RestorePicture(const PictureRecord &rec)
{
    if (rec.widthPx <= 0 || rec.heightPx <= 0 || rec.rowPx < rec.widthPx)
        return {};
    // Sizes come from files: compare by division, so no product can overflow.
    const qint64 rowBytes = qint64(rec.rowPx) * 3;
    if (rec.bits.size() % rowBytes != 0 || rec.bits.size() / rowBytes != rec.heightPx)
        return {};
    QImage img(rec.widthPx, rec.heightPx, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    const uchar *in = reinterpret_cast<const uchar *>(rec.bits.constData());
    uchar *const first = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int y = 0; y < rec.heightPx; ++y) {
        const uchar *row = in + qint64(y) * rowBytes;
        auto *dst = reinterpret_cast<QRgb *>(first + y * stride);
        int x = 0;
#ifdef PELORIN_SHUFFLE_PIXELS
        if (canShuffle())
            x = rgb32FromStoredSsse3(row, rowBytes, rec.widthPx, dst);
#endif
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes at a time while the fourth still lies in the row.
            for (const int whole = int(std::min<qint64>(rec.widthPx, (rowBytes - 1) / 3)); x < whole; ++x) {
                std::uint32_t bgr;
                std::memcpy(&bgr, row + 3 * x, 4);
                dst[x] = bgr | 0xFF000000u;
            }
        }
        for (; x < rec.widthPx; ++x)
            dst[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return img;
}

void Document::takeOverlay(Document &&from)
{
    textBoxes = std::move(from.textBoxes);
    items = std::move(from.items);
    pictures = std::move(from.pictures);
    masks = std::move(from.masks);
    pictureCount = from.pictureCount;
    maskCount = from.maskCount;
    from.clearOverlay();
}

void Document::clearOverlay()
{
    textBoxes.clear();
    items.clear();
    pictures = {QImage()};
    masks = {QImage()};
    pictureCount = 0;
    maskCount = 0;
}

QString DocNameForFile(const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? kDocNameUntitled : name;
}
