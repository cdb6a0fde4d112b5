// Pictures for tests of turns, stretches and placement.
#pragma once

#include <QImage>
#include <QPainter>

// Quarters of different colours (red, green / blue, black), so that turns
// and stretches show where each part went.
inline QImage quarters(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::black);
    return img;
}
