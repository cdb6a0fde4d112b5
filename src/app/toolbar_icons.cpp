/*
 * Turns a toolbar key into an icon whose picture is drawn by code. ToolbarIcon wraps the key in an
 * icon engine. When Qt asks for a pixmap, the engine first looks among those it has already drawn;
 * otherwise it sets up a painter, picks the colours for the mode and runs the drawing function
 * stored under the key. Those functions share a table built once, a few helper shapes and one
 * starting state: the outline pen, no brush and a grid of 20 units a side. The order of the
 * strokes matters, since filled shapes cover what was drawn before them.
 */
#include "toolbar_icons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Every picture is drawn on a 20 x 20 grid with one stroke weight, so the
// toolbar reads as one family at any scale.
struct Ink {
    // Colour of the pen that paint() sets before a drawer runs, so outlines need no pen of their
    // own.
    QColor line;
    QColor accent;
    // Opaque in both modes, so a filled shape hides the lines beneath it.
    QColor fill;
    QColor danger;
};

using Drawer = std::function<void(QPainter &, const Ink &)>;

// Sheet with its top right corner folded over 3.5 units. With the default rectangle the cut runs
// from (12.5, 2) to (16, 5.5), and the polyline adds the flap inside it. The outline takes the
// caller's pen.
void page(QPainter &p, const Ink &ink, QRectF r = QRectF(4, 2, 12, 16))
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3.5, r.top());
    path.lineTo(r.right(), r.top() + 3.5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(ink.fill);
    p.drawPath(path);
    // Helpers that fill end with an empty brush, because drawPath and the shape calls that follow
    // would otherwise be filled too.
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(r.right() - 3.5, r.top()), QPointF(r.right() - 3.5, r.top() + 3.5),
                              QPointF(r.right(), r.top() + 3.5)}));
}

void folder(QPainter &p, const Ink &ink)
{
    QPainterPath path;
    path.moveTo(2, 5);
    path.lineTo(7, 5);
    path.lineTo(8.5, 6.5);
    path.lineTo(17, 6.5);
    path.lineTo(17, 16);
    path.lineTo(2, 16);
    path.closeSubpath();
    p.setBrush(ink.fill);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

// The points are fractions of r, so the hills fit any frame. For r = (6, 9, 8, 5) the first peak
// lies at (9.2, 11.25) and the sun at (8, 10). The sun keeps its radius of 1.1 whatever the size
// of r.
void landscapeMark(QPainter &p, const Ink &ink, QRectF r)
{
    // A small picture: hills and a sun.
    p.save();
    p.setPen(QPen(ink.accent, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(r.left(), r.bottom()), QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45),
                              QPointF(r.left() + r.width() * 0.65, r.top() + r.height() * 0.75),
                              QPointF(r.right(), r.top() + r.height() * 0.35)}));
    p.setBrush(ink.accent);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.2), 1.1, 1.1);
    p.restore();
}

// The letter is centred on "at", h high and 0.8 h wide. The crossbar stops a little short of the
// legs: with h = 12 it reaches 2.4 units from the centre where the legs stand at 3. The round cap,
// 0.8 long, closes the gap.
void letterA(QPainter &p, const Ink &ink, QPointF at, double h)
{
    p.save();
    p.setPen(QPen(ink.accent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double w = h * 0.8;
    p.drawPolyline(QPolygonF({QPointF(at.x() - w / 2, at.y() + h / 2), QPointF(at.x(), at.y() - h / 2),
                              QPointF(at.x() + w / 2, at.y() + h / 2)}));
    p.drawLine(QPointF(at.x() - w / 4, at.y() + h / 8), QPointF(at.x() + w / 4, at.y() + h / 8));
    p.restore();
}

// The rectangle at the top ends at y = 7.5; the callers put their mark in the free space below it.
void disk(QPainter &p, const Ink &ink)
{
    QPainterPath path;
    path.moveTo(3, 3);
    path.lineTo(14.5, 3);
    path.lineTo(17, 5.5);
    path.lineTo(17, 17);
    path.lineTo(3, 17);
    path.closeSubpath();
    p.setBrush(ink.fill);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 3, 7, 4.5));
}

// r is the reach along each axis, not the length of a stroke. Centre (14.5, 14.5) with r = 3 spans
// 11.5 to 17.5, and the round caps add 0.9, which still fits the grid.
void cross(QPainter &p, const Ink &ink, QPointF c, double r)
{
    p.save();
    p.setPen(QPen(ink.danger, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
    p.restore();
}

// Draws two barbs from the tip, each turned 35 degrees away from the line back to "from". Only the
// direction of "from" counts, not its distance, but it must differ from the tip or there is no
// direction. The current pen is used, so the caller sets the colour first.
void arrowHead(QPainter &p, QPointF tip, QPointF from, double size = 3)
{
    const QLineF back(tip, from);
    QLineF a = back;
    // setLength and setAngle keep the first point of the line, here the tip, so both barbs start
    // there. A size of 3 reaches about 2.5 units back and 1.7 to the side.
    a.setLength(size);
    a.setAngle(back.angle() + 35);
    QLineF b = back;
    b.setLength(size);
    b.setAngle(back.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

void pictureFrame(QPainter &p, const Ink &ink, QRectF r)
{
    p.setBrush(ink.fill);
    p.drawRoundedRect(r, 1, 1);
    p.setBrush(Qt::NoBrush);
    // The inset of 2 units keeps the hills clear of the border: a 16 x 13 frame leaves them 12 x
    // 9.
    landscapeMark(p, ink, r.adjusted(2, 2, -2, -2));
}

// Built at the first call and constant afterwards; all engines read the same table. Keys are
// matched exactly, including case and spellings such as "FormAjust" or "Erease", so renaming one
// here leaves its button without a picture unless the caller changes too.
const QHash<QString, Drawer> &drawers()
{
    static const QHash<QString, Drawer> table = {
        {"New", [](QPainter &p, const Ink &i) {
             page(p, i);
             // save and restore keep the accent pen local, so strokes added after the pair get the
             // outline pen again.
             p.save();
             p.setPen(QPen(i.accent, 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(10, 9), QPointF(10, 15));
             p.drawLine(QPointF(7, 12), QPointF(13, 12));
             p.restore();
         }},
        {"Scan", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawRoundedRect(QRectF(2, 8, 16, 8), 1.5, 1.5);
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(4, 8), QPointF(6, 4));
             p.drawLine(QPointF(6, 4), QPointF(16, 4));
             p.save();
             p.setPen(QPen(i.accent, 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4.5, 12), QPointF(15.5, 12));
             p.restore();
         }},
        {"Open_F", [](QPainter &p, const Ink &i) {
             folder(p, i);
             landscapeMark(p, i, QRectF(6, 9, 8, 5));
         }},
        {"FormAjust", [](QPainter &p, const Ink &i) {
             pictureFrame(p, i, QRectF(2, 3, 16, 12));
             p.save();
             p.setPen(QPen(i.line, 1.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3, 17.5), QPointF(17, 17.5));
             // The knob comes after its track and covers it. With radius 1.6 and half the pen's
             // width it ends at y = 19.8, just inside the grid.
             p.setBrush(i.accent);
             p.drawEllipse(QPointF(12, 17.5), 1.6, 1.6);
             p.restore();
         }},
        {"Close_F", [](QPainter &p, const Ink &i) {
             disk(p, i);
             landscapeMark(p, i, QRectF(6, 10, 8, 5));
         }},
        {"Del_F", [](QPainter &p, const Ink &i) {
             pictureFrame(p, i, QRectF(2, 3, 13, 11));
             // Drawn last so that it lies over the frame's lower right corner.
             cross(p, i, QPointF(14.5, 14.5), 3);
         }},
        {"Open_C", [](QPainter &p, const Ink &i) {
             folder(p, i);
             letterA(p, i, QPointF(9.5, 11.5), 6);
         }},
        {"Close_C", [](QPainter &p, const Ink &i) {
             disk(p, i);
             letterA(p, i, QPointF(10, 12.5), 6);
         }},
        {"Del_C", [](QPainter &p, const Ink &i) {
             page(p, i, QRectF(3, 2, 11, 14));
             letterA(p, i, QPointF(8.5, 9.5), 6);
             cross(p, i, QPointF(14.5, 14.5), 3);
         }},
        {"Limit", [](QPainter &p, const Ink &i) {
             page(p, i);
             p.save();
             p.setPen(QPen(i.accent, 1, Qt::DashLine));
             // The top edge at 5.5 is level with the lower end of the page's fold, so the dashes
             // stay below the flap.
             p.drawRect(QRectF(6, 5.5, 8, 10.5));
             p.restore();
         }},
        {"Preview", [](QPainter &p, const Ink &i) {
             page(p, i, QRectF(3, 2, 11, 14));
             p.save();
             p.setPen(QPen(i.accent, 1.6, Qt::SolidLine, Qt::RoundCap));
             // The lens is white in the disabled mode as well, and it hides the part of the page
             // under it. The handle starts 3.25 units from the centre, right at the rim of radius
             // 3.2.
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(12, 11.5), 3.2, 3.2);
             p.drawLine(QPointF(14.3, 13.8), QPointF(17.5, 17));
             p.restore();
         }},
        {"Print", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawRect(QRectF(6, 2.5, 8, 5));
             p.drawRoundedRect(QRectF(2, 7.5, 16, 7), 1.5, 1.5);
             // The lower sheet must follow the body: its fill covers the body's bottom edge at y =
             // 14.5, so the paper seems to come out in front.
             p.drawRect(QRectF(6, 12, 8, 6));
             p.setBrush(Qt::NoBrush);
             p.save();
             p.setPen(QPen(i.accent, 1.2));
             p.drawLine(QPointF(7.5, 14.5), QPointF(12.5, 14.5));
             p.drawLine(QPointF(7.5, 16.3), QPointF(11, 16.3));
             p.restore();
         }},
        {"toPDF", [](QPainter &p, const Ink &i) {
             page(p, i, QRectF(3, 2, 14, 16));
             // The letters are strokes, not text: a face loaded for three
             // letters would cost the start more than every other picture.
             p.save();
             p.setPen(QPen(i.danger, 1.1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
             const double top = 9.5, bottom = 14.5, mid = 12;
             QPainterPath letters;
             letters.moveTo(5, bottom);  // P
             letters.lineTo(5, top);
             letters.lineTo(6.6, top);
             // Qt measures angles counter-clockwise from three o'clock. The bowl starts at the top
             // of its box (90) and runs clockwise through the right side to the bottom, at y = 12.
             letters.arcTo(QRectF(5.4, top, 2.5, mid - top), 90, -180);
             letters.lineTo(5, mid);
             letters.moveTo(9, top);  // D
             letters.lineTo(9, bottom);
             letters.lineTo(9.8, bottom);
             // Here the sweep is positive: from the bottom (-90) up the right side to the top,
             // after which closeSubpath joins it to the stem.
             letters.arcTo(QRectF(8.1, top, 3.4, bottom - top), -90, 180);
             letters.closeSubpath();
             letters.moveTo(15.5, top);  // F
             letters.lineTo(13, top);
             letters.lineTo(13, bottom);
             letters.moveTo(13, mid);
             letters.lineTo(15, mid);
             // page() has left no brush, so the letters are stroked only; a brush would fill the
             // bowls.
             p.drawPath(letters);
             p.restore();
         }},
        {"Help", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
             // The hook below is an open path, which drawPath would fill if the brush stayed set.
             p.setBrush(Qt::NoBrush);
             p.save();
             p.setPen(QPen(i.accent, 1.8, Qt::SolidLine, Qt::RoundCap));
             QPainterPath q;
             q.moveTo(7.5, 7.8);
             q.cubicTo(7.5, 4.8, 12.5, 4.8, 12.5, 7.8);
             q.cubicTo(12.5, 9.5, 10, 9.8, 10, 11.8);
             p.drawPath(q);
             // A point drawn with a round cap becomes a dot as wide as the pen, 1.8 units.
             p.drawPoint(QPointF(10, 14.6));
             p.restore();
         }},
        {"About", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
             p.setBrush(Qt::NoBrush);
             p.save();
             p.setPen(QPen(i.accent, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawPoint(QPointF(10, 6.2));
             p.drawLine(QPointF(10, 9.2), QPointF(10, 14));
             p.restore();
         }},
        {"End", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawRect(QRectF(3, 2.5, 9, 15));
             p.setBrush(Qt::NoBrush);
             p.save();
             p.setPen(QPen(i.danger, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(8, 10), QPointF(17.5, 10));
             // The shaft's own start serves as "from", so the head lines up with the shaft.
             arrowHead(p, QPointF(17.5, 10), QPointF(8, 10));
             p.restore();
         }},
        {"Text", [](QPainter &p, const Ink &i) {
             letterA(p, i, QPointF(8.5, 10.5), 12);
             p.save();
             p.setPen(QPen(i.line, 1.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(16, 4), QPointF(16, 17));
             p.drawLine(QPointF(14.5, 4), QPointF(17.5, 4));
             p.drawLine(QPointF(14.5, 17), QPointF(17.5, 17));
             p.restore();
         }},
        {"LeftAjust", [](QPainter &p, const Ink &i) {
             p.drawLine(QPointF(3, 2), QPointF(3, 18));
             // Both bars start at x = 5 and differ only in length. The brush is left set; the
             // restore in paint() discards it.
             p.setBrush(i.accent);
             p.drawRect(QRectF(5, 4.5, 11, 4));
             p.drawRect(QRectF(5, 11.5, 7, 4));
         }},
        {"TopAjust", [](QPainter &p, const Ink &i) {
             p.drawLine(QPointF(2, 3), QPointF(18, 3));
             p.setBrush(i.accent);
             p.drawRect(QRectF(4.5, 5, 4, 11));
             p.drawRect(QRectF(11.5, 5, 4, 7));
         }},
        {"Manual", [](QPainter &p, const Ink &i) {
             p.save();
             p.setPen(QPen(i.accent, 1.4, Qt::SolidLine, Qt::RoundCap));
             QPainterPath s;
             s.moveTo(2, 16);
             s.cubicTo(5, 11, 7, 19, 10, 15);
             p.drawPath(s);
             p.restore();
             // Drawn over the end of the curve, with the outline pen back in force. The last
             // point, (8.5, 15.5), is the tip.
             QPolygonF pencil({QPointF(9, 13), QPointF(16, 6), QPointF(18, 8), QPointF(11, 15), QPointF(8.5, 15.5)});
             p.setBrush(i.fill);
             p.drawPolygon(pencil);
             p.setBrush(Qt::NoBrush);
         }},
        {"Figure", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawRect(QRectF(2.5, 2.5, 9, 9));
             p.setBrush(Qt::NoBrush);
             p.save();
             p.setPen(QPen(i.accent, 1.4));
             // Without a brush, so the corner of the square stays visible through the circle.
             p.drawEllipse(QPointF(12.5, 12.5), 5, 5);
             p.restore();
         }},
        {"Picture", [](QPainter &p, const Ink &i) { pictureFrame(p, i, QRectF(2, 3.5, 16, 13)); }},
        {"Idou", [](QPainter &p, const Ink &i) {
             p.save();
             p.setPen(QPen(i.accent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(10, 2), QPointF(10, 18));
             p.drawLine(QPointF(2, 10), QPointF(18, 10));
             // Each head points outward because the centre of the cross is its "from".
             arrowHead(p, QPointF(10, 2), QPointF(10, 10));
             arrowHead(p, QPointF(10, 18), QPointF(10, 10));
             arrowHead(p, QPointF(2, 10), QPointF(10, 10));
             arrowHead(p, QPointF(18, 10), QPointF(10, 10));
             p.restore();
         }},
        {"Erease", [](QPainter &p, const Ink &i) {
             p.save();
             // Moving the origin to the middle before turning makes the block, laid out around (0,
             // 0), rotate about its own centre. The coloured end comes out at the lower left, its
             // lowest corner near y = 17.2, just above the line at 18.
             p.translate(10, 10);
             p.rotate(-40);
             p.setBrush(i.fill);
             p.drawRoundedRect(QRectF(-7, -3.5, 14, 7), 1.2, 1.2);
             p.setBrush(i.danger);
             p.drawRoundedRect(QRectF(-7, -3.5, 5, 7), 1.2, 1.2);
             p.restore();
             p.drawLine(QPointF(3, 18), QPointF(17, 18));
         }},
        {"Return", [](QPainter &p, const Ink &i) {
             p.save();
             p.setPen(QPen(i.accent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             QPainterPath u;
             u.moveTo(4, 8);
             u.lineTo(12, 8);
             // The control points at x = 18 only pull the curve; the bend itself reaches x = 16.5.
             u.cubicTo(18, 8, 18, 16, 12, 16);
             u.lineTo(7, 16);
             p.drawPath(u);
             arrowHead(p, QPointF(4, 8), QPointF(10, 8), 3.5);
             p.restore();
         }},
        {"AllMove", [](QPainter &p, const Ink &i) {
             p.setBrush(i.fill);
             p.drawRect(QRectF(2.5, 2.5, 6, 5));
             p.drawRect(QRectF(2.5, 9.5, 6, 5));
             p.setBrush(Qt::NoBrush);
             p.save();
             p.setPen(QPen(i.accent, 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(10, 11), QPointF(17.5, 11));
             arrowHead(p, QPointF(17.5, 11), QPointF(10, 11));
             p.drawLine(QPointF(13.5, 7), QPointF(13.5, 15));
             // The upright arrow gets smaller heads, 2.5 against 3, as its shaft is only 8 units
             // long.
             arrowHead(p, QPointF(13.5, 7), QPointF(13.5, 11), 2.5);
             arrowHead(p, QPointF(13.5, 15), QPointF(13.5, 11), 2.5);
             p.restore();
         }},
    };
    return table;
}

// Holds the key and the pixmaps drawn so far. Mode and scale arrive with each request, so one
// engine serves every look of its icon.
class KeyIconEngine : public QIconEngine {
public:
    explicit KeyIconEngine(QString key) : key_(std::move(key)) {}
    // The copy takes the key alone and starts with no pixmaps; it draws its own when asked.
    QIconEngine *clone() const override { return new KeyIconEngine(key_); }
    // Names the kind of engine, not the picture, so it is the same for every button.
    QString key() const override { return QStringLiteral("pelorin-toolbar"); }

    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Only Disabled changes the colours; Active and Selected look like Normal.
        const bool disabled = mode == QIcon::Disabled;
        const Ink ink{disabled ? QColor(165, 165, 165) : QColor(45, 55, 72),
                      disabled ? QColor(180, 180, 180) : QColor(30, 110, 200),
                      disabled ? QColor(240, 240, 240) : QColor(255, 255, 255),
                      disabled ? QColor(175, 175, 175) : QColor(205, 45, 45)};
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The move comes before the scaling because the corner is in the painter's units, not grid
        // units. In a 24 x 24 rectangle one grid unit becomes 1.2, and the 1.3 pen about 1.6. A
        // rectangle that is not square stretches the picture.
        p->translate(rect.topLeft());
        p->scale(rect.width() / 20.0, rect.height() / 20.0);
        p->setPen(QPen(ink.line, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        // An unknown key draws nothing, and the icon stays blank without an error.
        if (const auto it = drawers().constFind(key_); it != drawers().constEnd())
            (*it)(*p, ink);
        p->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // A button asks for its picture at every paint: each size, mode and
    // scale is drawn once.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const auto drawn = std::find_if(drawn_.cbegin(), drawn_.cend(), [&](const Drawn &d) {
            // The state is not compared because paint() ignores it: On and Off share a pixmap.
            return d.size == size && d.mode == mode && d.scale == scale;
        });
        if (drawn != drawn_.cend())
            return drawn->pixmap;
        // Size 24 x 24 at scale 1.5 gives 36 x 36 real pixels. With the ratio set, the painter
        // still works in 24 x 24, so the rectangle passed to paint() is the unscaled size.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, so it must be cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        // Painting has to end before the pixmap is copied into the list and returned.
        p.end();
        drawn_.push_back({size, mode, scale, pm});
        return pm;
    }

private:
    struct Drawn {
        QSize size;
        QIcon::Mode mode;
        qreal scale;
        QPixmap pixmap;
    };
    QString key_;
    // Searched from front to back and never emptied while the engine lives; it grows by one entry
    // per new combination.
    std::vector<Drawn> drawn_;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon ToolbarIcon(const QString &key) { return QIcon(new KeyIconEngine(key)); }
