// What the calibration's scan page is given to scan with: the window hands
// it the program's own acquisition.
#pragma once

#include <QImage>
#include <functional>

// A page from the scanner for the calibration; how it is scanned (off the
// window's thread, with progress and a cancel) is the caller's.
struct CalibrationScan {
    enum class Outcome { Scanned, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QImage picture;
    double dpi = 0;
};
using CalibrationScanner = std::function<CalibrationScan()>;
