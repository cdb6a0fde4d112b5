// The pressed and raised look of a picture used as a button (the print
// dialog's arrows, the move-all window's arrows).
#pragma once

#include <QWidget>
#include <functional>

class QPainter;

// mode 0 or 2: press, mode 1 or 3: release. Modes 0 and 1 are for pictures
// placed in twips (one unit of 15 twips), 2 and 3 for pictures placed in
// pixels (one unit of 1 pixel); on the screen both are one pixel.
//
// Pressing draws two dark lines along the top and left edges and two white
// lines along the bottom and right edges and moves the picture one unit right
// and down; releasing takes the lines away and moves it back. One pressed
// flag is shared by all pictures, so a press is paired with exactly one
// release: a second press before the release, or a release without a press,
// does nothing.
void ButtonBevel(QWidget *picture, int mode);

// Whether a picture is held down now.
bool ButtonBevelPressed();

// A picture that acts as a button: it draws itself through `paint` and
// reports press, release and click (a release over the picture) of the left
// mouse button. The bevel is the caller's, through ButtonBevel.
class PictureButton : public QWidget {
public:
    using Painter = std::function<void(QPainter &, const QRect &)>;

    // `tip` is both the tooltip and the accessible name.
    PictureButton(const QString &tip, Painter paint, QWidget *parent = nullptr);

    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Painter paint_;
    bool down_ = false;
};

// Directions of the arrow pictures: 0 up, 1 left, 2 down, 3 right.
// A green arrow on a button face, filling `rect`.
void DrawGreenArrow(QPainter &p, const QRect &rect, int direction);
// The small black triangle of a spin arrow on a button face.
void DrawSpinArrow(QPainter &p, const QRect &rect, int direction);
