#include "bmp_levels.h"

#include "replacing_file.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <vector>

namespace imaging {
namespace {

struct PlainLayout {
    int bitsPerPixel = 0;
    qint64 paletteAt = 0;    // 8-bit: where the palette's entries start
    int paletteEntries = 0;
    qint64 pixelsAt = 0;
    qint64 stride = 0;
    qint64 rowBytes = 0;     // the bytes of a row that hold pixels
    qint64 rows = 0;
};

// The layout of an uncompressed 24-bit or 8-bit palette file with an info
// header of 40 bytes or more, when the whole of it is there.
bool plainLayout(const QByteArray &head, qint64 fileSize, PlainLayout *out)
{
    if (head.size() < 54 || head[0] != 'B' || head[1] != 'M')
        return false;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const quint32 infoBytes = qFromLittleEndian<quint32>(b + 14);
    const qint32 width = qFromLittleEndian<qint32>(b + 18);
    const qint32 height = qFromLittleEndian<qint32>(b + 22);
    const quint16 planes = qFromLittleEndian<quint16>(b + 26);
    const quint16 bits = qFromLittleEndian<quint16>(b + 28);
    const quint32 compression = qFromLittleEndian<quint32>(b + 30);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(b + 46);
    if (infoBytes < 40 || infoBytes > 1024 || planes != 1 || compression != 0 || width <= 0 || height == 0
        || height == std::numeric_limits<qint32>::min() || (bits != 24 && bits != 8))
        return false;
    PlainLayout l;
    l.bitsPerPixel = bits;
    l.pixelsAt = qFromLittleEndian<quint32>(b + 10);
    l.rowBytes = qint64(width) * (bits / 8);
    l.stride = (l.rowBytes + 3) / 4 * 4;
    l.rows = std::abs(qint64(height));
    if (bits == 8) {
        l.paletteAt = 14 + qint64(infoBytes);
        l.paletteEntries = coloursUsed == 0 ? 256 : int(std::min<quint32>(coloursUsed, 256));
        if (l.paletteAt + 4 * l.paletteEntries > l.pixelsAt)
            return false;
    }
    if (l.pixelsAt < 14 + qint64(infoBytes) || l.pixelsAt + l.stride * l.rows > fileSize)
        return false;
    *out = l;
    return true;
}

// Eight bytes at a time, loads before stores: the compiler then need not
// fear a store changing the table, and the lookups overlap (twice as fast).
void mapBytes(uchar *__restrict p, qint64 n, const uchar *__restrict table)
{
    qint64 i = 0;
    for (; i + 8 <= n; i += 8) {
        uchar v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = table[p[i + k]];
        for (int k = 0; k < 8; ++k)
            p[i + k] = v[k];
    }
    for (; i < n; ++i)
        p[i] = table[p[i]];
}

}  // namespace

BmpLevelsResult ApplyLevelsToPlainBmp(const QString &path, const LevelTable &table)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return BmpLevelsResult::NotPlain;
    PlainLayout l;
    const QByteArray head = in.read(14 + 1024);
    if (!plainLayout(head, in.size(), &l) || !in.seek(0))
        return BmpLevelsResult::NotPlain;

    // A work file of the run's private folder: replaced whole, not flushed.
    ReplacingFile file(path, ReplacingFile::Flush::No);
    if (!file.open())
        return BmpLevelsResult::WriteFailed;
    QFileDevice &out = file.device();
    // Everything before the pixels, the palette mapped.
    QByteArray front = in.read(l.pixelsAt);
    if (front.size() != l.pixelsAt)
        return BmpLevelsResult::NotPlain;
    for (int i = 0; i < l.paletteEntries; ++i)
        for (int c = 0; c < 3; ++c) {
            char &v = front[l.paletteAt + 4 * i + c];
            v = char(table[uchar(v)]);
        }
    if (out.write(front) != front.size())
        return BmpLevelsResult::WriteFailed;

    // The rows, a few megabytes at a time; 8-bit rows are indices and stay.
    const qint64 perChunk = std::max<qint64>(1, (4 << 20) / l.stride);
    std::vector<uchar> chunk(std::size_t(perChunk * l.stride));
    for (qint64 row = 0; row < l.rows; row += perChunk) {
        const qint64 bytes = std::min(perChunk, l.rows - row) * l.stride;
        if (in.read(reinterpret_cast<char *>(chunk.data()), bytes) != bytes)
            return BmpLevelsResult::NotPlain;
        if (l.bitsPerPixel == 24)
            for (qint64 at = 0; at < bytes; at += l.stride)
                mapBytes(chunk.data() + at, l.rowBytes, table.data());
        if (out.write(reinterpret_cast<const char *>(chunk.data()), bytes) != bytes)
            return BmpLevelsResult::WriteFailed;
    }
    // Whatever follows the rows is kept as it is.
    const QByteArray tail = in.readAll();
    if (out.write(tail) != tail.size() || !file.commit())
        return BmpLevelsResult::WriteFailed;
    return BmpLevelsResult::Done;
}

}  // namespace imaging
