// The printer's map from what a person reads off the printed calibration
// sheet: where the crease crosses each fold scale when the sheet is folded
// edge to edge, and where the ruler bars' ticks lie on the person's own
// ruler. The bars are read at more than one tick, so that the readings
// check each other: a misread tick shows as a residual.
#pragma once

#include "affine_map.h"

#include <QSizeF>
#include <QVector>
#include <optional>

struct HandScale {
    enum class Kind { FoldTop, FoldBottom, FoldLeft, FoldRight, DownBar, AcrossBar };
    Kind kind;
    // A bar's tick that is read, as the sheet draws it from the bar's zero
    // tick (mm); 0 for a fold scale.
    double tickMm = 0;
};

// What to read on a sheet of this paper (as the page lies): the four fold
// scales, then each bar at every 100 mm tick short of its end and at its
// last tick. Empty when the paper is too small for both bars.
QVector<HandScale> HandScales(QSizeF paperMm);

// One reading for each scale, in the same order, in millimetres:
// a fold reading is where the crease crosses the scale (+ right or down of
// its zero tick); a bar reading is where the bar's tick lies on a ruler
// laid from the bar's zero tick. The residuals are per reading (mm), how
// far the fitted map lies from each. Refused (TooFewMarks) when a reading
// is missing, ResidualTooLarge past `maxResidualMm`, Implausible when the
// readings make no printer.
MapFit FitHandReadings(const QVector<HandScale> &scales, const QVector<std::optional<double>> &readingsMm,
                       QSizeF paperMm, double maxResidualMm = kMaxResidualMm);
