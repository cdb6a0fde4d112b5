// The printers' calibration profiles: one affine map per queue, tray,
// paper and orientation (and any number kept by name alone), in one JSON
// file under the user's config folder. A file that cannot be read whole
// is refused as it is: nothing of it is used and nothing is written over it.
#pragma once

#include "affine_map.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The paper source a profile was measured on. The printer's make and model
// is kept beside the queue: a queue set up again for another printer (or
// another driver) keeps its name but not its error.
struct ProfileKey {
    QString queue;      // empty: a profile chosen by name only
    QString makeModel;
    QString tray;       // the tray keyword the job asks for; empty: the printer's choice
    int paperCode = 9;
    int orientation = 1;  // 2 landscape

    bool sameSource(const ProfileKey &o) const
    {
        return queue == o.queue && tray == o.tray && paperCode == o.paperCode && orientation == o.orientation;
    }
};

struct CalibrationProfile {
    QString name;
    ProfileKey key;
    AffineMap map;          // where the printer puts what should land at a point (mm)
    double residualMm = 0;  // the fit's largest residual
    QDateTime made;
};

struct ProfileLookup {
    const CalibrationProfile *profile = nullptr;
    // A profile for the queue, tray and paper exists, measured on another
    // make and model: it is not used.
    const CalibrationProfile *stale = nullptr;
};

class CalibrationProfiles {
public:
    enum class LoadStatus { Read, NoFile, Damaged };
    struct Load {
        LoadStatus status = LoadStatus::NoFile;
        QString error;   // what is wrong with a damaged file
    };

    // "calibration.json" in the user's config folder.
    static QString DefaultPath();

    // Replaces what is held by the file's profiles; a damaged file leaves
    // nothing held.
    Load load(const QString &path);
    // Writes all profiles as one complete new file; false (the old file as
    // it was) when it cannot, with the reason in `error`.
    bool save(const QString &path, QString *error = nullptr) const;

    const QVector<CalibrationProfile> &all() const { return profiles_; }
    const CalibrationProfile *byName(const QString &name) const;
    // The profile for a job on this paper source.
    ProfileLookup forJob(const ProfileKey &job) const;
    // Adds the profile, replacing one of the same name and, when it names a
    // queue, one of the same paper source.
    void put(const CalibrationProfile &profile);

private:
    QVector<CalibrationProfile> profiles_;
};
