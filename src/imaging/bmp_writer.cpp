/*
 * Turns a decoder's rows, delivered top row first, into a bottom-up BMP of 24 bits or 8-bit grey.
 * begin() fixes the layout, writes the header and sizes the file; rows() converts each band and
 * writes it at its mirrored place; end() commits. Bands must follow one another from row 0 without
 * gaps, because one row counter decides both which band is accepted next and whether the file may
 * be committed. A failed write cancels the new file and makes later rows() and end() calls fail.
 */
#include "bmp_writer.h"

#include "image_file.h"
#include "replacing_file.h"

#include <QFile>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace imaging {
namespace {

constexpr qint64 kFileHeaderBytes = 14;
constexpr qint64 kInfoBytes = 40;

// Low byte first whatever the machine's own order: 3780 (0x0EC4) is stored as C4 0E.
void put16(uchar *p, quint32 v)
{
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}

void put32(uchar *p, quint32 v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

}  // namespace

struct BmpWriter::State {
    State(const QString &path, Mode mode, Depth depth)
        : file(path, mode == Mode::Durable ? ReplacingFile::Flush::ToDisk : ReplacingFile::Flush::No), depth(depth)
    {
    }
    ReplacingFile file;
    Depth depth;
    bool eightBit = false;  // grey rows written as they are, under a grey palette
    qint64 pixelsAt = 0;    // where the rows start in the file
    PictureHeader header;
    qint64 stride = 0;
    // Also the only `y` that rows() accepts next.
    int rowsWritten = 0;
    bool open = false;
    bool writeFailed = false;
    std::vector<uchar> band;
};

BmpWriter::BmpWriter(const QString &path, Mode mode, Depth depth) : d_(std::make_unique<State>(path, mode, depth)) {}

BmpWriter::~BmpWriter() = default;

bool BmpWriter::writeFailed() const { return d_->writeFailed; }

bool BmpWriter::begin(const PictureHeader &header)
{
    const qint64 w = header.widthPx, h = header.heightPx;
    // The pixel limit also keeps the header's 32-bit sizes from overflowing: 160,000,000 pixels of
    // 3 bytes are 480 MB, plus at most 3 bytes of padding a row.
    if (d_->open || w <= 0 || h <= 0 || w > kMaxSidePx || h > kMaxSidePx || w * h > kMaxPixels)
        return false;
    d_->header = header;
    d_->eightBit = header.grey && d_->depth == Depth::GreyAs8Bit;
    const int bytesPerPixel = d_->eightBit ? 1 : 3;
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes in 24-bit, stored as 16.
    d_->stride = (w * bytesPerPixel + 3) / 4 * 4;
    const qint64 paletteBytes = d_->eightBit ? 256 * 4 : 0;
    const qint64 headerBytes = kFileHeaderBytes + kInfoBytes + paletteBytes;
    const qint64 fileBytes = headerBytes + d_->stride * h;
    d_->pixelsAt = headerBytes;
    // A picture stating no resolution is written at QImage's default, 96 dpi.
    const auto perMetre = [](double dpi) { return quint32(dpi > 0 ? std::lround(dpi / 0.0254) : 3780); };
    // The rest starts as zero, so fields not set below, such as the compression, stay 0. A 24-bit
    // file writes only the first 54 bytes.
    uchar head[kFileHeaderBytes + kInfoBytes + 256 * 4] = {'B', 'M'};
    put32(head + 2, quint32(fileBytes));
    put32(head + 10, quint32(headerBytes));
    put32(head + 14, 40);
    put32(head + 18, quint32(w));
    // A positive height declares the rows bottom-up, the order rows() writes them in.
    put32(head + 22, quint32(h));
    put16(head + 26, 1);
    put16(head + 28, quint32(bytesPerPixel * 8));
    put32(head + 34, quint32(d_->stride * h));
    put32(head + 38, perMetre(header.dpiX));
    put32(head + 42, perMetre(header.dpiY));
    if (d_->eightBit) {
        put32(head + 46, 256);  // colours used
        for (int i = 0; i < 256; ++i) {
            uchar *entry = head + kFileHeaderBytes + kInfoBytes + 4 * i;
            entry[0] = entry[1] = entry[2] = uchar(i);
        }
    }
    if (!d_->file.open()) {
        d_->writeFailed = true;
        return false;
    }
    d_->open = true;
    QFileDevice &out = d_->file.device();
    // The file gets its full length now because the first band to arrive belongs at its end.
    if (out.write(reinterpret_cast<const char *>(head), headerBytes) != headerBytes || !out.resize(fileBytes)) {
        d_->writeFailed = true;
        d_->file.cancel();
        return false;
    }
    return true;
}

bool BmpWriter::rows(int y, int count, const uchar *data, qsizetype stride)
{
    State &s = *d_;
    const int w = s.header.widthPx, h = s.header.heightPx;
    if (!s.open || s.writeFailed || count <= 0 || y != s.rowsWritten || y + count > h)
        return false;
    // Bottom-up: the band's rows fill one stretch of the file, last row first.
    s.band.resize(std::size_t(s.stride) * std::size_t(count));
    const int bytesPerPixel = s.header.bytesPerPixel();
    for (int i = 0; i < count; ++i) {
        const uchar *src = data + qsizetype(i) * stride;
        uchar *dst = s.band.data() + qsizetype(count - 1 - i) * s.stride;
        if (s.eightBit) {
            std::memcpy(dst, src, std::size_t(w));
            std::fill(dst + w, dst + s.stride, uchar(0));  // the row's padding
            continue;
        }
        // Cleared before dst moves along the row; the reused buffer may still hold an earlier
        // band's bytes here.
        std::fill(dst + qsizetype(w) * 3, dst + s.stride, uchar(0));
        if (bytesPerPixel == 1) {
            for (int x = 0; x < w; ++x, dst += 3)
                dst[0] = dst[1] = dst[2] = src[x];
            continue;
        }
        for (int x = 0; x < w; ++x, src += bytesPerPixel, dst += 3) {
            if (bytesPerPixel == 4 && src[3] != 255) {
                // Flattened onto white paper.
                const int a = src[3], paper = 255 * (255 - a);
                // Adding 127 rounds to the nearest value: 10 at alpha 200 gives (2000 + 14025 +
                // 127) / 255 = 63. Source red goes last, as BMP stores blue first.
                dst[0] = uchar((src[2] * a + paper + 127) / 255);
                dst[1] = uchar((src[1] * a + paper + 127) / 255);
                dst[2] = uchar((src[0] * a + paper + 127) / 255);
            } else {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }
    // With 1000 rows, the band y = 0, count = 256 starts 744 strides into the pixels, and the last
    // one, y = 768, count = 232, starts at 0.
    const qint64 at = s.pixelsAt + qint64(h - y - count) * s.stride;
    QFileDevice &out = s.file.device();
    if (!out.seek(at) || out.write(reinterpret_cast<const char *>(s.band.data()), qint64(s.band.size()))
            != qint64(s.band.size())) {
        s.writeFailed = true;
        s.file.cancel();
        return false;
    }
    s.rowsWritten += count;
    return true;
}

bool BmpWriter::end()
{
    State &s = *d_;
    // A picture short of rows is never committed.
    if (!s.open || s.writeFailed || s.rowsWritten != s.header.heightPx)
        return false;
    s.open = false;
    if (!s.file.commit()) {
        s.writeFailed = true;
        return false;
    }
    return true;
}

}  // namespace imaging
