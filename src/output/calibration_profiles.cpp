/*
 * Keeps calibration profiles in memory and moves them to and from one JSON file. Loading checks
 * each profile and takes over the set only if all pass; saving writes the full set through a
 * temporary file. A change therefore needs load, put and save in that order, and a damaged load
 * must end it. Lookup for a job compares the paper source first and the printer model second.
 */
#include "calibration_profiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Written by save and required exactly by load, so raising it makes existing files count as
// damaged unless load learns to read them.
constexpr int kFormatVersion = 1;
// Far more than any set of printers needs; a file past it is not ours.
constexpr qint64 kMaxFileBytes = 4 << 20;

// The key names and the order a to f must match fromJson. The time is stored in UTC to the whole
// second.
QJsonObject toJson(const CalibrationProfile &p)
{
    const AffineMap &m = p.map;
    return QJsonObject{
        {"name", p.name},
        {"queue", p.key.queue},
        {"makeModel", p.key.makeModel},
        {"tray", p.key.tray},
        {"paper", p.key.paperCode},
        {"orientation", p.key.orientation},
        {"map", QJsonArray{m.a, m.b, m.c, m.d, m.e, m.f}},
        {"residualMm", p.residualMm},
        {"made", p.made.toUTC().toString(Qt::ISODate)},
    };
}

// One profile, or an error text.
QString fromJson(const QJsonValue &value, CalibrationProfile &p)
{
    // Fills p while checking, so after an error p is half filled and the caller must drop it.
    if (!value.isObject())
        return QStringLiteral("a profile is not an object");
    const QJsonObject o = value.toObject();
    p.name = o.value("name").toString();
    if (p.name.isEmpty())
        return QStringLiteral("a profile has no name");
    p.key.queue = o.value("queue").toString();
    p.key.makeModel = o.value("makeModel").toString();
    p.key.tray = o.value("tray").toString();
    p.key.paperCode = o.value("paper").toInt(0);
    p.key.orientation = o.value("orientation").toInt(0);
    // A missing or non-numeric field was read as 0, which fails here, so no default paper or
    // orientation slips in.
    if (p.key.paperCode <= 0 || (p.key.orientation != 1 && p.key.orientation != 2))
        return QStringLiteral("profile %1 has no paper or orientation").arg(p.name);
    const QJsonArray m = o.value("map").toArray();
    if (m.size() != 6)
        return QStringLiteral("profile %1 has no map of six numbers").arg(p.name);
    for (const QJsonValue &v : m)
        if (!v.isDouble())
            return QStringLiteral("profile %1 has no map of six numbers").arg(p.name);
    p.map = {m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(), m[4].toDouble(), m[5].toDouble()};
    // Keeps a file edited by hand from moving pages by an absurd amount.
    if (!p.map.plausible())
        return QStringLiteral("profile %1 holds a map no printer makes").arg(p.name);
    // These two are not grounds for refusal: a missing residual becomes 0 and an unreadable time
    // an invalid date.
    p.residualMm = o.value("residualMm").toDouble(0);
    p.made = QDateTime::fromString(o.value("made").toString(), Qt::ISODate);
    return {};
}

}  // namespace

QString CalibrationProfiles::DefaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("calibration.json"));
}

CalibrationProfiles::Load CalibrationProfiles::load(const QString &path)
{
    // Cleared before anything can fail, so profiles from an earlier load don't survive a bad one.
    profiles_.clear();
    Load result;
    QFile file(path);
    if (!file.exists())
        return result;
    // Set ahead of the checks, so each early return below reports damage; only the end changes it
    // to Read.
    result.status = LoadStatus::Damaged;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // Tested before the file is read into memory; the limit is 4 << 20, or 4194304 bytes.
    if (file.size() > kMaxFileBytes) {
        result.error = QStringLiteral("the file is too large");
        return result;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        result.error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                               : QStringLiteral("not a profile file");
        return result;
    }
    const QJsonObject root = doc.object();
    if (root.value("version").toInt(0) != kFormatVersion || !root.value("profiles").isArray()) {
        result.error = QStringLiteral("not a profile file of this version");
        return result;
    }
    // Collected apart from profiles_, so one bad entry at the end doesn't leave the earlier ones
    // in use.
    QVector<CalibrationProfile> read;
    for (const QJsonValue &v : root.value("profiles").toArray()) {
        CalibrationProfile p;
        if (const QString problem = fromJson(v, p); !problem.isEmpty()) {
            result.error = problem;
            return result;
        }
        read.append(p);
    }
    profiles_ = std::move(read);
    result.status = LoadStatus::Read;
    return result;
}

bool CalibrationProfiles::save(const QString &path, QString *error) const
{
    QJsonArray list;
    for (const CalibrationProfile &p : profiles_)
        list.append(toJson(p));
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{"version", kFormatVersion}, {"profiles", list}}).toJson(QJsonDocument::Indented);
    // The folder may not exist before the first save. If it can't be made, opening the file fails
    // and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes beside the target and replaces it only in commit, which is reached only
    // after a full write. A full disk thus leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// The pointer leads into profiles_ and is good only until the next load or put; the same holds for
// those from forJob.
const CalibrationProfile *CalibrationProfiles::byName(const QString &name) const
{
    for (const CalibrationProfile &p : profiles_)
        if (p.name == name)
            return &p;
    return nullptr;
}

ProfileLookup CalibrationProfiles::forJob(const ProfileKey &job) const
{
    ProfileLookup found;
    // Profiles kept by name alone have an empty queue too and would match such a job without this
    // test.
    if (job.queue.isEmpty())
        return found;
    for (const CalibrationProfile &p : profiles_) {
        if (!p.key.sameSource(job))
            continue;
        if (p.key.makeModel == job.makeModel)
            found.profile = &p;
        else
            found.stale = &p;
    }
    // A file may hold both kinds for one source. A profile for the right model wins, and the stale
    // one is then not reported.
    if (found.profile)
        found.stale = nullptr;
    return found;
}

void CalibrationProfiles::put(const CalibrationProfile &profile)
{
    // The model is left out of the comparison, so measuring again after a printer change replaces
    // the stale profile. With an empty queue only the name counts, and profiles of other names
    // stay.
    profiles_.removeIf([&](const CalibrationProfile &p) {
        return p.name == profile.name || (!profile.key.queue.isEmpty() && p.key.sameSource(profile.key));
    });
    profiles_.append(profile);
}
