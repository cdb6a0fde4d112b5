/*
 * Shows the preview on screen: a grey area over the whole parent, holding the page picture, two
 * scroll bars and the corner between them. Layouts come in and mouse positions go out in twips;
 * scale_ turns them into pixels and back here, so the geometry needs no pixels. showLayout()
 * places all the children, while user input leaves as signals. The view decides nothing about zoom
 * or position.
 */
#include "preview_view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName("picLayout");
    // Moves must arrive with no button held, or the zoom cursor could not follow the pointer.
    setMouseTracking(true);
    // Tells Qt not to clear the background first, which avoids flicker; paintEvent() must
    // therefore cover every pixel, and it fills with white when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture_.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    // The picture was drawn for this size at the screen's pixel ratio.
    p.drawImage(QRectF(rect()), picture_);
}

void PreviewPicture::mouseMoveEvent(QMouseEvent *event) { emit pointerMoved(event->position().toPoint()); }

void PreviewPicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(event->position().toPoint());
}

PreviewView::PreviewView(const units::PixelScale &scale, QWidget *parent) : QWidget(parent), scale_(scale)
{
    setObjectName("PreviewView");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);

    picture_ = new PreviewPicture(this);
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName("HScroll2");
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->setObjectName("VScroll2");
    corner_ = new QWidget(this);
    corner_->setObjectName("picSumi");
    corner_->setAutoFillBackground(true);
    for (QWidget *w : {static_cast<QWidget *>(picture_), static_cast<QWidget *>(hscroll_),
                       static_cast<QWidget *>(vscroll_), corner_})
        w->hide();

    // Only the user's scrolling is passed on; changes made by showLayout() itself are held back by
    // placing_.
    connect(hscroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!placing_)
            emit scrolled(Qt::Horizontal, v);
    });
    connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!placing_)
            emit scrolled(Qt::Vertical, v);
    });
    // The positions are relative to the picture widget, not to the view, which is what
    // zoomCursorAt() and click() expect.
    connect(picture_, &PreviewPicture::pointerMoved, this, [this](QPoint px) { emit pointerMovedTw(pictureTw(px)); });
    connect(picture_, &PreviewPicture::clicked, this, [this](QPoint px) { emit clickedTw(pictureTw(px)); });

    // The view covers its parent, whatever size the window takes.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

bool PreviewView::eventFilter(QObject *watched, QEvent *event)
{
    // The size is followed even while hidden, so areaTw() is right as soon as the preview opens.
    // The signal is sent only when visible, and the event goes on to the parent as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (isVisible())
            emit resized();
    }
    return QWidget::eventFilter(watched, event);
}

QSize PreviewView::areaTw() const { return {width() * scale_.tppX, height() * scale_.tppY}; }

QRect PreviewView::toPx(const QRect &tw) const
{
    const auto x = [this](double v) { return int(std::lround(v / scale_.tppX)); };
    const auto y = [this](double v) { return int(std::lround(v / scale_.tppY)); };
    // Position and size are rounded separately, so a picture keeps the same pixel size wherever it
    // is scrolled. At 15 twips per pixel 8929 is 595 pixels at any position; rounding the edges
    // instead could give 596 and stretch the image.
    return QRect(QPoint(x(tw.left()), y(tw.top())), QSize(x(tw.width()), y(tw.height())));
}

QPoint PreviewView::pictureTw(QPoint atPx) const { return {atPx.x() * scale_.tppX, atPx.y() * scale_.tppY}; }

QSize PreviewView::pictureDevicePx(QSize pictureTw) const
{
    // The widget's own pixel size, so that picture and widget match exactly.
    const QSize px = toPx(QRect(QPoint(0, 0), pictureTw)).size();
    // On a screen with ratio 1.5 a widget 595 pixels wide needs an image of 893.
    const double ratio = devicePixelRatioF();
    return {int(std::lround(px.width() * ratio)), int(std::lround(px.height() * ratio))};
}

void PreviewView::showLayout(const PreviewLayout &layout)
{
    // Stays set for the whole placement, since setRange() as well as setValue() can change a bar's
    // value and emit valueChanged.
    placing_ = true;
    picture_->setGeometry(toPx(layout.pictureTw));
    picture_->show();
    const auto place = [this](QScrollBar *bar, const PreviewBar &b) {
        bar->setVisible(b.shown);
        if (!b.shown)
            return;
        bar->setGeometry(toPx(b.rectTw));
        // The range has to come before the value, because the bar cuts a value to the range it has
        // at that moment.
        bar->setRange(b.minimum, b.maximum);
        bar->setPageStep(b.largeStep);
        bar->setSingleStep(b.smallStep);
        bar->setValue(b.value);
    };
    place(hscroll_, layout.hbar);
    place(vscroll_, layout.vbar);
    corner_->setVisible(layout.cornerShown);
    corner_->setGeometry(toPx(QRect(layout.cornerTw, QSize(preview::kBarTw, preview::kBarTw))));
    corner_->raise();
    placing_ = false;
}

void PreviewView::setZoomCursor(bool zoom)
{
    // Called for each pointer move, so the cursor is touched only when the answer changes.
    if (zoom == zoomShown_)
        return;
    zoomShown_ = zoom;
    if (zoom)
        picture_->setCursor(zoomCursor_);
    else
        picture_->unsetCursor();
}

void PreviewView::refreshPointer()
{
    // The pointer may be outside the picture; the point is then negative or too large, and
    // zoomCursorAt() answers false.
    const QPoint px = picture_->mapFromGlobal(QCursor::pos());
    emit pointerMovedTw(pictureTw(px));
}
