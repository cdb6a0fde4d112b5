// A small tilt of a scanned page put right: the picture turned about its
// centre, keeping its size, so the page keeps its scale on the A4 sheet.
#pragma once

#include <QImage>

namespace imaging {

// The tilt is kept in hundredths of a degree, counter-clockwise as seen,
// and always within -18000 ... 18000 (a longer run of presses wraps).
int WrapTiltHundredths(int hundredths);

// The picture turned counter-clockwise (as seen) by the tilt about its
// centre, bilinear, as a 24-bit picture of the same size; white where the
// turned picture does not reach. A tilt of 0 returns the picture as 24-bit.
QImage TiltPicture(const QImage &picture, int hundredths);

}  // namespace imaging
