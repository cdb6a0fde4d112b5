#include "shrinking_sink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {
namespace {

// How the source pixels along one axis make up each target pixel: target
// pixel i takes `taps` source pixels from first[i] on, weighted (weights of
// one target pixel add up to 1; unused taps weigh 0).
struct Axis {
    int taps = 1;
    std::vector<int> first;
    std::vector<int> last;       // last source pixel with a weight
    std::vector<float> weights;  // `taps` a target pixel

    float weight(int i, int source) const
    {
        const int k = source - first[std::size_t(i)];
        return k >= 0 && k < taps ? weights[std::size_t(i) * std::size_t(taps) + std::size_t(k)] : 0.f;
    }
};

Axis axis(int from, int to)
{
    Axis a;
    a.first.resize(std::size_t(to));
    a.last.resize(std::size_t(to));
    if (to < from) {
        // Area averaging: target pixel i covers source [i * step, (i + 1) * step).
        const double step = double(from) / to;
        a.taps = int(std::ceil(step)) + 1;
        a.weights.assign(std::size_t(to) * std::size_t(a.taps), 0.f);
        for (int i = 0; i < to; ++i) {
            const double lo = i * step, hi = (i + 1) * step;
            const int first = std::min(int(lo), from - 1);
            a.first[std::size_t(i)] = a.last[std::size_t(i)] = first;
            for (int k = 0; k < a.taps && first + k < from && first + k < hi; ++k) {
                const double cover = std::min<double>(hi, first + k + 1) - std::max<double>(lo, first + k);
                if (cover <= 0)
                    continue;
                a.weights[std::size_t(i) * std::size_t(a.taps) + std::size_t(k)] = float(cover / step);
                a.last[std::size_t(i)] = first + k;
            }
        }
    } else {
        // Linear between the two nearest source pixel centres, edges held.
        a.taps = 2;
        a.weights.assign(std::size_t(to) * 2, 0.f);
        for (int i = 0; i < to; ++i) {
            const double centre = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
            const int first = int(centre);
            const float f = first + 1 < from ? float(centre - first) : 0.f;
            a.first[std::size_t(i)] = first;
            a.last[std::size_t(i)] = f > 0 ? first + 1 : first;
            a.weights[std::size_t(i) * 2] = 1.f - f;
            a.weights[std::size_t(i) * 2 + 1] = f;
        }
    }
    return a;
}

// The most target rows that are open (have had some but not all of their
// source rows) at once: the size of the ring of row accumulators.
int openRowsAtMost(const Axis &rows, int sourceRows)
{
    std::vector<int> change(std::size_t(sourceRows) + 1, 0);
    int lastSoFar = 0;
    for (std::size_t t = 0; t < rows.first.size(); ++t) {
        lastSoFar = std::max(lastSoFar, rows.last[t]);
        ++change[std::size_t(rows.first[t])];
        --change[std::size_t(lastSoFar) + 1];
    }
    int open = 0, most = 1;
    for (int s = 0; s < sourceRows; ++s)
        most = std::max(most, open += change[std::size_t(s)]);
    return most;
}

// The accumulators hold whole source rows, summed down into the target rows
// they weigh in; a target row, once complete, is summed across into the
// picture. Summing down first keeps the inner loop plain and contiguous.
struct Accumulators {
    int nextRow = 0;  // the first target row not yet written
    std::vector<std::vector<float>> ring;
    std::vector<uchar> flat;  // an RGBA row flattened onto white, alpha kept beside
};

}  // namespace

struct ShrinkingSink::State {
    QSize target;
    PictureHeader header;
    Axis cols, rows;
    Accumulators sums;
    QImage out;
    QImage alpha;      // Grayscale8, only for a picture with an alpha channel
    int channels = 3;  // 4: the alpha is averaged too
    int nextSourceRow = 0;
    bool begun = false;
    bool done = false;

    void band(Accumulators &p, int y, int count, const uchar *data, qsizetype stride)
    {
        const int bpp = header.bytesPerPixel();
        const int th = target.height();
        const int sw = header.widthPx;
        const int ch = channels;
        const std::size_t width = std::size_t(sw) * std::size_t(ch);
        for (int i = 0; i < count; ++i) {
            const int sy = y + i;
            const uchar *src = data + qsizetype(i) * stride;
            if (bpp == 4) {
                uchar *f = p.flat.data();
                for (int x = 0; x < sw; ++x, src += 4, f += ch) {
                    const int a = src[3], paper = 255 * (255 - a);
                    for (int c = 0; c < 3; ++c)
                        f[c] = a == 255 ? src[c] : uchar((src[c] * a + paper + 127) / 255);
                    if (ch == 4)
                        f[3] = uchar(a);
                }
                src = p.flat.data();
            }
            for (int t = p.nextRow; t < th && rows.first[std::size_t(t)] <= sy; ++t) {
                const float w = rows.weight(t, sy);
                if (w == 0.f)
                    continue;
                float *acc = p.ring[std::size_t(t) % p.ring.size()].data();
                for (std::size_t k = 0; k < width; ++k)
                    acc[k] += w * float(src[k]);
            }
            while (p.nextRow < th && rows.last[std::size_t(p.nextRow)] <= sy)
                finishRow(p);
        }
    }

    // Sums the finished target row across into the picture and frees its accumulator.
    void finishRow(Accumulators &p)
    {
        std::vector<float> &accRow = p.ring[std::size_t(p.nextRow) % p.ring.size()];
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(p.nextRow));
        const auto channel = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
        if (channels == 1) {
            for (int tx = 0; tx < target.width(); ++tx) {
                const float *w = cols.weights.data() + std::size_t(tx) * std::size_t(cols.taps);
                const float *a = accRow.data() + std::size_t(cols.first[std::size_t(tx)]);
                float v = 0;
                for (int k = 0; k < cols.taps; ++k)
                    v += w[k] * a[k];
                const int c = channel(v);
                line[tx] = qRgb(c, c, c);
            }
            std::fill(accRow.begin(), accRow.end(), 0.f);
            ++p.nextRow;
            return;
        }
        if (channels == 4) {
            uchar *alphaLine = alpha.scanLine(p.nextRow);
            for (int tx = 0; tx < target.width(); ++tx) {
                const float *w = cols.weights.data() + std::size_t(tx) * std::size_t(cols.taps);
                const float *a = accRow.data() + std::size_t(cols.first[std::size_t(tx)]) * 4;
                float r = 0, g = 0, b = 0, o = 0;
                for (int k = 0; k < cols.taps; ++k, a += 4) {
                    r += w[k] * a[0];
                    g += w[k] * a[1];
                    b += w[k] * a[2];
                    o += w[k] * a[3];
                }
                line[tx] = qRgb(channel(r), channel(g), channel(b));
                alphaLine[tx] = uchar(channel(o));
            }
            std::fill(accRow.begin(), accRow.end(), 0.f);
            ++p.nextRow;
            return;
        }
        for (int tx = 0; tx < target.width(); ++tx) {
            const float *w = cols.weights.data() + std::size_t(tx) * std::size_t(cols.taps);
            const float *a = accRow.data() + std::size_t(cols.first[std::size_t(tx)]) * 3;
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < cols.taps; ++k, a += 3) {
                r += w[k] * a[0];
                g += w[k] * a[1];
                b += w[k] * a[2];
            }
            line[tx] = qRgb(channel(r), channel(g), channel(b));
        }
        std::fill(accRow.begin(), accRow.end(), 0.f);
        ++p.nextRow;
    }
};

ShrinkingSink::ShrinkingSink(QSize target, AlphaMode alpha) : d_(std::make_unique<State>())
{
    d_->target = target;
    d_->channels = alpha == AlphaMode::Keep ? 4 : 3;
}

ShrinkingSink::~ShrinkingSink() = default;

const PictureHeader &ShrinkingSink::header() const { return d_->header; }

QImage ShrinkingSink::picture() const { return d_->done ? d_->out : QImage(); }

QImage ShrinkingSink::alpha() const { return d_->done ? d_->alpha : QImage(); }

bool ShrinkingSink::begin(const PictureHeader &header)
{
    State &s = *d_;
    const int tw = s.target.width(), th = s.target.height();
    if (s.begun || tw <= 0 || th <= 0 || header.widthPx <= 0 || header.heightPx <= 0)
        return false;
    s.begun = true;
    s.header = header;
    s.out = QImage(s.target, QImage::Format_RGB32);
    if (s.out.isNull())
        return false;
    if (header.grey)
        s.channels = 1;
    else if (!header.alpha)
        s.channels = 3;
    if (s.channels == 4) {
        s.alpha = QImage(s.target, QImage::Format_Grayscale8);
        if (s.alpha.isNull())
            return false;
    }
    s.cols = axis(header.widthPx, tw);
    s.rows = axis(header.heightPx, th);
    // Room past the last pixel for every tap of the last column; taps past
    // the picture weigh 0 and read zeros.
    const std::size_t accWidth = std::size_t(header.widthPx + s.cols.taps) * std::size_t(s.channels);
    s.sums.ring.assign(std::size_t(openRowsAtMost(s.rows, header.heightPx)), std::vector<float>(accWidth, 0.f));
    if (header.alpha)
        s.sums.flat.resize(std::size_t(header.widthPx) * std::size_t(s.channels));
    return true;
}

bool ShrinkingSink::rows(int y, int count, const uchar *data, qsizetype stride)
{
    State &s = *d_;
    if (!s.begun || s.done || count <= 0 || y != s.nextSourceRow || y + count > s.header.heightPx)
        return false;
    s.band(s.sums, y, count, data, stride);
    s.nextSourceRow += count;
    return true;
}

bool ShrinkingSink::end()
{
    State &s = *d_;
    if (!s.begun || s.done || s.nextSourceRow != s.header.heightPx || s.sums.nextRow != s.target.height())
        return false;
    s.sums = Accumulators();
    s.done = true;
    return true;
}

}  // namespace imaging
