// Shapes of the canvas outline layer, in page twips.
#pragma once

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QVector>

// The frame of the box with corners a and b: top, left, right, bottom.
inline QVector<QLineF> FrameSegments(QPointF a, QPointF b)
{
    return {
        QLineF(a.x(), a.y(), b.x(), a.y()),
        QLineF(a.x(), a.y(), a.x(), b.y()),
        QLineF(b.x(), a.y(), b.x(), b.y()),
        QLineF(a.x(), b.y(), b.x(), b.y()),
    };
}

// The frame of a rectangle, its right and bottom edges at left + width and top + height.
inline QVector<QLineF> FrameSegments(const QRect &r)
{
    return FrameSegments(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
}
