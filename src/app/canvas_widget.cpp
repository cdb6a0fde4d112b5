#include "canvas_widget.h"

#include <QMouseEvent>
#include <QPainter>

CanvasWidget::CanvasWidget(const units::PixelScale &scale, QWidget *parent) : QWidget(parent), scale_(scale)
{
    setObjectName("Picture2");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPageSizeTw(pageWidthTw_, pageHeightTw_);
}

void CanvasWidget::setPageSizeTw(int widthTw, int heightTw)
{
    pageWidthTw_ = widthTw;
    pageHeightTw_ = heightTw;
    resize(scale_.pxFromTwX(widthTw), scale_.pxFromTwY(heightTw));
    update();
}

void CanvasWidget::setBackground(const QImage &image)
{
    background_ = image;
    update();
}

void CanvasWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    if (!background_.isNull())
        p.drawImage(rect(), background_);
}

void CanvasWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit pointerMoved(pos.x() * scale_.tppX, pos.y() * scale_.tppY);
    QWidget::mouseMoveEvent(event);
}
