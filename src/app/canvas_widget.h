// The page on screen (Picture2), one screen pixel per TwipsPerPixel twips.
// It shows the canvas raster, composed from the model elsewhere, and an
// outline layer (rubber bands, selection frames) painted over it, and turns
// every mouse event into one page pointer value.
#pragma once

#include "page_pointer.h"
#include "units.h"

#include <QImage>
#include <QLineF>
#include <QVector>
#include <QWidget>

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(const units::PixelScale &scale, QWidget *parent);

    void setPageSizeTw(int widthTw, int heightTw);
    int pageWidthTw() const { return pageWidthTw_; }
    int pageHeightTw() const { return pageHeightTw_; }
    QSize pageSizeTw() const { return {pageWidthTw_, pageHeightTw_}; }

    // The form picture the raster is composed on; null shows a blank page.
    void setBackground(const QImage &image) { background_ = image; }
    const QImage &background() const { return background_; }

    // The composed page, one pixel per screen pixel.
    const QImage &raster() const { return materialised(); }
    // The raster's size, without making a blank page's raster.
    QSize rasterSize() const { return blankSize_.isEmpty() ? raster_.size() : blankSize_; }
    QImage &raster() { return materialised(); }
    void setRaster(const QImage &raster);
    // A page of nothing but white, `sizePx` large: painted without a raster,
    // which is made only when asked for (its fresh memory costs the start).
    void setBlankRaster(QSize sizePx);
    void rasterChanged(const QRect &px) { update(px); }

    // Segments in page twips drawn over the raster; empty shows none.
    void setOutline(const QVector<QLineF> &segmentsTw);
    const QVector<QLineF> &outline() const { return outline_; }

    PagePointer pointerAt(QPointF px, Qt::MouseButton button, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers) const;

signals:
    void pressed(const PagePointer &p);
    void moved(const PagePointer &p);
    void released(const PagePointer &p);
    void doubleClicked(const PagePointer &p);
    // The first local file of a drop.
    void fileDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    PagePointer pointerOf(const QMouseEvent *event) const;

    units::PixelScale scale_;
    int pageWidthTw_ = units::kA4ShortTw;
    int pageHeightTw_ = units::kA4LongTw;
    QImage &materialised() const;

    QImage background_;
    mutable QImage raster_;
    mutable QSize blankSize_;  // not empty while the page is blank and raster_ not yet made
    QVector<QLineF> outline_;
};
