// The pieces of the freehand pad's window: the drawing surface, its two
// millimetre rulers and the pen sample. Each only shows; the window decides.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class FreehandPad;

// picMain: the pad's raster one to one, with the Shift line being dragged
// and the frame of the part to keep drawn over it.
class FreehandSurface : public QWidget {
    Q_OBJECT
public:
    FreehandSurface(FreehandPad &pad, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // What the pad changed after a pointer event: that part is painted again.
    std::function<void()> onPointerHandled;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void changed(const QRect &padRect);

    FreehandPad &pad_;
};

// A ruler beside the pad, one tick a pad millimetre (227 twips on the
// screen), longer every 5 mm and longest and labelled in centimetres
// every 10 mm. Horizontal rulers sit below the pad, vertical ones left of it.
class FreehandRuler : public QWidget {
    Q_OBJECT
public:
    // lengthPx: the pad's side the ruler runs along.
    FreehandRuler(Qt::Orientation orientation, int ticks, double twipsPerPixel, int lengthPx,
                  QWidget *parent = nullptr);

    // Where tick k (1 .. ticks) lies along the ruler, in pixels from the pad's edge.
    double tickPx(int k) const;
    int ticks() const { return ticks_; }
    QSize sizeHint() const override;

    static constexpr int kThickness = 22;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation orientation_;
    int ticks_;
    double twipsPerPixel_;
};

// picSize: one line drawn with the pen across a white box.
class PenSample : public QWidget {
    Q_OBJECT
public:
    explicit PenSample(double twipsPerPixel, QWidget *parent = nullptr);

    // The line is 1575 twips long, 270 twips below the box's top.
    void setPen(int widthPx, QRgb color);
    const QImage &picture() const { return picture_; }
    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double twipsPerPixel_;
    QImage picture_;
};
