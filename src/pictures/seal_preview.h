// Picture1 of the seal manager: the seal shown centred at its pixel size,
// cut at the edges, and the pointer handed on in twips of the preview (for
// the tilt of a scanned seal).
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class SealPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideTw = 2235;

    SealPreview(int twipsPerPixelX, int twipsPerPixelY, QWidget *parent = nullptr);

    // Null clears the preview to white.
    void setSeal(const QImage &seal);
    const QImage &shown() const { return seal_; }

    // Pointer in twips from the preview's top-left corner; `left` whether the
    // left button is held.
    std::function<void(double xTw, double yTw)> onPress;
    std::function<void(double xTw, double yTw, bool left)> onMove;
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int tppX_, tppY_;
    QImage seal_;
};
