#include "page_ruler.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QVector>

PageRuler::PageRuler(Qt::Orientation orientation, const units::PixelScale &scale, QWidget *parent)
    : QWidget(parent), orientation_(orientation), scale_(scale)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerTop") : QStringLiteral("rulerLeft"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void PageRuler::setPageOriginPx(int px)
{
    if (px == originPx_)
        return;
    originPx_ = px;
    update();
}

void PageRuler::setPageLengthTw(int lengthTw)
{
    lengthTw_ = lengthTw;
    update();
}

void PageRuler::setPointerTw(std::optional<double> tw)
{
    if (tw == pointerTw_)
        return;
    pointerTw_ = tw;
    update();
}

int PageRuler::pixelOfTw(double tw) const
{
    // The canvas puts page twips on whole pixels the same way.
    return originPx_ + (orientation_ == Qt::Horizontal ? scale_.pxFromTwX(tw) : scale_.pxFromTwY(tw));
}

int PageRuler::pixelOfMm(double mm) const { return pixelOfTw(units::mmToTwips(mm)); }

void PageRuler::paintEvent(QPaintEvent *)
{
    // The scale is drawn once per size and scroll position; a pointer move
    // only draws its mark over it.
    const qreal dpr = devicePixelRatioF();
    if (marks_.isNull() || marks_.deviceIndependentSize() != QSizeF(size()) || marks_.devicePixelRatio() != dpr
        || marksOriginPx_ != originPx_ || marksLengthTw_ != lengthTw_)
        drawMarks(dpr);
    QPainter p(this);
    p.drawPixmap(0, 0, marks_);
    if (pointerTw_) {
        const bool across = orientation_ == Qt::Horizontal;
        const int thickness = across ? height() : width();
        const int at = pixelOfTw(*pointerTw_);
        p.setPen(QColor(220, 0, 0));
        if (across)
            p.drawLine(at, 0, at, thickness - 1);
        else
            p.drawLine(0, at, thickness - 1, at);
    }
}

void PageRuler::drawMarks(qreal dpr)
{
    marks_ = QPixmap(size() * dpr);
    marks_.setDevicePixelRatio(dpr);
    marksOriginPx_ = originPx_;
    marksLengthTw_ = lengthTw_;
    QPainter p(&marks_);
    const bool across = orientation_ == Qt::Horizontal;
    const int thickness = across ? height() : width();
    const int length = across ? width() : height();
    p.fillRect(rect(), QColor(240, 240, 232));
    p.setPen(QColor(96, 96, 96));
    // Along the inner edge, next to the page.
    if (across)
        p.drawLine(0, thickness - 1, length, thickness - 1);
    else
        p.drawLine(thickness - 1, 0, thickness - 1, length);

    QFont small = font();
    small.setPixelSize(std::max(7, thickness / 2 - 1));
    p.setFont(small);
    const QFontMetrics metrics(small);
    p.setPen(QColor(0, 0, 0));
    const int lastMm = int(lengthTw_ / units::kTwipsPerMm);
    // The ticks go in one call: a call a line costs more than the drawing.
    QVector<QLine> ticks;
    ticks.reserve(lastMm + 1);
    for (int mm = 0; mm <= lastMm; ++mm) {
        const int at = pixelOfMm(mm);
        if (at < -40 || at > length + 40)
            continue;
        const int tick = mm % 10 == 0 ? thickness - 2 : mm % 5 == 0 ? thickness / 2 : thickness / 4;
        if (across)
            ticks.append(QLine(at, thickness - 1 - tick, at, thickness - 1));
        else
            ticks.append(QLine(thickness - 1 - tick, at, thickness - 1, at));
        if (mm % 10 == 0 && mm > 0) {
            const QString label = QString::number(mm);
            if (across) {
                p.drawText(QPoint(at + 2, small.pixelSize() + 1), label);
            } else {
                // Read from below, its baseline beside the ruler's edge.
                // Turned text is drawn as outlines, many times slower than
                // text; an upright picture of it is turned instead.
                QImage upright(QSize(metrics.horizontalAdvance(label), metrics.height()) * dpr,
                               QImage::Format_ARGB32_Premultiplied);
                upright.setDevicePixelRatio(dpr);
                upright.fill(Qt::transparent);
                QPainter text(&upright);
                text.setFont(small);
                text.setPen(QColor(0, 0, 0));
                text.drawText(QPoint(0, metrics.ascent()), label);
                text.end();
                QImage turned = upright.transformed(QTransform().rotate(-90));
                turned.setDevicePixelRatio(dpr);
                p.drawImage(QPoint(small.pixelSize() + 1 - metrics.ascent(),
                                   at - 2 - metrics.horizontalAdvance(label)),
                            turned);
            }
        }
    }
    p.drawLines(ticks);
}
