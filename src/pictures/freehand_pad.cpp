/*
 * Holds the drawing as a raster and turns press, move and release into strokes, straight lines or
 * a selection rectangle. Freehand pieces are painted as the pointer moves, while a Shift line
 * stays a rubber line until release. The input methods return the area to repaint. A finished
 * stroke that left ink adds a snapshot of the whole raster to history_, from which undo()
 * restores.
 */
#include "freehand_pad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr QRgb kPaper = 0xffffffffu;

// The top byte is masked off, so only the colour decides: anything but pure white is ink.
bool isInk(QRgb pixel) { return (pixel & 0xffffffu) != 0xffffffu; }

// A one-pixel line, both ends included, one pixel per step of its longer axis.
void paintThinLine(QImage &image, QPoint a, QPoint b, QRgb color)
{
    // Bresenham's line: err tracks the distance from the ideal line and decides which axis steps.
    // From (0,0) to (4,2) err starts at 4 - 2 = 2, and the pixels are (0,0), (1,1), (2,1), (3,2),
    // (4,2).
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    const QRect bounds = image.rect();
    for (;;) {
        // Tested for each pixel because stroke points are not clamped, and the pointer may leave
        // the pad in mid-stroke.
        if (bounds.contains(x, y))
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = color;
        if (x == b.x() && y == b.y())
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

// At least one pixel each way, so that clamping a point to 0..width - 1 has a valid range.
FreehandPad::FreehandPad(QSize sizePx) : raster_(sizePx.expandedTo(QSize(1, 1)), QImage::Format_RGB32)
{
    raster_.fill(kPaper);
}

void FreehandPad::setPenWidth(int widthPx) { penWidth_ = std::clamp(widthPx, kMinPenWidth, kMaxPenWidth); }

// Paints the pixels within half the pen width of the segment, which gives round ends and lets
// consecutive pieces of a stroke join without gaps.
void FreehandPad::paintSegment(QImage &image, QPoint a, QPoint b, int widthPx, QRgb color)
{
    if (widthPx <= 1) {
        paintThinLine(image, a, b, color);
        return;
    }
    const double r = widthPx / 2.0, r2 = r * r;
    // Even widths have no middle pixel, so sampling shifts by half a pixel. At a single point
    // (5,5), width 2 covers columns and rows 4 and 5, while width 3, unshifted, covers 4 to 6.
    const double offset = widthPx % 2 ? 0.0 : 0.5;
    const double ax = a.x(), ay = a.y(), vx = b.x() - ax, vy = b.y() - ay;
    const double len2 = vx * vx + vy * vy;
    const int reach = widthPx / 2 + 1;
    const QRect area = QRect(QPoint(std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach),
                             QPoint(std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach))
                           .intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double py = y + offset - ay;
        for (int x = area.left(); x <= area.right(); ++x) {
            const double px = x + offset - ax;
            // The nearest point of the segment, as a fraction t along it.
            const double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
            const double ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= r2)
                line[x] = color;
        }
    }
}

QRect FreehandPad::segmentBounds(QPoint a, QPoint b) const
{
    // The same reach as in paintSegment(), so the repaint covers what was painted; the two must
    // change together.
    const int reach = penWidth_ / 2 + 1;
    return QRect(QPoint(std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach),
                 QPoint(std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach))
        .intersected(raster_.rect());
}

// The frame is drawn on the rectangle's edge pixels; a pixel more on every
// side covers what the window paints around it.
QRect FreehandPad::frameArea() const
{
    // Without a selection this is a null rectangle, which QRect's | ignores, so callers can unite
    // before and after without a test.
    return selection_ ? selection_->adjusted(-2, -2, 2, 2) : QRect();
}

QRect FreehandPad::press(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (mode_ == Mode::Selecting) {
        if (button == Qt::RightButton) {
            // Taken before stopSelecting(), which clears the selection this area is computed from.
            const QRect changed = frameArea();
            stopSelecting();
            return changed;
        }
        if (button != Qt::LeftButton)
            return {};
        const QRect before = frameArea();
        anchor_ = QPoint(std::clamp(p.x(), 0, raster_.width() - 1), std::clamp(p.y(), 0, raster_.height() - 1));
        selection_ = QRect(anchor_, QSize(1, 1));
        selecting_ = true;
        return before | frameArea();
    }
    if (button != Qt::LeftButton || stroking_ || lining_)
        return {};
    // last_ is where the next piece starts; for a Shift line it stays at the fixed end until
    // release. A plain press paints nothing, so a click without movement leaves no ink and no undo
    // step.
    last_ = p;
    inked_ = false;
    if (modifiers & Qt::ShiftModifier) {
        lining_ = true;
        lineEnd_ = p;
        return segmentBounds(p, p);
    }
    stroking_ = true;
    return {};
}

QRect FreehandPad::stretchSelection(QPoint p)
{
    const QRect before = frameArea();
    const QPoint q(std::clamp(p.x(), 0, raster_.width() - 1), std::clamp(p.y(), 0, raster_.height() - 1));
    // The anchor may end up on any side of the rectangle. Dragging from (10,10) to (4,13) gives
    // left 4, top 10, width 6, height 3; a side never falls below 1.
    const int left = std::min(anchor_.x(), q.x()), top = std::min(anchor_.y(), q.y());
    selection_ = QRect(left, top, std::max(1, std::abs(q.x() - anchor_.x())),
                       std::max(1, std::abs(q.y() - anchor_.y())));
    return before | frameArea();
}

QRect FreehandPad::move(QPoint p)
{
    if (selecting_)
        return stretchSelection(p);
    if (lining_) {
        // Both the old and the new rubber line need repainting, the old one to be wiped. The
        // raster is not touched yet.
        const QRect changed = segmentBounds(last_, lineEnd_) | segmentBounds(last_, p);
        lineEnd_ = p;
        return changed;
    }
    if (!stroking_ || p == last_)
        return {};
    paintSegment(raster_, last_, p, penWidth_, penColor_);
    const QRect changed = segmentBounds(last_, p);
    last_ = p;
    inked_ = true;
    return changed;
}

QRect FreehandPad::release(QPoint p)
{
    if (selecting_) {
        const QRect changed = stretchSelection(p);
        // Only the drag ends; the rectangle and the selecting mode stay for the user to accept or
        // redraw.
        selecting_ = false;
        return changed;
    }
    QRect changed;
    if (lining_) {
        changed = segmentBounds(last_, lineEnd_) | segmentBounds(last_, p);
        // A line that starts and ends at one point draws nothing, as a
        // click does.
        if (p != last_) {
            paintSegment(raster_, last_, p, penWidth_, penColor_);
            inked_ = true;
        }
        lining_ = false;
    } else if (stroking_) {
        // move() paints the last piece and does so only while stroking_ is set, so the flag is
        // cleared afterwards.
        changed = move(p);
        stroking_ = false;
    } else {
        return {};
    }
    if (inked_)
        recordStroke();
    inked_ = false;
    return changed;
}

std::optional<QLine> FreehandPad::rubberLine() const
{
    if (!lining_)
        return std::nullopt;
    return QLine(last_, lineEnd_);
}

void FreehandPad::recordStroke()
{
    // The snapshot is the state after the stroke. It shares its pixels with raster_ until the next
    // painting detaches them.
    history_.push_back(raster_);
    if (int(history_.size()) > kHistoryDepth) {
        history_.pop_front();
        // Once the oldest snapshot is dropped, the state beneath the remaining ones is no longer
        // blank paper and cannot be rebuilt.
        emptyBelow_ = false;
    }
}

bool FreehandPad::startSelecting()
{
    if (blank())
        return false;
    mode_ = Mode::Selecting;
    return true;
}

void FreehandPad::stopSelecting()
{
    mode_ = Mode::Drawing;
    selecting_ = false;
    selection_.reset();
}

std::optional<QRect> FreehandPad::selection() const { return selection_; }

int FreehandPad::undoableStrokes() const
{
    const int n = int(history_.size());
    // When blank paper is no longer the floor, the oldest snapshot takes that place and cannot
    // itself be undone: 3 snapshots then allow 2 undos.
    return emptyBelow_ ? n : std::max(0, n - 1);
}

bool FreehandPad::undo()
{
    if (stroking_ || lining_)
        return false;
    // A selection was made on the picture as it stood, so it is dropped together with the
    // selecting mode.
    stopSelecting();
    if (history_.empty())
        return emptyBelow_;
    if (history_.size() == 1 && !emptyBelow_)
        return false;  // the strokes below the oldest state are no longer known
    // The top snapshot is the stroke being undone; the one beneath it, or blank paper, is the
    // state to return to.
    history_.pop_back();
    if (history_.empty())
        raster_.fill(kPaper);
    else
        raster_ = history_.back();
    return true;
}

bool FreehandPad::blank(const QRect &area) const
{
    // A null area stands for the whole raster. One lying wholly outside leaves no rows to look at
    // and counts as blank.
    const QRect r = (area.isNull() ? raster_.rect() : area).intersected(raster_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(raster_.constScanLine(y));
        // right() is the last column inside the rectangle, hence + 1 for the end pointer.
        if (std::any_of(line + r.left(), line + r.right() + 1, isInk))
            return false;
    }
    return true;
}

// Clipping keeps out pixels beyond the raster, which QImage::copy would fill in. A null area gives
// the whole picture, as copy takes a null rectangle to mean everything.
QImage FreehandPad::kept(const QRect &area) const { return raster_.copy(area.intersected(raster_.rect())); }
