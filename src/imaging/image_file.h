// Image files with their resolution: PNG, JPEG, BMP and GIF are read,
// BMP, PNG and JPEG are written. Images are plain QImage values.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace imaging {

// Largest picture any reader accepts. An A4 page at 1200 dpi (9921 x 14032)
// fits; a header claiming more is refused before any pixel memory is taken.
inline constexpr int kMaxSidePx = 30000;
inline constexpr qint64 kMaxPixels = 160'000'000;

// Raises Qt's own reader limit above the size of a 600-dpi A4 scan. Called by
// every reader here; the program may call it once at start-up as well.
void InstallReaderLimits();

enum class FileKind { Any, Png, Bmp, Jpeg, Gif };

// How the file stores its pixels.
struct ImageType {
    int bitsPerPixel = 0;  // 1, 4, 8, 24 or 32
    bool grey = false;     // an 8-bit image whose colours are all grey
    int widthPx = 0;
    int heightPx = 0;
};

struct DecodedImage {
    QImage image;       // null when the file could not be read
    double dpiX = 0;    // 0 when the file states no resolution
    double dpiY = 0;
    ImageType type;

    bool isNull() const { return image.isNull(); }
};

// Reads a PNG, JPEG, BMP or GIF file (recognised by its content, not its
// name). Truncated, oversized or foreign files give a null image.
// `only` restricts the formats accepted.
DecodedImage LoadImageFile(const QString &path, FileKind only = FileKind::Any);

// The storage type of an image held in memory.
ImageType ImageTypeOf(const QImage &image);

// A resolution as pictures carry it here: whole dots per inch, 0 for none
// and for one too fine for QImage's dots per metre (an int).
double WholeDpi(double dpi);

// The resolutions a file may state. Outside them a stated value is a
// writer's slip (an aspect ratio of 1 : 1 marked as inches, a stray field)
// and counts as none.
inline constexpr double kMinStatedDpi = 10;
inline constexpr double kMaxStatedDpi = 100'000;

struct Dpi {
    double x = 0;  // whole dots per inch; both 0 when none is stated
    double y = 0;
};

// The resolution every reader here takes from what its file states (each
// axis already in dots per inch, any value): each axis rounded to whole
// dots and kept only inside kMinStatedDpi..kMaxStatedDpi; one kept axis
// stands for both; none kept gives {0, 0}, and the caller's default applies.
Dpi StatedDpi(double dpiX, double dpiY);

// Resolution carried by the image (dots per inch, from dotsPerMeter).
double DpiX(const QImage &image);
double DpiY(const QImage &image);
void SetDpi(QImage &image, double dpiX, double dpiY);

// The picture as 24-bit pixels (Format_RGB32); transparency is flattened
// onto white paper. This is what SaveBmp24 writes.
QImage FlattenToRgb(const QImage &image);

// Writers: each writes a complete new file or leaves the old one untouched,
// and returns false on any failure. The image's resolution is written.
// BMP keeps 1-, 8-bit palette and grey images as they are; others become 24-bit.
bool SaveBmp(const QString &path, const QImage &image);
// Same as SaveBmp but always 24 bits per pixel.
bool SaveBmp24(const QString &path, const QImage &image);
// PNG with a bKGD chunk of the given colour and, when `text` is not empty,
// a tEXt chunk "Comment" (Latin-1 text only).
bool SavePng(const QString &path, const QImage &image, const QColor &background = Qt::white,
             const QString &text = {});
// JPEG of quality 0..100 (clamped), baseline, with the JFIF density.
bool SaveJpeg(const QString &path, const QImage &image, int quality);

// The keyword under which SavePng stores its text.
inline constexpr char kPngTextKey[] = "Comment";

}  // namespace imaging
