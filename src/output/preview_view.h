// The print preview's surface: a grey area over the whole client area of
// the main window holding the page picture (picLayout), its two scroll bars
// (HScroll2, VScroll2) and the corner square between them (picSumi). It
// shows a PreviewLayout and reports the pointer in the picture's twips.
#pragma once

#include "preview_geometry.h"
#include "units.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

class QScrollBar;

class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicture(QWidget *parent);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return picture_; }

signals:
    void pointerMoved(QPoint atPx);
    void clicked(QPoint atPx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage picture_;
};

class PreviewView : public QWidget {
    Q_OBJECT
public:
    PreviewView(const units::PixelScale &scale, QWidget *parent);

    // The client area the layouts work in, in twips.
    QSize areaTw() const;
    // Places the picture, bars and corner; the bars' values are set without
    // echoing back as scrolls.
    void showLayout(const PreviewLayout &layout);
    void setPicture(const QImage &picture) { picture_->setPicture(picture); }
    // The picture's size in device pixels (its twips at the screen's scale,
    // times the screen's pixel ratio).
    QSize pictureDevicePx(QSize pictureTw) const;
    // The pointer over the picture: the zoom pointer (set by the window,
    // which owns the program's pointers) or the default one.
    void setZoomCursorShape(const QCursor &cursor) { zoomCursor_ = cursor; }
    void setZoomCursor(bool zoom);
    bool zoomCursorShown() const { return zoomShown_; }
    // Reports the pointer where it now is (the picture moved under it).
    void refreshPointer();

    PreviewPicture *picture() const { return picture_; }
    QScrollBar *hscroll() const { return hscroll_; }
    QScrollBar *vscroll() const { return vscroll_; }
    QWidget *corner() const { return corner_; }

signals:
    void resized();
    void pointerMovedTw(QPoint atTw);
    void clickedTw(QPoint atTw);
    void scrolled(Qt::Orientation bar, int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect toPx(const QRect &tw) const;
    QPoint pictureTw(QPoint atPx) const;

    units::PixelScale scale_;
    PreviewPicture *picture_;
    QScrollBar *hscroll_;
    QScrollBar *vscroll_;
    QWidget *corner_;
    QCursor zoomCursor_;
    bool zoomShown_ = false;
    bool placing_ = false;
};
