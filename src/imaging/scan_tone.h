// What a scanned page goes through after the scanner: the tone of grey and
// colour scans and the threshold of black-and-white ones, done here because
// scanners differ in what they offer (many offer neither).
#pragma once

#include "pixel_levels.h"

#include <QImage>

namespace imaging {

// The tone for the values the scan dialog shows: brightness -45 ... 45 moves
// every level by 5 a step; contrast -10 ... 7 scales the distance from the
// middle grey (128) by 1 + contrast / 10. Both 0 is the identity.
LevelTable ScanToneTable(int shownBrightness, int shownContrast);

// A black-and-white page from a grey one: black exactly where the grey is
// below the threshold. 1 bit a pixel (index 0 white, 1 black); the
// resolution is kept.
QImage ThresholdPage(const QImage &grey, int threshold);

}  // namespace imaging
