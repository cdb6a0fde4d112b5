#include "check_mark.h"

#include <QPainter>
#include <QPolygon>

QImage CheckMarkPicture()
{
    static const QImage picture = [] {
        QImage tick(42, 41, QImage::Format_RGB32);
        tick.fill(Qt::white);
        QPainter p(&tick);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // A short stroke down to the right, then a long one up to the top right.
        p.drawPolygon(QPolygon({{2, 21}, {9, 16}, {16, 26}, {34, 2}, {40, 6}, {17, 38}}));
        return tick;
    }();
    return picture;
}
