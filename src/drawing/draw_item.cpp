#include "draw_item.h"

#include "check_mark.h"
#include "ink_keeping_reduction.h"
#include "item_kind.h"
#include "shape_styles.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// No page at any scale is this many device units across: a row that claims
// more is damaged, and drawing it could only cost time.
constexpr double kMaxExtentUnits = 1'000'000;
// Widths come from a list of 1 to 8 dots; a file may hold anything.
constexpr int kMaxPenDots = 64;

// One row as a surface sees it: corners in device units (64-bit, so no
// value a file holds can overflow) and the area worth drawing into.
// The ink and gap runs of a line kind, in dots; empty for solid.
QVector<int> dashRuns(int lineKind)
{
    switch (lineKind) {
    case 1: return {4, 2};
    case 2: return {1, 2};
    case 3: return {4, 2, 1, 2};
    case 4: return {4, 2, 1, 2, 1, 2};
    default: return {};
    }
}

qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
qint64 ceilDiv(qint64 a, qint64 b) { return -floorDiv(-a, b); }

// One-pixel lines written straight into a 32-bit picture: each pixel of
// the line's major axis from end to end inclusive, the other coordinate
// rounded, the dash pattern counted in pixels from the first end. A page
// of hatching costs a few milliseconds this way instead of a few hundred.
class PixelLines {
public:
    // Null unless the painter draws one-to-one into a 32-bit picture.
    static std::optional<PixelLines> of(QPainter &p, const QPen &pen, const QVector<int> &runs)
    {
        QPaintDevice *device = p.device();
        if (!device || device->devType() != QInternal::Image || !p.worldTransform().isIdentity())
            return std::nullopt;
        auto *img = static_cast<QImage *>(device);
        if (img->depth() != 32 || pen.widthF() != 1)
            return std::nullopt;
        QRect clip = img->rect();
        if (p.hasClipping())
            clip &= p.clipBoundingRect().toAlignedRect();
        return PixelLines(*img, clip, pen.color().rgb(), runs);
    }

    void line(qint64 x0, qint64 y0, qint64 x1, qint64 y1)
    {
        const qint64 dx = x1 - x0, dy = y1 - y0;
        const bool steep = std::abs(dy) > std::abs(dx);
        // Along the major axis a, the minor one b.
        const qint64 a0 = steep ? y0 : x0, a1 = steep ? y1 : x1, b0 = steep ? x0 : y0;
        const qint64 da = a1 - a0, db = steep ? dx : dy;
        const qint64 aMin = steep ? clip_.top() : clip_.left(), aMax = steep ? clip_.bottom() : clip_.right();
        const qint64 bMin = steep ? clip_.left() : clip_.top(), bMax = steep ? clip_.right() : clip_.bottom();
        const qint64 step = da >= 0 ? 1 : -1;
        qint64 from = 0, to = std::abs(da);  // steps along the line
        // Only the steps whose major coordinate lies in the clip.
        if (step > 0) {
            from = std::max(from, aMin - a0);
            to = std::min(to, aMax - a0);
        } else {
            from = std::max(from, a0 - aMax);
            to = std::min(to, a0 - aMin);
        }
        if (from > to)
            return;
        if (db == 0) {  // along an axis: runs of ink, whole dashes at a time
            if (b0 < bMin || b0 > bMax)
                return;
            if (runs_.isEmpty()) {
                axisRun(steep, b0, a0, step, from, to);
                return;
            }
            qint64 k = from - from % period_;  // the start of the period holding `from`
            while (k <= to) {
                for (int i = 0; i < runs_.size() && k <= to; ++i) {
                    if (i % 2 == 0)
                        axisRun(steep, b0, a0, step, std::max(k, from), std::min(k + runs_[i] - 1, to));
                    k += runs_[i];
                }
            }
            return;
        }
        // b = b0 + floor((2 k db + |da|) / (2 |da|)): rounded half up, kept
        // as quotient and remainder so each step only adds.
        const qint64 den = 2 * std::max<qint64>(1, std::abs(da));
        qint64 num = 2 * from * db + den / 2;
        qint64 q = floorDiv(num, den), r = num - q * den;
        const qint64 inc = da == 0 ? 0 : 2 * db;
        for (qint64 k = from; k <= to; ++k) {
            const qint64 b = b0 + q;
            if (b >= bMin && b <= bMax && (runs_.isEmpty() || inked(k))) {
                const qint64 a = a0 + step * k;
                const qint64 x = steep ? b : a, y = steep ? a : b;
                reinterpret_cast<QRgb *>(bits_ + y * stride_)[x] = color_;
            }
            r += inc;
            if (r >= den) {
                r -= den;
                ++q;
            } else if (r < 0) {
                r += den;
                --q;
            }
        }
    }

private:
    // Steps from .. to (inclusive) of a line along an axis at minor coordinate b.
    void axisRun(bool steep, qint64 b, qint64 a0, qint64 step, qint64 from, qint64 to)
    {
        if (from > to)
            return;
        const qint64 aLo = std::min(a0 + step * from, a0 + step * to), n = to - from + 1;
        if (!steep) {
            std::fill_n(reinterpret_cast<QRgb *>(bits_ + b * stride_) + aLo, n, color_);
            return;
        }
        for (qint64 y = aLo; y < aLo + n; ++y)
            reinterpret_cast<QRgb *>(bits_ + y * stride_)[b] = color_;
    }

    PixelLines(QImage &img, QRect clip, QRgb color, const QVector<int> &runs)
        : bits_(img.bits()), stride_(img.bytesPerLine()), clip_(clip), color_(color), runs_(runs)
    {
        for (int r : runs_)
            period_ += r;
    }
    bool inked(qint64 k) const
    {
        qint64 at = k % period_;
        for (int i = 0; i < runs_.size(); ++i) {
            if (at < runs_[i])
                return i % 2 == 0;
            at -= runs_[i];
        }
        return false;
    }

    uchar *bits_;
    qint64 stride_;
    QRect clip_;
    QRgb color_;
    QVector<int> runs_;
    qint64 period_ = 0;
};

struct Shape {
    QPainter &p;
    const PageTarget &t;
    qint64 x1, y1, x2, y2;
    QRectF bounds;  // the clip (or the device), grown by the widest pen
    QVector<QLineF> lines = {};  // drawn together: a hatch is hundreds of them
    int lineKind = 0;

    void flush()
    {
        if (lines.isEmpty())
            return;
        if (std::optional<PixelLines> px = PixelLines::of(p, p.pen(), dashRuns(lineKind))) {
            for (const QLineF &l : lines)
                px->line(qint64(l.x1()), qint64(l.y1()), qint64(l.x2()), qint64(l.y2()));
        } else {
            p.drawLines(lines);
        }
        lines.clear();
    }

    qint64 left() const { return std::min(x1, x2); }
    qint64 right() const { return std::max(x1, x2); }
    qint64 top() const { return std::min(y1, y2); }
    qint64 bottom() const { return std::max(y1, y2); }
    bool fits() const
    {
        return double(right() - left()) <= kMaxExtentUnits && double(bottom() - top()) <= kMaxExtentUnits;
    }
    bool touches() const
    {
        return double(right()) >= bounds.left() && double(left()) <= bounds.right()
               && double(bottom()) >= bounds.top() && double(top()) <= bounds.bottom();
    }
};

qint64 unitsOf(double tw, double origin, double twipsPerUnit)
{
    return units::roundHalfEven((tw - origin) / twipsPerUnit);
}

// A pen of `dots` screen dots: one dot is drawn square so that a line's end
// points are inked; wider pens round their ends and corners, and patterns
// grow with the width.
QPen shapePen(const PageTarget &t, int dots, int lineKind, const QColor &color)
{
    dots = std::clamp(dots, 1, kMaxPenDots);
    QPen pen(color, dots * t.scale.screen.tppX / t.scale.twipsPerUnitX);
    pen.setStyle(LineKindPenStyle(lineKind));
    if (dots == 1) {
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // One dot on a one-dot surface: the rasteriser's fast thin lines.
        if (pen.widthF() == 1)
            pen.setCosmetic(true);
    } else {
        pen.setCapStyle(pen.style() == Qt::SolidLine ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

// Draws the segment, cut to the area worth drawing when it reaches far
// beyond it (a damaged row), so that the rasteriser never walks it.
void segment(Shape &s, double ax, double ay, double bx, double by)
{
    const QRectF &r = s.bounds;
    if (std::max(std::abs(ax), std::abs(bx)) > kMaxExtentUnits
        || std::max(std::abs(ay), std::abs(by)) > kMaxExtentUnits) {
        // Liang-Barsky against the bounds.
        double t0 = 0, t1 = 1;
        const double dx = bx - ax, dy = by - ay;
        const double pq[4][2] = {{-dx, ax - r.left()}, {dx, r.right() - ax}, {-dy, ay - r.top()}, {dy, r.bottom() - ay}};
        for (const auto &[p, q] : pq) {
            if (p == 0) {
                if (q < 0)
                    return;
                continue;
            }
            const double t = q / p;
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1)
                return;
        }
        const double cx = ax + t0 * dx, cy = ay + t0 * dy;
        bx = ax + t1 * dx;
        by = ay + t1 * dy;
        ax = std::round(cx);
        ay = std::round(cy);
        bx = std::round(bx);
        by = std::round(by);
    }
    s.lines.append(QLineF(ax, ay, bx, by));
}

// Lines one step apart from y1 towards y2 (x1 towards x2 when vertical),
// the far edge included only when a step lands on it exactly. Only the
// lines inside the bounds are drawn.
void straightHatch(Shape &s, qint64 step, bool vertical)
{
    const qint64 from = vertical ? s.x1 : s.y1, to = vertical ? s.x2 : s.y2;
    const qint64 count = std::abs(to - from) / step;  // lines 0 .. count
    const qint64 dir = to >= from ? 1 : -1;
    const double lo = vertical ? s.bounds.left() : s.bounds.top();
    const double hi = vertical ? s.bounds.right() : s.bounds.bottom();
    // Positions from + dir * k * step that fall inside [lo, hi].
    qint64 kLo = dir > 0 ? ceilDiv(qint64(std::floor(lo)) - from, step) : ceilDiv(from - qint64(std::ceil(hi)), step);
    qint64 kHi = dir > 0 ? floorDiv(qint64(std::ceil(hi)) - from, step) : floorDiv(from - qint64(std::floor(lo)), step);
    kLo = std::max<qint64>(kLo, 0);
    kHi = std::min(kHi, count);
    for (qint64 k = kLo; k <= kHi; ++k) {
        const double at = double(from + dir * k * step);
        if (vertical)
            segment(s, at, double(s.y1), at, double(s.y2));
        else
            segment(s, double(s.x1), at, double(s.x2), at);
    }
}

// Diagonal hatching: the parts inside the rectangle of the lines
// x - Xmin + y - Ymin = k * step ("/", rising to the right on a surface whose
// y points down), or x - Xmin - (y - Ymax) = k * step ("\").
void diagonalHatch(Shape &s, qint64 step, bool slash)
{
    const qint64 xMin = s.left(), xMax = s.right(), yMin = s.top(), yMax = s.bottom();
    const qint64 count = (xMax - xMin + yMax - yMin) / step;
    const QRectF &b = s.bounds;
    // The constant of each line: c = x + y for "/", d = x - y for "\".
    const qint64 base = slash ? xMin + yMin : xMin - yMax;
    const double lo = slash ? b.left() + b.top() : b.left() - b.bottom();
    const double hi = slash ? b.right() + b.bottom() : b.right() - b.top();
    const qint64 kLo = std::max<qint64>(0, ceilDiv(qint64(std::floor(lo)) - base, step));
    const qint64 kHi = std::min(count, floorDiv(qint64(std::ceil(hi)) - base, step));
    for (qint64 k = kLo; k <= kHi; ++k) {
        const qint64 c = base + k * step;
        if (slash) {
            const qint64 xa = std::max(xMin, c - yMax), xb = std::min(xMax, c - yMin);
            segment(s, double(xa), double(c - xa), double(xb), double(c - xb));
        } else {
            const qint64 xa = std::max(xMin, c + yMin), xb = std::min(xMax, c + yMax);
            segment(s, double(xa), double(xa - c), double(xb), double(xb - c));
        }
    }
}

// Keyed and masked pictures are made once per picture and key.
QImage cached(const QImage &source, quint64 salt, const std::function<QImage()> &make)
{
    // One a thread: a batch draws its pages on a worker while the canvas paints.
    thread_local QHash<QPair<qint64, quint64>, QImage> cache;
    const auto key = qMakePair(source.cacheKey(), salt);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (cache.size() > 64)
        cache.clear();
    const QImage made = make();
    cache.insert(key, made);
    return made;
}

const QImage *bufferAt(const QVector<QImage> &buffers, qint64 index)
{
    if (index < 0 || index >= buffers.size() || buffers.at(int(index)).isNull())
        return nullptr;
    return &buffers.at(int(index));
}

void drawPicture(Shape &s, const QImage &picture, bool smooth)
{
    const QRect to(int(s.left()), int(s.top()), int(s.right() - s.left()), int(s.bottom() - s.top()));
    if (to.isEmpty())
        return;
    s.p.save();
    s.p.setRenderHint(QPainter::SmoothPixmapTransform, smooth && to.size() != picture.size());
    s.p.drawImage(to, picture);
    s.p.restore();
}

// A freehand drawing (or a seal) drawn smaller than its pixels keeps every
// line: the picture is reduced to the size it takes on the device by
// keeping ink, not by picking pixels.
void drawKeyedKeepingInk(Shape &s, const QImage &picture, QRgb key)
{
    const QRect to(int(s.left()), int(s.top()), int(s.right() - s.left()), int(s.bottom() - s.top()));
    if (to.isEmpty())
        return;
    const QSize device = s.p.worldTransform().mapRect(QRectF(to)).size().toSize().expandedTo(QSize(1, 1));
    const QSize reduced = device.boundedTo(picture.size());
    if (reduced == picture.size()) {
        drawPicture(s, cached(picture, key, [&] { return KeyedPicture(picture, key); }), false);
        return;
    }
    const quint64 salt = (quint64(key) & 0xffffff) | quint64(reduced.width()) << 24 | quint64(reduced.height()) << 44
                         | quint64(1) << 62;
    drawPicture(s, cached(picture, salt, [&] { return ReduceKeepingInk(picture, key, reduced); }), false);
}

QRgb rgbOfValue(std::int32_t value)  // 0x00BBGGRR
{
    return qRgb(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

}  // namespace

QImage KeyedPicture(const QImage &picture, QRgb key)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    key &= 0xffffff;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xffffff) == key)
                line[x] = 0;
    }
    return out;
}

QImage MaskedPicture(const QImage &picture, const QImage &mask)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage alpha = (mask.size() == picture.size() ? mask : mask.scaled(picture.size()))
                             .convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *a = alpha.constScanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const int av = a[x], paper = 255 - av;
            const auto channel = [&](int whitened) { return std::clamp(whitened - paper, 0, av); };
            const QRgb c = line[x];
            line[x] = qRgba(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)), av);
        }
    }
    return out;
}

void DrawItem(QPainter &painter, const Document &doc, int row, const PageTarget &target)
{
    const ItemTable &items = doc.items;
    if (row < 0 || row >= items.count())
        return;
    const SurfaceScale &sc = target.scale;
    const QRectF device = painter.hasClipping() ? painter.clipBoundingRect()
                                                : QRectF(0, 0, painter.device()->width(), painter.device()->height());
    const double grow = kMaxPenDots * sc.screen.tppX / sc.twipsPerUnitX + 2;
    Shape s{painter,
            target,
            unitsOf(items.X1(row), target.originTw.x(), sc.twipsPerUnitX),
            unitsOf(items.Y1(row), target.originTw.y(), sc.twipsPerUnitY),
            unitsOf(items.X2(row), target.originTw.x(), sc.twipsPerUnitX),
            unitsOf(items.Y2(row), target.originTw.y(), sc.twipsPerUnitY),
            device.adjusted(-grow, -grow, grow, grow)};
    if (!s.touches())
        return;

    const ItemKind kind = KindOf(items.Kind(row));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);

    if (IsShapeKind(kind)) {
        const QColor color = ShapeColor(items.ColorOrKey(row));
        if (!color.isValid()) {
            painter.restore();
            return;
        }
        const int lineKind = items.StyleOrSlot(row);
        s.lineKind = lineKind;
        painter.setPen(shapePen(target, items.PenWidth(row), lineKind, color));
        const qint64 step = std::max<qint64>(1, units::roundHalfEven(target.hatchStepTw / sc.twipsPerUnitX));
        const qint64 diagonalStep = std::max<qint64>(1, units::roundHalfEven(3.0 * double(step) / 2));
        const auto hatchPen = [&](int dots) {
            s.flush();
            painter.setPen(shapePen(target, dots, lineKind, color));
        };
        switch (kind) {
        case ItemKind::Line: segment(s, s.x1, s.y1, s.x2, s.y2); break;
        case ItemKind::Cross:
            segment(s, s.x1, s.y1, s.x2, s.y2);
            segment(s, s.x1, s.y2, s.x2, s.y1);
            break;
        case ItemKind::Box:
            segment(s, s.left(), s.top(), s.right(), s.top());
            segment(s, s.right(), s.top(), s.right(), s.bottom());
            segment(s, s.right(), s.bottom(), s.left(), s.bottom());
            segment(s, s.left(), s.bottom(), s.left(), s.top());
            break;
        case ItemKind::HorizontalHatch:
        case ItemKind::VerticalHatch:
        case ItemKind::Grid:
            hatchPen(target.straightHatchDots);
            if (kind != ItemKind::VerticalHatch)
                straightHatch(s, step, false);
            if (kind != ItemKind::HorizontalHatch)
                straightHatch(s, step, true);
            break;
        case ItemKind::SlashHatch:
        case ItemKind::BackslashHatch:
        case ItemKind::DiagonalGrid:
            hatchPen(1);
            if (kind != ItemKind::BackslashHatch)
                diagonalHatch(s, diagonalStep, true);
            if (kind != ItemKind::SlashHatch)
                diagonalHatch(s, diagonalStep, false);
            break;
        case ItemKind::FilledBox:
            if (s.fits())
                painter.fillRect(QRectF(QPointF(s.left(), s.top()), QPointF(s.right() + 1, s.bottom() + 1))
                                     .intersected(s.bounds),
                                 color);
            break;
        case ItemKind::Capsule:
        case ItemKind::Ellipse:
            if (s.fits()) {
                const QRectF r(s.left(), s.top(), s.right() - s.left(), s.bottom() - s.top());
                if (kind == ItemKind::Ellipse) {
                    painter.drawEllipse(r);
                } else {
                    // Corner ellipses as wide as the shorter side: the short ends are half circles.
                    const double radius = std::min(r.width(), r.height()) / 2;
                    painter.drawRoundedRect(r, radius, radius);
                }
            }
            break;
        default: break;
        }
        s.flush();
        painter.restore();
        return;
    }

    if (s.fits()) {
        switch (kind) {
        case ItemKind::CheckMark: {
            const QRgb key = qRgb(items.ColorOrKey(row) & 0xff, items.KeyGreen(row) & 0xff, items.KeyBlue(row) & 0xff);
            const QImage tick = CheckMarkPicture();
            drawPicture(s, cached(tick, key, [&] { return KeyedPicture(tick, key); }), false);
            break;
        }
        case ItemKind::Picture:
        case ItemKind::PictureAlias:
            if (const QImage *pic = bufferAt(doc.pictures, items.StyleOrSlot(row)))
                drawPicture(s, *pic, true);
            break;
        case ItemKind::KeyedPng:
        case ItemKind::KeyedPicture:
            if (const QImage *pic = bufferAt(doc.pictures, items.StyleOrSlot(row))) {
                const QRgb key = rgbOfValue(items.ColorOrKey(row));
                drawPicture(s, cached(*pic, key, [&] { return KeyedPicture(*pic, key); }), false);
            }
            break;
        case ItemKind::Freehand:
            if (const QImage *pic = bufferAt(doc.pictures, items.StyleOrSlot(row)))
                drawKeyedKeepingInk(s, *pic, rgbOfValue(items.ColorOrKey(row)));
            break;
        case ItemKind::MaskedPicture: {
            const QImage *pic = bufferAt(doc.pictures, items.StyleOrSlot(row));
            const QImage *mask = bufferAt(doc.masks, items.ColorOrKey(row));
            if (pic && mask) {
                const quint64 salt = quint64(mask->cacheKey()) | (quint64(1) << 63);
                drawPicture(s, cached(*pic, salt, [&] { return MaskedPicture(*pic, *mask); }), true);
            }
            break;
        }
        default: break;
        }
    }
    painter.restore();
}
