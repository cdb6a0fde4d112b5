// The grid that items and text boxes snap to while they are drawn and
// dragged: lines every 1, 2.5, 5 or 10 mm from the page's top-left corner.
#pragma once

#include <QPoint>
#include <QPointF>

namespace grid_snap {

// The grid line nearest to a page position, in whole twips (the program's
// millimetre is 56.7 twips). A step of 0 or less leaves the position as it is.
double SnapTw(double tw, double stepMm);
QPointF SnapPointTw(QPointF pointTw, double stepMm);

// A drag's offset changed so that the dragged thing's corner (where it was
// before the drag) lands on the grid.
QPoint SnapOffsetTw(QPoint cornerTw, QPoint offsetTw, double stepMm);

}  // namespace grid_snap
