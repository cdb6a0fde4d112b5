// A seal file made ready to stamp: the seal at its display size, one pixel
// a screen pixel, as the seal manager previews it and hands it over.
#pragma once

#include "units.h"

#include <QImage>
#include <QString>

namespace seal_loader {

enum class Status {
    Loaded,
    Missing,     // no such file
    TooLarge,    // wider than the loader's limit
    Unreadable,  // not a picture this program reads, or the PDF gave no page
};

struct SealPicture {
    Status status = Status::Unreadable;
    QImage surface;  // Loaded: Format_RGB32, transparency shown as white

    bool ok() const { return status == Status::Loaded; }
};

// Widest seal, in twips: PNG and GIF files are refused beyond 148.5 mm,
// other pictures beyond 617 mm; a PDF page is shrunk to 148.5 mm instead.
inline constexpr int kMaxPngGifWidthTw = 8420;
inline constexpr int kMaxOtherWidthTw = 35000;

// The contrast boost of scanned and photographed seals (brightness 0).
inline constexpr int kSealContrast = 70;

// What the PDF loader needs: the converter and a private work folder.
struct PdfConverter {
    QString program;
    QString workFolder;
    int timeoutMs = 60000;
};

// The loader is chosen by the name's ending, in any case: ".png", ".gif",
// ".pdf" (its first page), anything else as JPEG or BMP.
// - PNG: pixels / dpi inches when the file states a resolution, else one
//   pixel a screen pixel; transparency becomes white before the picture is
//   scaled, so no key colour is smeared into its edges.
// - GIF: one pixel a screen pixel.
// - JPEG, BMP: with a resolution, boosted once at full size, then scaled
//   to pixels / dpi inches; without one, as it is, pixel for pixel.
// - PDF: the page at its physical size, shrunk to the PNG width limit.
SealPicture LoadSeal(const QString &path, const units::PixelScale &scale, const PdfConverter &pdf);

// The size in screen pixels of a seal `widthTw` x `heightTw` twips, each at least 1.
QSize SurfacePx(double widthTw, double heightTw, const units::PixelScale &scale);

}  // namespace seal_loader
