#include "status_line.h"

#include "units.h"

void StatusLine::clearStartPoint()
{
    setStartOwner(QString());
    setStartCaption(QStringLiteral("始点"));
    setStartPoint(QString());
}

void StatusLine::describeBox(const TextBox &box)
{
    describeText(box.caption);
    const int downTw = box.rotationAngle == 0 ? 0 : int(units::roundHalfEven(box.fontSize * 10));
    host_.ShowPoint(box.leftTw, box.topTw + downTw);
}

void StatusLine::describeText(const QString &caption)
{
    setStartOwner(QStringLiteral("｛") + caption.left(5));
    setStartCaption(QStringLiteral("････｝の始点"));
}
