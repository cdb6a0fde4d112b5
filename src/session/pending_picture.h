// The pending picture: what the next left press on the canvas places.
//
// Contract (stable; the picture commands, the scanner, the freehand pad and
// the seals all hand their picture over through it):
// - A source makes a PendingPicture value (the helpers below, or by hand),
//   puts it in Workspace::pendingPicture and then chooses the tool that
//   places it (ToolState::Picture, MaskedPicture, KeyedPng, KeyedPicture,
//   ClipboardPicture, Freehand or Seal) through CanvasTools::select.
// - The press places exactly this value (PlacePicture in editing/): nothing
//   is read again from a file or the clipboard at the press.
// - `picture` holds the pixels of the picture buffer, one pixel a screen
//   pixel at 100 %; the item on the page is
//   widthPx x tppX x magnification by heightPx x tppY x magnification twips.
// - The value is set only when a command's dialog was confirmed; a
//   cancelled command leaves what was there.
#pragma once

#include "item_kind.h"
#include "units.h"

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QSizeF>

struct PendingPicture {
    QImage picture;              // Format_RGB32, the buffer's pixels
    QImage mask;                 // MaskedPicture only: Format_Grayscale8 alpha, 255 opaque, same size
    double magnification = 1.0;  // 0.1 .. 2.0 from the magnification dialog; 0.25 freehand; 1.0 seals
    ItemKind kind = ItemKind::Picture;
    QRgb key = 0;                // KeyedPng, KeyedPicture, Freehand: the transparent colour (RGB)

    bool isNull() const { return picture.isNull(); }
    QSize sizePx() const { return picture.size(); }
    // The item's size on the page at this magnification, in twips.
    QSizeF sizeTw(const units::PixelScale &scale) const
    {
        return QSizeF(picture.width() * scale.tppX * magnification, picture.height() * scale.tppY * magnification);
    }
};

// The sizes a picture takes on the canvas, in screen pixels at 100 %.
namespace pending_size {

// Widest picture: 8420 twips (148.5 mm); taller pictures are cut to the
// page's height, 16840 twips, both in proportion to the pixel size.
inline constexpr int kMaxWidthTw = 8420;
inline constexpr int kMaxHeightTw = 16840;

// A picture file: its physical size when it states a resolution
// (`dpi` > 0), else its pixel size; then the limits. Each side at least
// one pixel. A resolution so coarse that the width would come out under
// one pixel counts as none.
QSize ForFile(QSize pixels, double dpi, const units::PixelScale &scale);
// A scanned page: its physical size at `dpi` (300 when 0) in both
// directions, then the limits. Empty when a side comes out 0 pixels.
QSize ForScan(QSize pixels, double dpi, const units::PixelScale &scale);
// A clipboard picture: its pixel size, then the limits.
QSize ForPixels(QSize pixels, const units::PixelScale &scale);

}  // namespace pending_size

// The scanner's entry point: a scanned page (any QImage format) at `dpi`
// (0: 300) as an opaque picture (kind 12) at magnification 1, reduced
// smoothly to its pending size. Null when the page is null or would come
// out 0 pixels on a side; the caller then returns to the text tool without
// a message.
PendingPicture PendingPictureFromScan(const QImage &page, double dpi, const units::PixelScale &scale);

// A drawing handed over whole (the freehand pad at magnification 0.25, a
// seal at 1.0): kind 101, white as the key, the pixels as they are.
PendingPicture PendingDrawing(const QImage &drawing, double magnification);
