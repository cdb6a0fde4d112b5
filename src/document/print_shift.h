// The user's print shift: half-millimetre steps, kept in the settings as
// "UserX" and "UserY" (mm, positive right and down).
#pragma once

#include <QString>

namespace print_shift {

inline constexpr double kStepMm = 0.5;
// Beyond this the shift would leave the page (and the twips no longer fit 16 bits).
inline constexpr double kLimitMm = 100;

// floor(mm x 56.7 + 0.5): 1.5 -> 85, -1.5 -> -85, 0.5 -> 28.
int ShiftTw(double mm);

// One step in a direction; false (unchanged) when it would pass the limit.
bool Step(double &mm, int direction);

// A stored value; anything not a finite number within the limit reads as 0.
double ReadMm(const QString &stored);
// The stored text: "1.5", "-2", "0".
QString StoredText(double mm);

// The readout size: the absolute value without trailing zeros ("0", "0.5", "12.5").
QString SizeText(double mm);

}  // namespace print_shift
