/*
 * Paints one seal on white and passes mouse positions on in twips through callbacks; an unset
 * callback is skipped.
 */
#include "seal_preview.h"

#include <QMouseEvent>
#include <QPainter>

SealPreview::SealPreview(int twipsPerPixelX, int twipsPerPixelY, QWidget *parent)
    : QWidget(parent), tppX_(twipsPerPixelX > 0 ? twipsPerPixelX : 15), tppY_(twipsPerPixelY > 0 ? twipsPerPixelY : 15)
{
    setObjectName("Picture1");
    setFixedSize(kSideTw / tppX_, kSideTw / tppY_);
    // Qt then leaves the background uncleared, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SealPreview::setSeal(const QImage &seal)
{
    seal_ = seal;
    update();
}

void SealPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (seal_.isNull())
        return;
    // A larger seal gets a negative offset and is cut on both sides: 249 pixels in a 149 pixel
    // preview start at -50.
    p.drawImage(QPoint((width() - seal_.width()) / 2, (height() - seal_.height()) / 2), seal_);
}

void SealPreview::mousePressEvent(QMouseEvent *event)
{
    if (onPress)
        onPress(event->position().x() * tppX_, event->position().y() * tppY_);
}

void SealPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (onMove)
        onMove(event->position().x() * tppX_, event->position().y() * tppY_,
               event->buttons() & Qt::LeftButton);
}

void SealPreview::mouseReleaseEvent(QMouseEvent *)
{
    if (onRelease)
        onRelease();
}
