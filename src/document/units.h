// Page units. Every position on the page is in twips (1440 per inch); the
// program converts millimetres with 56.7 twips per mm, not 1440 / 25.4.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace units {

inline constexpr double kTwipsPerMm = 56.7;
inline constexpr int kA4ShortTw = 11907;  // 210 mm
inline constexpr int kA4LongTw = 16840;   // 297 mm
inline constexpr int kTwipsPerPoint = 20;

// Rounding rules used throughout: halves to even unless a routine says otherwise.
std::int64_t roundHalfEven(double v);
std::int64_t roundHalfAwayFromZero(double v);
std::int64_t floorToInt(double v);

// Converts to Int16 as the data fields do; false when the value does not fit.
bool toInt16(double v, std::int16_t *out);

// The screen's twips per pixel, captured once at start-up (15 at 96 dpi).
struct PixelScale {
    int tppX = 15;
    int tppY = 15;

    static PixelScale fromLogicalDpi(double dpiX, double dpiY);
    int pxFromTwX(double tw) const { return int(roundHalfEven(tw / tppX)); }
    int pxFromTwY(double tw) const { return int(roundHalfEven(tw / tppY)); }
};

double mmToTwips(double mm);

// Half a millimetre, the step of nudging and of moving everything.
inline constexpr double kHalfMmTw = 28.35;
// One such step from a position in whole twips, rounded as
// floor(v + step + 0.5) (so 28 twips either way); a position the step
// would carry out of the 32-bit range stays where it is.
std::int32_t HalfMmStep(std::int32_t valueTw, int sign);

// Tenths of a millimetre, halves away from zero, without trailing zeros:
// 567 -> "10", 100 -> "1.8", -100 -> "-1.8".
QString TwipsToMmText(double tw);
// "x:  y" as the status bar shows a position.
QString PositionText(double xTw, double yTw);

// Width of a stored picture row in pixels: always larger than the picture.
inline int RowPx(int widthPx) { return widthPx + 4 - (widthPx % 4); }

// Stored rotation of a text box: angle + 1000; 1..3 are the older codes
// for the three right angles, which every file family shares.
std::optional<int> OlderRotationAngle(int code);
int DecodeRotationCode(int code);
inline int EncodeRotationCode(int angle) { return angle + 1000; }

}  // namespace units
