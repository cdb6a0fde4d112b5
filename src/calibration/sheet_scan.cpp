#include "sheet_scan.h"

#include "calibration_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Grid dots that may go unfound (a speck of dust, a fold) before the
// sheet counts as misread.
constexpr double kMissingDotsShare = 0.1;
// What Qt gives a picture whose file holds no resolution (100 dpi).
constexpr int kUnsaidDotsPerMeter = 3937;

struct Blob {
    QPointF centrePx;
    double areaPx = 0;
};

struct Frame {
    QPointF centrePx;
    QPointF uPx, vPx;   // unit vectors of the page's x and y in the scan
    double pxPerMm = 0;
    QSizeF paperMm;

    QPointF toPaper(QPointF px) const
    {
        const QPointF d = px - centrePx;
        return {(d.x() * uPx.x() + d.y() * uPx.y()) / pxPerMm + paperMm.width() / 2,
                (d.x() * vPx.x() + d.y() * vPx.y()) / pxPerMm + paperMm.height() / 2};
    }
};

struct Levels {
    double dark = 0, white = 255, threshold = 128;
};

Levels levelsOf(const QImage &grey)
{
    std::array<qint64, 256> hist{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++hist[row[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    const auto percentile = [&](double share) {
        qint64 sum = 0;
        for (int v = 0; v < 256; ++v)
            if ((sum += hist[v]) >= share * total)
                return v;
        return 255;
    };
    Levels l;
    l.dark = percentile(0.02);
    l.white = percentile(0.98);
    l.threshold = (l.dark + l.white) / 2;
    return l;
}

// The dark area connected to the scan's border: the background around the paper.
std::vector<uint8_t> backgroundOf(const QImage &grey, double threshold)
{
    const int w = grey.width(), h = grey.height();
    std::vector<uint8_t> bg(size_t(w) * h, 0);
    std::vector<int> todo;
    const auto seed = [&](int x, int y) {
        const size_t i = size_t(y) * w + x;
        if (!bg[i] && grey.constScanLine(y)[x] < threshold) {
            bg[i] = 1;
            todo.push_back(int(i));
        }
    };
    for (int x = 0; x < w; ++x) {
        seed(x, 0);
        seed(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        seed(0, y);
        seed(w - 1, y);
    }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int x = i % w, y = i / w;
        if (x > 0) seed(x - 1, y);
        if (x + 1 < w) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y + 1 < h) seed(x, y + 1);
    }
    return bg;
}

// The paper's place and turn from the moments of its area; edge pixels of
// the background count by how light they are, for a fraction of a pixel.
std::optional<Frame> paperFrame(const QImage &grey, const std::vector<uint8_t> &bg, const Levels &l,
                                QSizeF paperMm)
{
    const int w = grey.width(), h = grey.height();
    double m00 = 0, m10 = 0, m01 = 0, m20 = 0, m11 = 0, m02 = 0;
    const double range = l.white - l.dark, edgeFloor = l.dark + 0.15 * range;
    for (int y = 0; y < h; ++y) {
        const uchar *row = grey.constScanLine(y);
        const uint8_t *b = bg.data() + size_t(y) * w;
        // Sums per row keep the large totals exact enough.
        double r0 = 0, r1 = 0, r2 = 0;
        for (int x = 0; x < w; ++x) {
            double weight = 1;
            if (b[x])
                weight = row[x] > edgeFloor ? std::min(1.0, (row[x] - l.dark) / range) : 0;
            if (weight == 0)
                continue;
            const double cx = x + 0.5;
            r0 += weight;
            r1 += weight * cx;
            r2 += weight * cx * cx;
        }
        const double cy = y + 0.5;
        m00 += r0;
        m10 += r1;
        m01 += r0 * cy;
        m20 += r2;
        m11 += r1 * cy;
        m02 += r0 * cy * cy;
    }
    if (m00 <= 0)
        return std::nullopt;
    Frame f;
    f.paperMm = paperMm;
    f.centrePx = {m10 / m00, m01 / m00};
    const double mu20 = m20 / m00 - f.centrePx.x() * f.centrePx.x();
    const double mu02 = m02 / m00 - f.centrePx.y() * f.centrePx.y();
    const double mu11 = m11 / m00 - f.centrePx.x() * f.centrePx.y();
    const double theta = 0.5 * std::atan2(2 * mu11, mu20 - mu02);  // the long side's direction
    const QPointF major(std::cos(theta), std::sin(theta));
    if (paperMm.height() >= paperMm.width()) {
        f.vPx = major;
        f.uPx = {major.y(), -major.x()};
    } else {
        f.uPx = major;
        f.vPx = {-major.y(), major.x()};
    }
    // A rectangle's second moment along a side of length L is L^2 / 12.
    const double longPx = std::sqrt(12 * (mu20 + mu02 + std::hypot(mu20 - mu02, 2 * mu11)) / 2);
    const double longMm = std::max(paperMm.width(), paperMm.height());
    const double fromSize = longPx / longMm;
    const double fromArea = std::sqrt(m00 / (paperMm.width() * paperMm.height()));
    if (std::abs(fromSize / fromArea - 1) > 0.03)
        return std::nullopt;  // not a sheet of this paper
    // A scan that says its resolution is measured by it, unless it is only
    // the resolution every picture without one gets: the paper found must
    // then be this paper (A4 and B5 have the same shape).
    f.pxPerMm = fromArea;
    const int dpm = grey.dotsPerMeterX();
    if (dpm > 0 && dpm != kUnsaidDotsPerMeter) {
        if (std::abs(dpm / 1000.0 / fromArea - 1) > 0.03)
            return std::nullopt;
        f.pxPerMm = dpm / 1000.0;
    }
    return f;
}

// Dark spots on the paper of a mark's size, each placed at its centre of ink.
QVector<Blob> spotsOf(const QImage &grey, const std::vector<uint8_t> &bg, const Levels &l, double pxPerMm)
{
    const int w = grey.width(), h = grey.height();
    const double minArea = 0.4 * M_PI * std::pow(sheet::kDotRadiusMm * pxPerMm, 2);
    const double maxArea = 1.6 * M_PI * std::pow(sheet::kTargetRadiusMm * pxPerMm, 2);
    const int maxSidePx = int(std::ceil(3 * sheet::kTargetRadiusMm * pxPerMm));
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    std::vector<int> todo;
    QVector<Blob> blobs;
    const double range = l.white - l.dark;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = size_t(y0) * w + x0;
            if (seen[i0] || bg[i0] || grey.constScanLine(y0)[x0] >= l.threshold)
                continue;
            int count = 0, left = x0, right = x0, top = y0, bottom = y0;
            seen[i0] = 1;
            todo.assign(1, int(i0));
            while (!todo.empty()) {
                const int i = todo.back();
                todo.pop_back();
                const int x = i % w, y = i / w;
                ++count;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                const auto visit = [&](int nx, int ny) {
                    const size_t n = size_t(ny) * w + nx;
                    if (!seen[n] && !bg[n] && grey.constScanLine(ny)[nx] < l.threshold) {
                        seen[n] = 1;
                        todo.push_back(int(n));
                    }
                };
                if (x > 0) visit(x - 1, y);
                if (x + 1 < w) visit(x + 1, y);
                if (y > 0) visit(x, y - 1);
                if (y + 1 < h) visit(x, y + 1);
            }
            if (count < minArea || count > maxArea || right - left > maxSidePx || bottom - top > maxSidePx)
                continue;
            // The centre of ink over the spot and its blurred rim.
            double sum = 0, sx = 0, sy = 0;
            for (int y = std::max(0, top - 2); y <= std::min(h - 1, bottom + 2); ++y) {
                const uchar *row = grey.constScanLine(y);
                for (int x = std::max(0, left - 2); x <= std::min(w - 1, right + 2); ++x) {
                    if (bg[size_t(y) * w + x])
                        continue;
                    const double ink = std::clamp((l.white - row[x]) / range, 0.0, 1.0);
                    sum += ink;
                    sx += ink * (x + 0.5);
                    sy += ink * (y + 0.5);
                }
            }
            if (sum > 0)
                blobs.append({{sx / sum, sy / sum}, double(count)});
        }
    return blobs;
}

// The spot nearest `mm` within `withinMm`, of a large mark or a dot.
const QPointF *nearest(const QVector<QPointF> &spots, QPointF mm, double withinMm)
{
    const QPointF *best = nullptr;
    double bestD = withinMm;
    for (const QPointF &s : spots) {
        const double d = std::hypot(s.x() - mm.x(), s.y() - mm.y());
        if (d < bestD) {
            bestD = d;
            best = &s;
        }
    }
    return best;
}

}  // namespace

SheetScan ReadSheetScan(const QImage &scan, QSizeF paperMm)
{
    SheetScan result;
    if (scan.isNull() || paperMm.isEmpty())
        return result;
    const QImage grey = scan.convertToFormat(QImage::Format_Grayscale8);
    const Levels levels = levelsOf(grey);
    if (levels.white - levels.dark < 60)
        return result;
    const std::vector<uint8_t> bg = backgroundOf(grey, levels.threshold);
    std::optional<Frame> frame = paperFrame(grey, bg, levels, paperMm);
    if (!frame)
        return result;
    result.pixelsPerMm = frame->pxPerMm;

    // Large marks and dots told apart by their area, halfway between the two.
    const double splitArea = 0.5 * M_PI * (std::pow(sheet::kDotRadiusMm, 2) + std::pow(sheet::kTargetRadiusMm, 2))
                             * frame->pxPerMm * frame->pxPerMm;
    const QVector<Blob> blobs = spotsOf(grey, bg, levels, frame->pxPerMm);
    const QVector<SheetMark> marks = SheetMarks(paperMm);
    result.marksExpected = int(marks.size());
    const auto spotsOnPaper = [&](bool large) {
        QVector<QPointF> out;
        for (const Blob &b : blobs)
            if ((b.areaPx > splitArea) == large)
                out.append(frame->toPaper(b.centrePx));
        return out;
    };
    // The orientation mark tells the top: a sheet lying upside down is turned over.
    const QPointF orientation = marks[4].placeMm;
    const QPointF opposite(paperMm.width() - orientation.x(), paperMm.height() - orientation.y());
    QVector<QPointF> large = spotsOnPaper(true);
    if (!nearest(large, orientation, 6) && nearest(large, opposite, 6)) {
        frame->uPx = -frame->uPx;
        frame->vPx = -frame->vPx;
        large = spotsOnPaper(true);
    }
    const QPointF originPx = frame->centrePx - frame->uPx * (frame->pxPerMm * paperMm.width() / 2)
                             - frame->vPx * (frame->pxPerMm * paperMm.height() / 2);
    result.scanFromPaper = QTransform(frame->uPx.x() * frame->pxPerMm, frame->uPx.y() * frame->pxPerMm,
                                      frame->vPx.x() * frame->pxPerMm, frame->vPx.y() * frame->pxPerMm,
                                      originPx.x(), originPx.y());
    result.status = SheetScan::Status::MarksMissing;
    // The large marks first: a first map from them finds the dots however
    // far the printer is off.
    QVector<MarkPair> pairs;
    for (const SheetMark &m : marks) {
        if (m.kind == SheetMark::Kind::Dot)
            continue;
        const QPointF *s = nearest(large, m.placeMm, 6);
        if (!s)
            return result;
        pairs.append({m.placeMm, *s});
    }
    const MapFit first = FitAffineMap(pairs, 1.0);
    if (first.status == MapFit::Status::TooFewMarks)
        return result;
    const QVector<QPointF> dots = spotsOnPaper(false);
    int dotsExpected = 0, dotsMissing = 0;
    for (const SheetMark &m : marks) {
        if (m.kind != SheetMark::Kind::Dot)
            continue;
        ++dotsExpected;
        if (const QPointF *s = nearest(dots, first.map.apply(m.placeMm), 1.5))
            pairs.append({m.placeMm, *s});
        else
            ++dotsMissing;
    }
    result.marks = pairs;
    if (dotsMissing > kMissingDotsShare * dotsExpected)
        return result;
    result.fitMarks();
    return result;
}

void SheetScan::fitMarks()
{
    fit = FitAffineMap(marks);
    switch (fit.status) {
    case MapFit::Status::Fitted: status = Status::Fitted; break;
    case MapFit::Status::TooFewMarks: status = Status::MarksMissing; break;
    case MapFit::Status::ResidualTooLarge: status = Status::ResidualTooLarge; break;
    case MapFit::Status::Implausible: status = Status::Implausible; break;
    }
}
