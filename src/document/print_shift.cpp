/*
 * Steps a millimetre shift within plus or minus kLimitMm, restores it from stored text and turns
 * it into twips or text.
 */
#include "print_shift.h"

#include "units.h"

#include <cmath>

namespace print_shift {

int ShiftTw(double mm)
{
    return int(units::floorToInt(mm * units::kTwipsPerMm + 0.5));
}

bool Step(double &mm, int direction)
{
    const double next = mm + (direction < 0 ? -kStepMm : kStepMm);
    if (std::abs(next) > kLimitMm)
        return false;
    mm = next;
    return true;
}

double ReadMm(const QString &stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // An unusable or out-of-range value becomes 0 instead of being clamped to the limit.
    if (!ok || !std::isfinite(v) || std::abs(v) > kLimitMm)
        return 0;
    return v;
}

QString StoredText(double mm)
{
    return QString::number(mm);
}

QString SizeText(double mm)
{
    return QString::number(std::abs(mm));
}

}  // namespace print_shift
