/*
 * Looks a cursor number up in the header's table and builds the QCursor from the built-in picture
 * and the hot spot listed there.
 */
#include "program_cursors.h"

#include <QPixmap>

#include <algorithm>

namespace {

const ProgramCursorEntry *entryFor(int number)
{
    const auto it = std::find_if(kProgramCursors.begin(), kProgramCursors.end(),
                                 [number](const ProgramCursorEntry &e) { return e.number == number; });
    return it == kProgramCursors.end() ? nullptr : &*it;
}

}  // namespace

bool HasProgramCursor(int number) { return entryFor(number) != nullptr; }

QString ProgramCursorPath(int number)
{
    if (!HasProgramCursor(number))
        return QString();
    return QStringLiteral(":/cursors/%1.png").arg(number);
}

QCursor ProgramCursor(int number)
{
    const ProgramCursorEntry *e = entryFor(number);
    if (!e)
        return QCursor(Qt::ArrowCursor);
    const QPixmap picture(ProgramCursorPath(number));
    // A picture that fails to load leaves a null pixmap; the arrow then stands in.
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, e->hotX, e->hotY);
}
