// A ruler in millimetres of the page along one edge of the page's frame:
// it follows the canvas as the view scrolls and marks where the pointer is.
#pragma once

#include "units.h"
#include "view_layout.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

class PageRuler : public QWidget {
    Q_OBJECT
public:
    // Thickness in screen pixels: the gap above the page at the top.
    static constexpr int kThicknessPx = view::kSideRulerPx;

    PageRuler(Qt::Orientation orientation, const units::PixelScale &scale, QWidget *parent);

    Qt::Orientation orientation() const { return orientation_; }
    // Where page 0 lies, in the ruler's own pixels along its length.
    void setPageOriginPx(int px);
    void setPageLengthTw(int lengthTw);
    // The pointer's page position along the ruler; none hides the mark.
    void setPointerTw(std::optional<double> tw);

    // The ruler's pixel (along its length) of a page position in millimetres.
    int pixelOfMm(double mm) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int pixelOfTw(double tw) const;
    void drawMarks(qreal dpr);

    Qt::Orientation orientation_;
    units::PixelScale scale_;
    int originPx_ = 0;
    int lengthTw_ = units::kA4LongTw;
    std::optional<double> pointerTw_;
    // The scale and its numbers as last drawn, for this origin and length.
    QPixmap marks_;
    int marksOriginPx_ = 0;
    int marksLengthTw_ = 0;
};
