// Two scans of one printed sheet, the second with the sheet turned 180° on
// the glass, made into one fit that leaves out part of the scanner's own
// error.
//
// Each scan reads the marks in paper millimetres through the paper it found
// on the glass. Whatever the scanner adds is tied to the glass: a
// displacement d(v) of the read marks, v measured from the paper's centre.
// Turned 180° about that centre, the same glass puts -d(-v) on the mark at
// v, so the mean of the two readings keeps only the part of d that is odd
// in v, (d(v) - d(-v)) / 2. What cancels is the even part:
//   - a shift of the paper as found, e.g. the lamp's shadow eating into the
//     paper's edge on one side of the glass, or the paper's edge found a
//     little off on one side;
//   - a carriage that drifts along its travel (a bow, quadratic in the
//     distance from the paper's centre), and any error that moves two
//     points opposite each other about the centre alike.
// What stays is the odd part: a scale error of the scanner (a carriage
// moving a little fast or slow, a lens a little long), a shear of the
// sensor against its travel, and a lens's barrel or pincushion (cubic).
// The 180° turn maps these onto themselves, so they cannot be told from the
// printer's own error; the scale of a scan is taken from its resolution.
// The cancelling is exact while the paper's centre lies on the same place
// of the glass both times; a centre moved by m leaves of a bow b over a
// half length L an error about 2 b m / L at the page's ends.
#pragma once

#include "sheet_scan.h"

// The second scan shows the page turned half a turn from the first (give or
// take a few degrees), as asked; false for the same side up both times.
bool TurnedHalfway(const SheetScan &first, const SheetScan &turned);

// The fit of both scans: each mark found in both at the mean of its two
// readings. Both must have found their marks (Fitted, or refused only for
// their fit); else the first one's refusal is given back. The residuals and
// the 0.3 mm limit are those of the means.
SheetScan CombineTurnedScans(const SheetScan &first, const SheetScan &turned);
