/*
 * Asks Qt for the clipboard's image, giving a null one as soon as the application, the clipboard,
 * its data or an image in it is missing.
 */
#include "clipboard_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace imaging {

QImage ClipboardPicture()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return {};
    return clipboard->image();
}

}  // namespace imaging
