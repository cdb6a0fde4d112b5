#include "program_icon.h"

#include <QSize>
#include <QString>

// The same pictures the desktop installs under share/icons/hicolor, built in
// as PNGs so that no SVG support is needed at run time. Each size is drawn
// for its own pixel grid; Qt picks the nearest one for the window system.
QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/pelorin.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}
