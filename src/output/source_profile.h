// The calibration profile of the paper source a job would use now: the
// queue, the tray the job asks for, the paper and the orientation, as the
// print dialog shows it, the preview draws through it and the calibration
// dialog saves it.
#pragma once

#include "calibration_profiles.h"
#include "cups_queue.h"
#include "printer_settings.h"
#include "tray_choice.h"

#include <QSizeF>
#include <optional>

struct SourceProfile {
    ProfileKey key;
    QString trayText;     // the tray as the user knows it
    QSizeF paperMm;       // the paper as the page lies
    std::optional<CalibrationProfile> profile;
    // Measured for this queue, tray and paper on another make and model: not used.
    std::optional<CalibrationProfile> stale;
    // The profile file cannot be read: nothing of it is used.
    bool damaged = false;
    QString error;
};

// The source a job with these settings on this queue and tray uses, with
// its profile from the file at `profilesPath`.
SourceProfile FindSourceProfile(const QueueDescription &queue, const PrinterSettings &settings,
                                const TrayChoice &tray, const QString &profilesPath);

// The print dialog's line on it: "補正なし", the profile's name, date and
// largest residual, or why it is not used.
QString SourceProfileText(const SourceProfile &source);
