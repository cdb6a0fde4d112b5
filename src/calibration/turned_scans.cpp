#include "turned_scans.h"

#include <cmath>

namespace {

// How far from a half turn the second scan may lie: a sheet turned by hand
// and laid on the glass again.
constexpr double kTurnToleranceDegrees = 20;

double pageDirectionDegrees(const SheetScan &scan)
{
    const QTransform &t = scan.scanFromPaper;
    return std::atan2(t.m12(), t.m11()) * 180 / M_PI;
}

}  // namespace

bool TurnedHalfway(const SheetScan &first, const SheetScan &turned)
{
    if (first.pixelsPerMm <= 0 || turned.pixelsPerMm <= 0)
        return false;
    const double turn = std::remainder(pageDirectionDegrees(turned) - pageDirectionDegrees(first), 360.0);
    return std::abs(std::abs(turn) - 180) <= kTurnToleranceDegrees;
}

SheetScan CombineTurnedScans(const SheetScan &first, const SheetScan &turned)
{
    if (!first.marksRead())
        return first;
    if (!turned.marksRead())
        return turned;
    SheetScan both = first;
    both.marks.clear();
    // Both scans list the sheet's marks in the sheet's own order, each at
    // the place the sheet drew it.
    for (const MarkPair &one : first.marks)
        for (const MarkPair &two : turned.marks)
            if (std::hypot(one.placedMm.x() - two.placedMm.x(), one.placedMm.y() - two.placedMm.y()) < 1e-6) {
                both.marks.append({one.placedMm, (one.measuredMm + two.measuredMm) / 2});
                break;
            }
    both.fitMarks();
    return both;
}
