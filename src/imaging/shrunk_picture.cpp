#include "shrunk_picture.h"

#include "image_file.h"
#include "image_transform.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

// An uncompressed 24- or 32-bit BMP: where its rows are and how they run.
struct PlainBmp {
    QSize size;
    qint64 dataOffset = 0;
    qint64 stride = 0;
    int bytesPerPixel = 3;
    bool topDown = false;
};

std::optional<PlainBmp> plainBmp(QFile &file)
{
    const QByteArray head = file.read(54);
    if (head.size() < 54 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    const auto s32 = [&](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
    const quint32 headerSize = u32(14);
    const qint32 width = s32(18), height = s32(22);
    const int bits = u16(28);
    const quint32 compression = u32(30);
    // BI_RGB only; bitfields and palettes go the general way.
    if (headerSize < 40 || u16(26) != 1 || compression != 0 || (bits != 24 && bits != 32) || width <= 0
        || height == 0 || height == std::numeric_limits<qint32>::min())
        return std::nullopt;
    PlainBmp bmp;
    bmp.size = QSize(width, std::abs(height));
    bmp.topDown = height < 0;
    bmp.bytesPerPixel = bits / 8;
    bmp.stride = ((qint64(width) * bits + 31) / 32) * 4;
    bmp.dataOffset = u32(10);
    if (bmp.dataOffset < 14 + qint64(headerSize) || bmp.dataOffset + bmp.stride * bmp.size.height() > file.size())
        return std::nullopt;
    return bmp;
}

// Which source pixels make up each target pixel along one axis, and by
// how much: `taps` weights a pixel from `first` on (weights of one target
// pixel add up to 1; unused taps weigh 0).
struct Spans {
    int taps = 1;
    std::vector<int> first;
    std::vector<float> weights;  // taps per target pixel
};

Spans spans(int from, int to)
{
    Spans out;
    const double step = double(from) / to;
    out.taps = int(std::ceil(step)) + 1;
    out.first.resize(std::size_t(to));
    out.weights.assign(std::size_t(to) * std::size_t(out.taps), 0.f);
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        const int first = std::min(int(a), from - 1);
        out.first[std::size_t(i)] = first;
        for (int k = 0; k < out.taps && first + k < from && first + k < b; ++k) {
            const double cover = std::min<double>(b, first + k + 1) - std::max<double>(a, first + k);
            out.weights[std::size_t(i) * std::size_t(out.taps) + std::size_t(k)] = float(std::max(0.0, cover) / step);
        }
    }
    return out;
}

// Reads the BMP's rows one at a time and averages them down to `size` (no
// larger than the picture). Each source row is read and shrunk across
// once, then added into the one or two target rows it lies in.
QImage shrinkBmp(QFile &file, const PlainBmp &bmp, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const int tw = size.width(), th = size.height(), bpp = bmp.bytesPerPixel;
    const Spans cols = spans(bmp.size.width(), tw);
    const Spans rows = spans(bmp.size.height(), th);
    const auto rowWeight = [&](int ty, int sy) {
        const int k = sy - rows.first[std::size_t(ty)];
        return k >= 0 && k < rows.taps ? rows.weights[std::size_t(ty) * std::size_t(rows.taps) + std::size_t(k)] : 0.f;
    };
    // Room past the row's end: the last pixel's unused taps read zeros there.
    std::vector<uchar> raw(std::size_t(bmp.stride) + std::size_t(cols.taps * bpp), 0);
    std::vector<float> line(std::size_t(tw) * 3);
    std::vector<float> acc[2] = {std::vector<float>(line.size(), 0.f), std::vector<float>(line.size(), 0.f)};
    int ty = 0;
    for (int sy = 0; sy < bmp.size.height() && ty < th; ++sy) {
        const qint64 fileRow = bmp.topDown ? sy : bmp.size.height() - 1 - sy;
        if (!file.seek(bmp.dataOffset + fileRow * bmp.stride)
            || file.read(reinterpret_cast<char *>(raw.data()), bmp.stride) != bmp.stride)
            return {};
        for (int tx = 0; tx < tw; ++tx) {
            const uchar *p = raw.data() + std::size_t(cols.first[std::size_t(tx)]) * std::size_t(bpp);
            const float *w = cols.weights.data() + std::size_t(tx) * std::size_t(cols.taps);
            float b = 0, g = 0, r = 0;
            for (int k = 0; k < cols.taps; ++k, p += bpp) {
                b += w[k] * p[0];
                g += w[k] * p[1];
                r += w[k] * p[2];
            }
            float *l = line.data() + std::size_t(tx) * 3;
            l[0] = r;
            l[1] = g;
            l[2] = b;
        }
        for (int j = 0; j < 2 && ty + j < th; ++j)
            if (const float w = rowWeight(ty + j, sy); w > 0.f)
                for (std::size_t i = 0; i < line.size(); ++i)
                    acc[j][i] += w * line[i];
        // Target row ty is complete once no later source row weighs in it.
        if (rowWeight(ty, sy + 1) > 0.f && sy + 1 < bmp.size.height())
            continue;
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(ty));
        for (int tx = 0; tx < tw; ++tx) {
            const float *a = acc[0].data() + std::size_t(tx) * 3;
            dst[tx] = qRgb(std::clamp(int(a[0] + 0.5f), 0, 255), std::clamp(int(a[1] + 0.5f), 0, 255),
                           std::clamp(int(a[2] + 0.5f), 0, 255));
        }
        std::swap(acc[0], acc[1]);
        std::fill(acc[1].begin(), acc[1].end(), 0.f);
        ++ty;
    }
    return ty == th ? out : QImage();
}

}  // namespace

std::optional<QSize> PictureSize(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        if (const std::optional<PlainBmp> bmp = plainBmp(file))
            return bmp->size;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return std::nullopt;
    // Top-down BMPs are reported with a negative height.
    return QSize(size.width(), std::abs(size.height()));
}

QImage LoadPictureAtSize(const QString &path, QSize size)
{
    if (size.isEmpty())
        return {};
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        if (const std::optional<PlainBmp> bmp = plainBmp(file))
            // Area averaging only shrinks; a picture smaller than asked is stretched up.
            if (bmp->size.width() >= size.width() && bmp->size.height() >= size.height()) {
                QImage shrunk = shrinkBmp(file, *bmp, size);
                if (!shrunk.isNull())
                    return shrunk;
            }
    const DecodedImage decoded = LoadImageFile(path);
    if (decoded.isNull())
        return {};
    QImage stretched = Stretch(decoded.image.hasAlphaChannel() ? FlattenToRgb(decoded.image) : decoded.image, size, true);
    return stretched.format() == QImage::Format_RGB32 ? stretched : stretched.convertToFormat(QImage::Format_RGB32);
}

}  // namespace imaging
