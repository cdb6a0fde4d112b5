#include "status_line.h"

void StatusLine::clearStartPoint()
{
    setStartOwner(QString());
    setStartCaption(QStringLiteral("始点"));
    setStartPoint(QString());
}

void StatusLine::describeText(const QString &caption)
{
    setStartOwner(QStringLiteral("｛") + caption.left(5));
    setStartCaption(QStringLiteral("････｝の始点"));
}
