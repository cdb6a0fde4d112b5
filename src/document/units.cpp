/*
 * Holds the arithmetic between twips, millimetres, pixels and stored rotation codes. The rounding
 * helpers differ only in how they treat halves and negatives, so swapping one for another shifts
 * positions by a unit.
 */
#include "units.h"

#include <cmath>
#include <limits>

namespace units {

std::int64_t roundHalfEven(double v)
{
    // Follows the current floating-point rounding mode, by default to nearest with halves to even:
    // 2.5 gives 2, 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

std::int64_t roundHalfAwayFromZero(double v)
{
    // Negatives are mirrored, so -2.5 gives -3; floor(v + 0.5) alone would give -2.
    return v >= 0 ? static_cast<std::int64_t>(std::floor(v + 0.5))
                  : -static_cast<std::int64_t>(std::floor(-v + 0.5));
}

std::int64_t floorToInt(double v)
{
    return static_cast<std::int64_t>(std::floor(v));
}

bool toInt16(double v, std::int16_t *out)
{
    if (!std::isfinite(v))
        return false;
    // Rounded before the range test: 32767.4 fits as 32767, while 32767.5 becomes 32768 and fails,
    // leaving *out untouched.
    const double r = std::nearbyint(v);
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        return false;
    *out = static_cast<std::int16_t>(r);
    return true;
}

PixelScale PixelScale::fromLogicalDpi(double dpiX, double dpiY)
{
    PixelScale s;
    // 144 dpi gives 10; zero or less keeps the default 15. The minimum of 1 keeps pxFromTwX and
    // pxFromTwY from dividing by zero at very high resolutions.
    if (dpiX > 0)
        s.tppX = std::max<int>(1, int(roundHalfEven(1440.0 / dpiX)));
    if (dpiY > 0)
        s.tppY = std::max<int>(1, int(roundHalfEven(1440.0 / dpiY)));
    return s;
}

std::int32_t HalfMmStep(std::int32_t valueTw, int sign)
{
    const double moved = std::floor(valueTw + (sign < 0 ? -kHalfMmTw : kHalfMmTw) + 0.5);
    if (moved < std::numeric_limits<std::int32_t>::min() || moved > std::numeric_limits<std::int32_t>::max())
        return valueTw;
    return std::int32_t(moved);
}

double mmToTwips(double mm) { return mm * kTwipsPerMm; }

QString TwipsToMmText(double tw)
{
    // The division by 5.67 gives tenths of a millimetre.
    const std::int64_t k = roundHalfAwayFromZero(tw / 5.67);
    if (k == 0)
        return QStringLiteral("0");
    // The digits come from the absolute value, as integer division would lose the sign below one
    // millimetre: -3 twips gives k = -1 and "-0.1".
    const std::int64_t a = k < 0 ? -k : k;
    QString text = QString::number(a / 10);
    if (a % 10)
        text += QLatin1Char('.') + QString::number(a % 10);
    return k < 0 ? QLatin1Char('-') + text : text;
}

QString PositionText(double xTw, double yTw)
{
    return TwipsToMmText(xTw) + QStringLiteral(":  ") + TwipsToMmText(yTw);
}

std::optional<int> OlderRotationAngle(int code)
{
    switch (code) {
    case 1: return 270;
    case 2: return 180;
    case 3: return 90;
    default: return std::nullopt;
    }
}

int DecodeRotationCode(int code)
{
    if (const std::optional<int> older = OlderRotationAngle(code))
        return *older;
    // 1045 gives 45 degrees.
    if (code >= 1001)
        return code - 1000;
    return 0;  // 0, 1000 and codes no version wrote
}

}  // namespace units
