/*
 * Shows what a FreehandPad holds and feeds it the pointer. A mouse event goes to the pad, which
 * answers with the rectangle that changed; changed() queues a repaint of that part and calls the
 * window's hook, and paintEvent later reads raster, rubber line and selection afresh. The surface
 * holds only a reference, so the pad must outlive it. The rulers and the pen sample turn twips
 * into pixels with the scale given at construction.
 */
#include "freehand_widgets.h"

#include "freehand_pad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

FreehandSurface::FreehandSurface(FreehandPad &pad, QWidget *parent) : QWidget(parent), pad_(pad)
{
    setObjectName(QStringLiteral("picMain"));
    setAccessibleName(QStringLiteral("描画欄"));
    // At the pad's own size widget coordinates are pad pixels, so the mouse handlers need no
    // conversion.
    setFixedSize(pad.size());
    // paintEvent covers the whole exposed area from the raster, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize FreehandSurface::sizeHint() const { return pad_.size(); }

void FreehandSurface::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), pad_.raster(), r);
    if (const auto line = pad_.rubberLine()) {
        p.setPen(QPen(QColor::fromRgb(pad_.penColor()), 1, Qt::DashLine));
        p.drawLine(*line);
    }
    if (const auto sel = pad_.selection()) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen puts the right and bottom edges one past the rectangle; reduced by one,
        // a 10 x 5 selection at 0,0 is framed on columns 0 to 9 and rows 0 to 4.
        p.drawRect(sel->adjusted(0, 0, -1, -1));
    }
}

void FreehandSurface::changed(const QRect &padRect)
{
    if (!padRect.isEmpty())
        update(padRect);
    // Called even for an empty rectangle: a press can switch the mode, and the window's cursor has
    // to follow.
    if (onPointerHandled)
        onPointerHandled();
}

void FreehandSurface::mousePressEvent(QMouseEvent *event)
{
    changed(pad_.press(event->position().toPoint(), event->button(), event->modifiers()));
}

void FreehandSurface::mouseMoveEvent(QMouseEvent *event) { changed(pad_.move(event->position().toPoint())); }

void FreehandSurface::mouseReleaseEvent(QMouseEvent *event)
{
    changed(pad_.release(event->position().toPoint()));
}

FreehandRuler::FreehandRuler(Qt::Orientation orientation, int ticks, double twipsPerPixel, int lengthPx,
                             QWidget *parent)
    : QWidget(parent), orientation_(orientation), ticks_(ticks), twipsPerPixel_(twipsPerPixel)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerX") : QStringLiteral("rulerY"));
    const int length = lengthPx;
    if (orientation == Qt::Horizontal)
        setFixedSize(length, kThickness);
    else
        setFixedSize(kThickness, length);
}

double FreehandRuler::tickPx(int k) const { return k * FreehandPad::kTwipsPerPadMm / twipsPerPixel_; }

QSize FreehandRuler::sizeHint() const { return size(); }

void FreehandRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    const bool across = orientation_ == Qt::Horizontal;
    for (int k = 1; k <= ticks_; ++k) {
        // The last tick may fall on the pad's far edge.
        const int along = across ? width() : height();
        // At 15 twips per pixel the vertical ruler is 454 px long and tick 30 falls at 30 * 227 /
        // 15 = 454, one past the last row; the limit draws it at 453.
        const int at = std::min(int(std::lround(tickPx(k))), along - 1);
        const int length = k % 10 == 0 ? 9 : k % 5 == 0 ? 6 : 3;
        // Ticks grow from the pad's edge: the top of a ruler below it, the
        // right of one left of it.
        if (across)
            p.drawLine(at, 0, at, length - 1);
        else
            p.drawLine(kThickness - length, at, kThickness - 1, at);
        // On the vertical ruler the label is held inside as well: for a tick at 453 in 454 px its
        // top is min(446, 440) = 440.
        if (k % 10 == 0) {
            const QString label = QString::number(k / 10);
            if (across)
                p.drawText(QRect(at - 10, length, 20, kThickness - length), Qt::AlignHCenter | Qt::AlignTop, label);
            else
                p.drawText(QRect(0, std::min(at - 7, height() - 14), kThickness - length - 1, 14),
                           Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
}

PenSample::PenSample(double twipsPerPixel, QWidget *parent) : QWidget(parent), twipsPerPixel_(twipsPerPixel)
{
    setObjectName(QStringLiteral("picSize"));
    setAccessibleName(QStringLiteral("線の見本"));
    // Room for the line with the round ends of the widest pen, and white
    // paper below it.
    const int w = int(std::lround(2400 / twipsPerPixel));
    const int h = std::max(int(std::lround(630 / twipsPerPixel)), FreehandPad::kMaxPenWidth + 2);
    picture_ = QImage(w, h, QImage::Format_RGB32);
    setFixedSize(picture_.size());
    setPen(FreehandPad::kStartPenWidth, 0xff000000u);
}

void PenSample::setPen(int widthPx, QRgb color)
{
    picture_.fill(Qt::white);
    const int length = int(std::lround(1575 / twipsPerPixel_));
    const int y = int(std::lround(270 / twipsPerPixel_));
    const int left = (picture_.width() - length) / 2;
    FreehandPad::paintSegment(picture_, QPoint(left, y), QPoint(left + length - 1, y), widthPx, color | 0xff000000u);
    update();
}

void PenSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}
