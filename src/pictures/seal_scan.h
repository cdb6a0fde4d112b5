// Making a seal from a scanned impression: the boost and the crop to the
// ink, the tilt turned by dragging round the preview's centre, and the
// PNG the seal is saved as.
#pragma once

#include <QImage>
#include <QString>

namespace seal_scan {

// The page boosted once (contrast 70) and cut to its ink with a 2 mm
// margin, at the scan's resolution (which it carries). A scanner gives the
// whole page, and a seal is a few centimetres: uncut, the saved file would
// be too wide to be read back as a seal. Null when the page holds no ink.
QImage BoostedInk(const QImage &page, double dpi);

// The preview's centre, in twips from its top-left corner.
inline constexpr double kCentreTw = 1118;

// Degrees of an angle in radians, as the tilt has always reckoned them
// (with 3.14 for pi).
double Degrees(double radians);

// The pointer's angle round the preview's centre, in whole degrees
// counter-clockwise (y up): 0 ... 90 above right, 90 ... 270 on the left,
// 270 ... 360 below right. With `startDeg` (a drag under way) the right
// half is reckoned on the side of 0/360 the drag began on, so a drag
// across the line right of the centre runs on smoothly.
int PointerAngle(double xTw, double yTw);
int PointerAngleFrom(double xTw, double yTw, double startDeg);

// A drag's end added to the tilt: rounded (halves to even), then kept
// within -360 ... 360.
int AddToTilt(int tiltDeg, double dragDeg);
// An angle brought into -179 ... 179 for turning.
int TurnAngle(int deg);

// The seal turned counter-clockwise by `deg` about its centre, on a canvas
// large enough for all of it, white where it does not reach; resolution kept.
QImage TurnSeal(const QImage &seal, int deg);

// What the saved file's text record says: the program's mark and the
// scan's horizontal resolution.
QString StampText(double dpi);

// The seal written as PNG at the scan's resolution, turned by the tilt,
// with the text record. False when it could not be written (the old file,
// if any, stays).
bool SaveSeal(const QString &path, const QImage &boostedInk, int tiltDeg, double dpi);

}  // namespace seal_scan
