/*
 * Fills the start-point readouts; describeText() leaves lblEnd as it was, clearStartPoint()
 * empties it.
 */
#include "status_line.h"

void StatusLine::clearStartPoint()
{
    setLabel2(QString());
    setLabel4(QStringLiteral("始点"));
    setLblEnd(QString());
}

void StatusLine::describeText(const QString &caption)
{
    setLabel2(QStringLiteral("｛") + caption.left(5));
    setLabel4(QStringLiteral("････｝の始点"));
}
