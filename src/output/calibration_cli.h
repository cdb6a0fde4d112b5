// Calibration from the command line, without a window:
//   pelorin --calibration-sheet OUT.pdf [--paper CODE] [--landscape] [--queue Q] [--tray T]
//   pelorin --calibrate SCAN.png --profile NAME [--paper CODE] [--landscape] [--queue Q] [--tray T]
// The sheet is written unshifted and uncorrected: it measures the printer
// as it is. --calibrate fits the printer's map from a scan of the printed
// sheet, prints the map and its residuals and saves the profile under
// NAME (for the queue, tray, paper and orientation when --queue is given).
#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// True when the arguments ask for one of the two.
bool IsCalibrationCommand(const QStringList &args);

// 0 when done, 1 when the work failed or the fit was refused (nothing
// saved), 2 for wrong arguments; one line on standard error for a failure.
int CalibrateFromArguments(const QStringList &args, QTextStream &out, QTextStream &err);
