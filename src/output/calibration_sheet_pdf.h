// The calibration sheet as the printer gets it: one PDF page at the paper's
// exact size, drawn unshifted and uncorrected, so that it measures the
// printer as it is.
#pragma once

#include "calibration_sheet.h"
#include "print_job.h"

#include <QSizeF>
#include <QString>

// Writes the sheet into `path` as one complete file (an older file of that
// name stays as it was on failure). `paperPt` is the paper, portrait, in
// points. CannotWrite with the system's reason, or with none when the page
// itself could not be made.
PrintResult WriteCalibrationSheetPdf(const QString &path, QSizeF paperPt, bool landscape, const SheetLabel &label);

// The sheet's label for a job: the queue, the tray the job asks for, the
// paper as it lies and today's date.
SheetLabel SheetLabelFor(const QString &queue, const QString &trayText, int paperCode, bool landscape);

// Prints one sheet on the queue: the settings' paper (the queue's exact
// size) and orientation, the tray ChooseTray gives, one copy, unscaled and
// without any calibration profile or print shift.
PrintRunResult PrintCalibrationSheet(const QueueDescription &queue, const PrinterSettings &settings,
                                     const QString &workDir);
