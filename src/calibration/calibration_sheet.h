// The calibration sheet: marks at known places on the paper that the mark
// finder locates in a scan, and scales a person reads with a ruler or by
// folding the sheet. All places in paper millimetres as the page lies
// (x right, y down from the top-left corner).
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include "affine_map.h"

class QPainter;

struct SheetMark {
    enum class Kind {
        Target,       // a corner target: a large dot in a ring
        Orientation,  // a large dot beside the top-left target, telling the top from the bottom
        Dot,          // a grid dot
    };
    Kind kind;
    QPointF placeMm;
};

namespace sheet {
inline constexpr double kTargetInsetMm = 15;   // corner targets' centres from the edges
inline constexpr double kTargetRadiusMm = 2.5;
inline constexpr double kDotRadiusMm = 1;
inline constexpr double kRulerMm = 260;        // the ruler bars' length
}  // namespace sheet

struct SheetLabel {
    QString queue, tray, paper, date;
};

// The marks of a sheet on paper of this size (as the page lies).
QVector<SheetMark> SheetMarks(QSizeF paperMm);

// The ruler bars, each from its zero tick to its last: 260 mm down the
// page (where the page is tall enough) and across it (260 mm where it is
// wide enough, else the longest whole 10 mm that fits).
struct RulerBar {
    QPointF fromMm, toMm;
    double lengthMm() const;
};
QVector<RulerBar> SheetRulers(QSizeF paperMm);

// Where the fold scales cross the centre lines: across the vertical centre
// line near the top and the bottom edge, across the horizontal one near the
// left and the right edge.
struct FoldScalePlaces {
    double topYMm, bottomYMm, leftXMm, rightXMm;
};
FoldScalePlaces SheetFoldScales(QSizeF paperMm);

// Draws the sheet; the painter works in paper millimetres.
void DrawCalibrationSheet(QPainter &painter, QSizeF paperMm, const SheetLabel &label);
