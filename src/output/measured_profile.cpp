/*
 * Builds the name a calibration is listed by, and saves a successful fit by loading the profiles,
 * putting the new one among them and writing them back.
 */
#include "measured_profile.h"

#include "paper_names.h"

QString MeasuredProfileName(const ProfileKey &key)
{
    // An empty tray is shown as automatic: paper code 9 with orientation 2 ends in "自動 / A4
    // 210×297 mm / 横". The strings go into one arg() call, so a "%1" inside a queue name is not
    // replaced in turn.
    return QStringLiteral("%1 / %2 / %3 / %4")
        .arg(key.queue, key.tray.isEmpty() ? QStringLiteral("自動") : key.tray, PaperName(key.paperCode),
             key.orientation == 2 ? QStringLiteral("横") : QStringLiteral("縦"));
}

QString SaveMeasuredProfile(const QString &path, const ProfileKey &key, const MapFit &fit)
{
    if (!fit.ok())
        return QStringLiteral("補正が求められていません。");
    CalibrationProfiles profiles;
    const CalibrationProfiles::Load load = profiles.load(path);
    // Going on after a damaged load would write over records that could not be read.
    if (load.status == CalibrationProfiles::LoadStatus::Damaged)
        return QStringLiteral("補正の記録ファイル %1 を読めません(%2)。\nファイルを直すか取り除いてから保存してください。")
            .arg(path, load.error);
    CalibrationProfile profile;
    profile.name = MeasuredProfileName(key);
    profile.key = key;
    profile.map = fit.map;
    profile.residualMm = fit.maxMm;
    profile.made = QDateTime::currentDateTimeUtc();
    profiles.put(profile);
    QString error;
    if (!profiles.save(path, &error))
        return QStringLiteral("補正を %1 に保存できません(%2)。").arg(path, error);
    return {};
}
