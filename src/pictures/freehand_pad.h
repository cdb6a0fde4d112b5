// The freehand pad without its window: a white raster drawn on with a round
// pen, the strokes that can be taken back, and the rectangle of the part to
// keep. Everything is in pad pixels; the pad is shown at four times the size
// the drawing gets on the form. The window hands it the pointer; tests call
// it directly.
#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

#include <deque>
#include <optional>

class FreehandPad {
public:
    // The pad on the screen, in twips: 70 x 30 mm of the finished drawing
    // at four times 56.7 twips per mm.
    static constexpr int kWidthTw = 15915;
    static constexpr int kHeightTw = 6810;
    static constexpr int kTwipsPerPadMm = 227;
    static constexpr int kWidthMm = 70;
    static constexpr int kHeightMm = 30;
    // The drawing is placed at this fraction of its pad size.
    static constexpr double kPlacedScale = 0.25;

    static constexpr int kMinPenWidth = 1;
    static constexpr int kMaxPenWidth = 36;
    static constexpr int kStartPenWidth = 6;
    // Pad states kept for taking strokes back, the newest included: five
    // strokes can be taken back once older ones have been let go.
    static constexpr int kHistoryDepth = 6;

    enum class Mode { Drawing, Selecting };

    explicit FreehandPad(QSize sizePx);

    QSize size() const { return raster_.size(); }
    // The drawing as it stands (Format_RGB32, white paper). Never holds the
    // selection frame or a line still being dragged.
    const QImage &raster() const { return raster_; }

    int penWidth() const { return penWidth_; }
    void setPenWidth(int widthPx);  // clamped to 1 .. 36
    QRgb penColor() const { return penColor_; }
    void setPenColor(QRgb color) { penColor_ = color | 0xff000000u; }

    Mode mode() const { return mode_; }

    // The pointer on the pad, in pad pixels. Each returns the pad rectangle
    // whose look changed (raster, rubber band or frame), empty for none.
    // Drawing: a left press starts a stroke, or with Shift a straight line
    // that is drawn at the release. Selecting: a left press starts the
    // rectangle, a right press leaves selecting.
    QRect press(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    QRect move(QPoint p);
    QRect release(QPoint p);

    // The straight line being dragged with Shift, drawn by the window only.
    std::optional<QLine> rubberLine() const;
    bool stroking() const { return stroking_; }

    // Selecting can start only on a pad with ink. False when it cannot.
    bool startSelecting();
    void stopSelecting();
    // The part to keep, normalised (positive width and height), inside the
    // pad; none when no rectangle is shown.
    std::optional<QRect> selection() const;

    // Takes the last stroke back: the pad shows the state before it, the
    // rectangle is hidden and selecting ends. False when the strokes left
    // on the pad are older than the history reaches: the pad is unchanged.
    bool undo();
    // Strokes that undo can still take back.
    int undoableStrokes() const;

    // True when no pixel of `area` (the whole pad when null) is ink.
    bool blank(const QRect &area = QRect()) const;
    // The pixels of `area`, clipped to the pad.
    QImage kept(const QRect &area) const;

    // The pixels of the round pen of width `widthPx` moved from a to b: every
    // pixel whose sample point lies within half the width of the segment.
    // Odd widths sample at pixel centres, even ones half a pixel to the
    // lower right, so a width covers that many pixels across.
    static void paintSegment(QImage &image, QPoint a, QPoint b, int widthPx, QRgb color);

private:
    QRect segmentBounds(QPoint a, QPoint b) const;
    QRect frameArea() const;
    QRect stretchSelection(QPoint p);
    void recordStroke();

    QImage raster_;
    int penWidth_ = kStartPenWidth;
    QRgb penColor_ = 0xff000000u;
    Mode mode_ = Mode::Drawing;

    bool stroking_ = false;       // a freehand stroke is in progress
    bool lining_ = false;         // a Shift line is being dragged
    bool inked_ = false;          // the stroke in progress drew something
    QPoint last_;                 // the stroke's last point, or the line's start
    QPoint lineEnd_;

    bool selecting_ = false;      // the rectangle follows the pointer
    QPoint anchor_;
    std::optional<QRect> selection_;

    // The pad after each of the last strokes, oldest first; the newest is
    // what the raster shows. `emptyBelow_` says whether the state before the
    // oldest one is the empty pad (no stroke has been let go of).
    std::deque<QImage> history_;
    bool emptyBelow_ = true;
};
