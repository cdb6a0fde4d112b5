#include "page_ruler.h"

#include <QPainter>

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
    QPainter p(this);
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
    const int lastMm = int(lengthTw_ / units::kTwipsPerMm);
    for (int mm = 0; mm <= lastMm; ++mm) {
        const int at = pixelOfMm(mm);
        if (at < -40 || at > length + 40)
            continue;
        const int tick = mm % 10 == 0 ? thickness - 2 : mm % 5 == 0 ? thickness / 2 : thickness / 4;
        p.setPen(QColor(0, 0, 0));
        if (across)
            p.drawLine(at, thickness - 1 - tick, at, thickness - 1);
        else
            p.drawLine(thickness - 1 - tick, at, thickness - 1, at);
        if (mm % 10 == 0 && mm > 0) {
            const QString label = QString::number(mm);
            if (across) {
                p.drawText(QPoint(at + 2, small.pixelSize() + 1), label);
            } else {
                p.save();
                p.translate(small.pixelSize() + 1, at - 2);
                p.rotate(-90);
                p.drawText(QPoint(0, 0), label);
                p.restore();
            }
        }
    }
    if (pointerTw_) {
        const int at = pixelOfTw(*pointerTw_);
        p.setPen(QColor(220, 0, 0));
        if (across)
            p.drawLine(at, 0, at, thickness - 1);
        else
            p.drawLine(0, at, thickness - 1, at);
    }
}
