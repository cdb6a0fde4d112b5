// Shift while drawing: the pointer is pulled so that a straight line lies at
// a multiple of 15 degrees and any other shape is as high as it is wide.
// Angles are taken in whole degrees, measured with pi as 3.142 and turned
// back with pi as 3.14, so that the snapped ends match the layouts users
// have already drawn to the twip.
#pragma once

#include <QPointF>

// The first adjustment: may move Y (lines: when the angle is within 7
// degrees of a step; other shapes: when the pointer is nearer the
// horizontal).
QPointF SnapY(int kind, QPointF pointTw, QPointF startTw);
// The second, with the angle taken afresh: may move X (lines: when the
// angle is 8 or more degrees from a step; other shapes: nearer the vertical).
QPointF SnapX(int kind, QPointF pointTw, QPointF startTw);
// Both, in that order.
inline QPointF SnapShift(int kind, QPointF pointTw, QPointF startTw)
{
    return SnapX(kind, SnapY(kind, pointTw, startTw), startTw);
}
