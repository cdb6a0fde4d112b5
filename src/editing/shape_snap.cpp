/*
 * Pulls a dragged corner into line in two passes, Y first and then X. Each pass measures the angle
 * afresh, so the second works on what the first has left: a line already set on its step measures
 * a multiple of 15 again and passes through unchanged.
 */
#include "shape_snap.h"

#include "item_kind.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kPiMeasured = 3.142;  // radians to degrees
constexpr double kPiTurned = 3.14;     // degrees back to radians

double tanDegrees(double deg) { return std::tan(deg * kPiTurned / 180); }

// The angle of the pointer seen from the start, in whole degrees: positive
// below the start, negative above it, whichever side it lies. None when the
// pointer is straight above or below.
std::optional<int> wholeDegrees(QPointF p, QPointF s)
{
    const double dx = std::abs(p.x() - s.x());
    // Keeps the division below from a zero divisor; both passes then return the pointer as it
    // came.
    if (dx == 0)
        return std::nullopt;
    const double theta = std::atan((p.y() - s.y()) / dx) * 180 / kPiMeasured;
    return int(std::floor(theta + 0.5));
}

// The sign is kept: 37 gives 30, 38 gives 45 and -38 gives -45.
int nearestStep(int theta) { return int(std::floor(theta / 15.0 + 0.5)) * 15; }

bool isLine(int kind) { return kind == int(ItemKind::Line); }

}  // namespace

QPointF SnapY(int kind, QPointF p, QPointF s)
{
    const std::optional<int> theta = wholeDegrees(p, s);
    if (!theta)
        return p;
    const int t = *theta;
    const double dx = p.x() - s.x();
    if (isLine(kind)) {
        // 90 is left out because its tangent, about 1256 here, would throw Y far away.
        if (std::abs(t) % 15 <= 7 && std::abs(t) != 90)
            p.setY(s.y() + std::abs(dx) * tanDegrees(nearestStep(t)));
        return p;
    }
    // From start (0, 0) the pointer (100, 40) measures 22 degrees, so Y becomes 100.
    if (std::abs(t) < 45 && t != 0) {
        const double product = dx * (p.y() - s.y());
        if (product > 0)
            p.setY(s.y() + dx);
        else if (product < 0)
            p.setY(s.y() - dx);
    }
    return p;
}

QPointF SnapX(int kind, QPointF p, QPointF s)
{
    const std::optional<int> theta = wholeDegrees(p, s);
    if (!theta)
        return p;
    const int t = *theta;
    const double dy = p.y() - s.y();
    const double product = (p.x() - s.x()) * dy;
    if (isLine(kind)) {
        if (std::abs(t) % 15 < 8)
            return p;
        const int v = nearestStep(t);
        // The tangent's sign puts X on the pointer's side: up and to the left with v = -45, tan
        // 135 is about -1.
        if (product > 0)
            p.setX(s.x() + std::abs(dy) * tanDegrees(90 - v));
        else if (product < 0)
            p.setX(s.x() + std::abs(dy) * tanDegrees(v + 90));
        return p;
    }
    // A shape squared by SnapY measures 45 here and gets the same X again.
    if (std::abs(t) >= 45) {
        if (product > 0)
            p.setX(s.x() + dy);
        else if (product < 0)
            p.setX(s.x() - dy);
    }
    return p;
}
