/*
 * Shows a page as a white sheet with an optional raster and a dotted outline on top, and passes
 * mouse input and dropped files on as signals. The setters store state and schedule a repaint.
 * Outline and pointer positions are in Tw units, while the raster is in pixels, with scale_
 * converting between them. A blank raster is held only as a size until materialised() is called.
 */
#include "canvas_widget.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

CanvasWidget::CanvasWidget(const units::PixelScale &scale, QWidget *parent) : QWidget(parent), scale_(scale)
{
    setObjectName("Picture2");
    // Without tracking, Qt sends moves only while a button is held.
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

void CanvasWidget::setRaster(const QImage &raster)
{
    raster_ = raster;
    blankSize_ = {};
    update();
}

void CanvasWidget::setBlankRaster(QSize sizePx)
{
    raster_ = QImage();
    blankSize_ = sizePx;
    update();
}

// A pending blank size becomes a real white image once; later calls return that same image, edits
// included. Painting through the reference schedules no repaint.
QImage &CanvasWidget::materialised() const
{
    if (!blankSize_.isEmpty()) {
        raster_ = QImage(blankSize_, QImage::Format_RGB32);
        raster_.fill(Qt::white);
        blankSize_ = {};
    }
    return raster_;
}

void CanvasWidget::setOutline(const QVector<QLineF> &segmentsTw)
{
    outline_ = segmentsTw;
    update();
}

void CanvasWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Qt erases nothing under WA_OpaquePaintEvent, so the exposed area must be filled here.
    p.fillRect(event->rect(), Qt::white);
    if (blankSize_.isEmpty() && !raster_.isNull())
        p.drawImage(event->rect().topLeft(), raster_, event->rect());
    if (outline_.isEmpty())
        return;
    QPen pen(Qt::black, 1, Qt::DotLine);
    // Keeps the pen one pixel wide despite the scaling below; at tppX 15, x 1500 lands on pixel
    // 100.
    pen.setCosmetic(true);
    p.setPen(pen);
    p.scale(1.0 / scale_.tppX, 1.0 / scale_.tppY);
    p.drawLines(outline_);
}

PagePointer CanvasWidget::pointerAt(QPointF px, Qt::MouseButton button, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers modifiers) const
{
    return {px.x() * scale_.tppX, px.y() * scale_.tppY, button, buttons, modifiers};
}

PagePointer CanvasWidget::pointerOf(const QMouseEvent *event) const
{
    return pointerAt(event->position(), event->button(), event->buttons(), event->modifiers());
}

void CanvasWidget::mouseMoveEvent(QMouseEvent *event) { emit moved(pointerOf(event)); }
void CanvasWidget::mousePressEvent(QMouseEvent *event) { emit pressed(pointerOf(event)); }
void CanvasWidget::mouseReleaseEvent(QMouseEvent *event) { emit released(pointerOf(event)); }
void CanvasWidget::mouseDoubleClickEvent(QMouseEvent *event) { emit doubleClicked(pointerOf(event)); }

namespace {

QString firstLocalFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    // Only the first URL counts; a non-local one gives an empty path, which refuses the drag.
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
