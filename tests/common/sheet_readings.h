// What a careful person would read off a calibration sheet printed by a
// printer with a known map: worked out from the sheet's geometry by
// searching along each scale, not with the fit's own equations.
#pragma once

#include "affine_map.h"
#include "calibration_sheet.h"
#include "hand_readings.h"

#include <cmath>
#include <optional>

namespace sheetfx {

// A printer that moves the page by (dx, dy) mm, stretches it by sx, sy
// about the corner and turns it by `degrees` clockwise on the paper.
inline AffineMap printer(double dx, double dy, double sx, double sy, double degrees, double shear = 0)
{
    const double t = degrees * 3.14159265358979323846 / 180, c = std::cos(t), s = std::sin(t);
    return {c * sx, -s * sy + shear, dx, s * sx, c * sy, dy};
}

// The scale reading under the crease of a sheet folded edge to edge: the
// point of the scale, running from `zero` along `dir`, that the printer put
// on the paper's centre line (x = centre when `xLine`, else y = centre).
// Found by halving, as a person slides along the ticks.
inline double creaseReading(const AffineMap &printerMap, QPointF zero, QPointF dir, bool xLine, double centre)
{
    double lo = -5, hi = 5;
    const auto side = [&](double s) {
        const QPointF at = printerMap.apply(zero + dir * s);
        return (xLine ? at.x() : at.y()) - centre;
    };
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (side(mid) < 0) == (side(lo) < 0) ? lo = mid : hi = mid;
    }
    return (lo + hi) / 2;
}

// Every reading HandScales asks for, in its order.
inline QVector<std::optional<double>> readingsFor(const AffineMap &m, QSizeF paper)
{
    const FoldScalePlaces at = SheetFoldScales(paper);
    const QVector<RulerBar> bars = SheetRulers(paper);
    const double w = paper.width(), h = paper.height();
    QVector<std::optional<double>> out;
    for (const HandScale &s : HandScales(paper)) {
        switch (s.kind) {
        case HandScale::Kind::FoldTop: out.append(creaseReading(m, {w / 2, at.topYMm}, {1, 0}, true, w / 2)); break;
        case HandScale::Kind::FoldBottom: out.append(creaseReading(m, {w / 2, at.bottomYMm}, {1, 0}, true, w / 2)); break;
        case HandScale::Kind::FoldLeft: out.append(creaseReading(m, {at.leftXMm, h / 2}, {0, 1}, false, h / 2)); break;
        case HandScale::Kind::FoldRight: out.append(creaseReading(m, {at.rightXMm, h / 2}, {0, 1}, false, h / 2)); break;
        case HandScale::Kind::DownBar:
        case HandScale::Kind::AcrossBar: {
            const RulerBar &b = bars.at(s.kind == HandScale::Kind::DownBar ? 0 : 1);
            const QPointF tick = b.fromMm + (b.toMm - b.fromMm) * (s.tickMm / b.lengthMm());
            const QPointF d = m.apply(tick) - m.apply(b.fromMm);
            out.append(std::hypot(d.x(), d.y()));
            break;
        }
        }
    }
    return out;
}

}  // namespace sheetfx
