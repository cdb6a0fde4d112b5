/*
 * Rounds a position to the nearest multiple of the step, then to whole twips; a drag offset is
 * snapped through the corner it leads to.
 */
#include "grid_snap.h"

#include "units.h"

#include <cmath>

namespace grid_snap {

double SnapTw(double tw, double stepMm)
{
    if (!(stepMm > 0))
        return tw;
    const double stepTw = stepMm * units::kTwipsPerMm;
    // A 2.5 mm step is 141.75 twips, so 200 goes to the first line and comes back as 142.
    return double(units::roundHalfEven(std::round(tw / stepTw) * stepTw));
}

QPointF SnapPointTw(QPointF pointTw, double stepMm)
{
    return {SnapTw(pointTw.x(), stepMm), SnapTw(pointTw.y(), stepMm)};
}

QPoint SnapOffsetTw(QPoint cornerTw, QPoint offsetTw, double stepMm)
{
    if (!(stepMm > 0))
        return offsetTw;
    const QPointF to = SnapPointTw(QPointF(cornerTw + offsetTw), stepMm);
    return QPoint(int(to.x()), int(to.y())) - cornerTw;
}

}  // namespace grid_snap
