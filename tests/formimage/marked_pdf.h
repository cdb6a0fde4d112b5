// A two-page A4 PDF with square marks at known places on the paper, written
// by Qt's own PDF writer: page 1 carries one mark, page 2 others, one of
// them red, so a test sees which page arrived, where and in which colours.
#pragma once

#include <QColor>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QVector>

namespace markedpdf {

inline constexpr double kSideMm = 6;  // each mark is a square this wide, centred on its point
inline const QVector<QPointF> kPage1Mm = {{100, 40}};
inline const QVector<QPointF> kPage2Mm = {{40, 60}, {150, 80}, {80, 180}, {170, 200}, {50, 270}};
inline const QPointF kPage2RedMm = {120, 120};

inline bool Write(const QString &path)
{
    constexpr int dpi = 1200;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(dpi);
    QPainter p;
    if (!p.begin(&writer))
        return false;
    const auto mark = [&p](QPointF mm, const QColor &colour) {
        const double px = dpi / 25.4;
        const double side = kSideMm * px;
        p.fillRect(QRectF(mm.x() * px - side / 2, mm.y() * px - side / 2, side, side), colour);
    };
    for (const QPointF &m : kPage1Mm)
        mark(m, Qt::black);
    writer.newPage();
    for (const QPointF &m : kPage2Mm)
        mark(m, Qt::black);
    mark(kPage2RedMm, Qt::red);
    return p.end();
}

}  // namespace markedpdf
