#include "canvas_widget.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

CanvasWidget::CanvasWidget(const units::PixelScale &scale, QWidget *parent) : QWidget(parent), scale_(scale)
{
    setObjectName("Picture2");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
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

void CanvasWidget::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit pressed(event->button(), pos.x() * scale_.tppX, pos.y() * scale_.tppY, event->modifiers());
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit doubleClicked(pos.x() * scale_.tppX, pos.y() * scale_.tppY);
}

namespace {

QString firstLocalFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    return urls.isEmpty() ? QString() : urls.first().toLocalFile();
}

}  // namespace

void CanvasWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!firstLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CanvasWidget::dropEvent(QDropEvent *event)
{
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}
