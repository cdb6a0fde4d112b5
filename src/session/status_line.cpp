/*
 * Writes the start-point readouts and later recognises a text box by comparing those same texts,
 * as no other record of it is kept here. Texts written and texts compared must therefore be built
 * alike.
 */
#include "status_line.h"

#include "units.h"

void StatusLine::clearStartPoint()
{
    setStartOwner(QString());
    setStartCaption(QStringLiteral("始点"));
    setStartPoint(QString());
}

namespace {

// An upright box starts at its corner, a turned one at the middle of its
// first line's height.
QPoint startOf(const TextBox &box)
{
    // Font size 12 on a turned box gives 120 twips below topTw.
    const int downTw = box.rotationAngle == 0 ? 0 : int(units::roundHalfEven(box.fontSize * 10));
    return {box.leftTw, box.topTw + downTw};
}

QString ownerText(const QString &caption) { return QStringLiteral("｛") + caption.left(5); }

}  // namespace

void StatusLine::describePoint(int xTw, int yTw)
{
    setStartOwner(QString());
    setStartCaption(QStringLiteral("始点"));
    setStartPoint(units::PositionText(xTw, yTw));
}

void StatusLine::describeBox(const TextBox &box)
{
    describeText(box.caption);
    const QPoint start = startOf(box);
    host_.ShowPoint(start.x(), start.y());
}

bool StatusLine::describes(const TextBox &box) const
{
    // Boxes with the same first five characters and the same start point are not told apart.
    const QPoint start = startOf(box);
    return startOwner() == ownerText(box.caption) && startPoint() == units::PositionText(start.x(), start.y());
}

void StatusLine::describeText(const QString &caption)
{
    setStartOwner(ownerText(caption));
    setStartCaption(QStringLiteral("････｝の始点"));
}
