// A calibration measured in the window, kept under the paper source it was
// measured for: the name it is listed by and the saving into the profiles
// file.
#pragma once

#include "calibration_profiles.h"

#include <QString>

// "queue / tray / paper / 縦|横", the name a profile of a paper source is
// listed by; one per source.
QString MeasuredProfileName(const ProfileKey &key);

// Reads the profiles file, puts the fitted map under the key (stamped with
// the time of now) and writes the file whole. Empty when saved, else what
// went wrong, for the user; the file is then as it was.
QString SaveMeasuredProfile(const QString &path, const ProfileKey &key, const MapFit &fit);
