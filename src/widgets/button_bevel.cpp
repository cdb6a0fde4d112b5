/*
 * Gives a picture the look of a push button and draws the arrow faces for such buttons.
 * PictureButton turns left mouse presses into callbacks; a caller that wants the sunken look can
 * pass the picture to ButtonBevel from onPress and onRelease, which lays a child overlay over it
 * and shifts it by a pixel. The overlay stays as a hidden child between presses, while one flag
 * for the whole program pairs presses with releases. The arrow functions put the painter's state
 * back when they are done.
 */
#include "button_bevel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Lies over the picture while it is held and draws the bevel on top of
// whatever the picture paints; the mouse goes through it to the picture.
class BevelOverlay : public QWidget {
public:
    explicit BevelOverlay(QWidget *picture) : QWidget(picture)
    {
        setObjectName(QStringLiteral("bevel"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(picture->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int w = width();
        const int h = height();
        p.setPen(QColor(64, 64, 64));
        for (int i = 0; i < 2; ++i) {
            p.drawLine(i, i, w - 1 - i, i);
            p.drawLine(i, i, i, h - 1 - i);
        }
        // Drawn after the dark lines, the white ones win where they meet: the lower end of the
        // left edge and the right end of the top edge come out white.
        p.setPen(Qt::white);
        for (int i = 0; i < 2; ++i) {
            p.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
            p.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
        }
    }
};

// Does not record which picture is down, so the release must be given the picture that was
// pressed, or another one would be shifted.
bool g_pressed = false;

BevelOverlay *overlayOf(QWidget *picture)
{
    // BevelOverlay has no Q_OBJECT, so dynamic_cast, not qobject_cast, tells it from the picture's
    // other children.
    for (QObject *child : picture->children())
        if (auto *o = dynamic_cast<BevelOverlay *>(child))
            return o;
    return nullptr;
}

}  // namespace

void ButtonBevel(QWidget *picture, int mode)
{
    if (!picture)
        return;
    // A twips unit (15) is one pixel at 96 dpi; Qt places widgets in pixels.
    const int unit = 1;
    const bool press = mode == 0 || mode == 2;
    if (press) {
        if (g_pressed)
            return;
        BevelOverlay *overlay = overlayOf(picture);
        if (!overlay)
            overlay = new BevelOverlay(picture);
        // The overlay may be left from an earlier press, and the picture may have been resized
        // since.
        overlay->setGeometry(picture->rect());
        overlay->raise();
        overlay->show();
        picture->move(picture->pos() + QPoint(unit, unit));
        g_pressed = true;
    } else {
        if (!g_pressed)
            return;
        if (BevelOverlay *overlay = overlayOf(picture))
            overlay->hide();
        picture->update();
        picture->move(picture->pos() - QPoint(unit, unit));
        g_pressed = false;
    }
}

bool ButtonBevelPressed() { return g_pressed; }

PictureButton::PictureButton(const QString &tip, Painter paint, QWidget *parent)
    : QWidget(parent), paint_(std::move(paint))
{
    setToolTip(tip);
    setAccessibleName(tip);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (paint_)
        paint_(p, rect());
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || down_)
        return;
    down_ = true;
    if (onPress)
        onPress();
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !down_)
        return;
    // Cleared before the callbacks, so that code they run meets a button already up.
    down_ = false;
    // The position is taken before the release moves the picture back.
    const bool over = rect().contains(event->position().toPoint());
    if (onRelease)
        onRelease();
    // The click comes after onRelease, so a bevel taken off there is gone before the action runs.
    if (over && onClick)
        onClick();
}

namespace {

void drawFace(QPainter &p, const QRect &r)
{
    p.fillRect(r, QColor(0xe6, 0xe6, 0xe6));
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Rotates the painter so that "up" in the drawing points the given way.
void turnTo(QPainter &p, const QRect &r, int direction)
{
    const QPointF c = QRectF(r).center();
    p.translate(c);
    // QPainter turns clockwise for positive angles, so direction 1 gives -90 and an upward arrow
    // points left.
    p.rotate(-90.0 * direction);
    p.translate(-c);
    if (direction % 2 == 1) {
        // Quarter turns of a non-square rectangle: keep the drawing inside.
        const qreal s = qMin<qreal>(r.width(), r.height()) / qMax<qreal>(r.width(), r.height());
        // A 40 x 20 face gives 0.5: the turned drawing shrinks from 20 x 40 to 10 x 20 and fits
        // the height.
        p.translate(c);
        p.scale(s, s);
        p.translate(-c);
    }
}

}  // namespace

void DrawGreenArrow(QPainter &p, const QRect &rect, int direction)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The face is drawn before the turn, so its light edges stay at the top and left whatever the
    // direction.
    drawFace(p, rect);
    turnTo(p, rect, direction);
    const QRectF r = QRectF(rect).adjusted(4, 4, -4, -4);
    const qreal cx = r.center().x();
    const qreal headBottom = r.top() + r.height() * 0.55;
    const qreal shaft = r.width() * 0.18;
    const QPolygonF arrow{
        {cx, r.top()},
        {r.right(), headBottom},
        {cx + shaft, headBottom},
        {cx + shaft, r.bottom()},
        {cx - shaft, r.bottom()},
        {cx - shaft, headBottom},
        {r.left(), headBottom},
    };
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(0x5c, 0xd6, 0x5c));
    fill.setColorAt(1, QColor(0x1e, 0x8c, 0x28));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x10, 0x5a, 0x18), 1));
    p.drawPolygon(arrow);
    p.restore();
}

void DrawSpinArrow(QPainter &p, const QRect &rect, int direction)
{
    p.save();
    drawFace(p, rect);
    const QPointF c = QRectF(rect).center();
    // For 16 x 10, half is 4 and dy is -2 for direction 0: the base lies 2 below the centre and
    // the tip 2 above. Other directions point down.
    const qreal half = qMin(rect.width(), rect.height() * 2) / 4.0;
    const qreal dy = direction == 0 ? -half / 2 : half / 2;
    const QPolygonF tri{{c.x() - half, c.y() - dy}, {c.x() + half, c.y() - dy}, {c.x(), c.y() + dy}};
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(tri);
    p.restore();
}
