// The page on screen (Picture2): the form image under the overlay, one
// screen pixel per TwipsPerPixel twips. Reports the pointer in page twips.
#pragma once

#include "units.h"

#include <QImage>
#include <QWidget>

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(const units::PixelScale &scale, QWidget *parent);

    void setPageSizeTw(int widthTw, int heightTw);
    int pageWidthTw() const { return pageWidthTw_; }
    int pageHeightTw() const { return pageHeightTw_; }

    // The background shown under the items; null shows a blank page.
    void setBackground(const QImage &image);
    const QImage &background() const { return background_; }

signals:
    void pointerMoved(double xTw, double yTw);
    void pressed(Qt::MouseButton button, double xTw, double yTw, Qt::KeyboardModifiers modifiers);
    void doubleClicked(double xTw, double yTw);
    // The first local file of a drop.
    void fileDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    units::PixelScale scale_;
    int pageWidthTw_ = units::kA4ShortTw;
    int pageHeightTw_ = units::kA4LongTw;
    QImage background_;
};
