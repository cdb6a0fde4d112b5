// The picture on the system clipboard.
#pragma once

#include <QImage>

namespace imaging {

// A copy of the clipboard's picture; null when it holds none or when no
// graphical application object exists.
QImage ClipboardPicture();

}  // namespace imaging
