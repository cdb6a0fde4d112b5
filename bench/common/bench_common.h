// What the benchmarks share: the sample form they open or print, and the
// median of their runs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <vector>

namespace bench {

// A blank form: ruled boxes, a grey band and some text, in colour, an A4
// page at 600 dpi (4960 x 7016) with its resolution set.
inline QImage SampleForm600()
{
    QImage page(4960, 7016, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(QPen(QColor(200, 60, 60), 4));
    for (int y = 600; y < 6800; y += 180)
        p.drawLine(300, y, 4660, y);
    for (int x = 300; x <= 4660; x += 1090)
        p.drawLine(x, 600, x, 6720);
    p.fillRect(300, 300, 4360, 200, QColor(230, 230, 240));
    QFont font;
    font.setPixelSize(90);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int y = 690; y < 6800; y += 540)
        p.drawText(340, y, QStringLiteral("Name / Address / Date 2026-12-14  No. %1").arg(y));
    p.end();
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    return page;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
