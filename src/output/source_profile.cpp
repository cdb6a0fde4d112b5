/*
 * Works out which calibration applies to a job and words it for the user. FindSourceProfile()
 * derives the key from queue, tray and page, then looks it up in the profile file;
 * SourceProfileText() turns that result into one line.
 */
#include "source_profile.h"

#include "print_job.h"

SourceProfile FindSourceProfile(const QueueDescription &queue, const PrinterSettings &settings,
                                const TrayChoice &tray, const QString &profilesPath)
{
    SourceProfile source;
    const PrintPage page = PaperPageFor(settings, &queue);
    source.key = JobProfileKey(queue, tray, page);
    source.trayText = tray.keyword.isEmpty() ? kAutomaticTrayText : tray.text;
    // The size is swapped for a landscape page: A4 at 595 x 842 pt becomes 842 x 595, about 297 x
    // 210 mm.
    const QSizeF lyingPt = page.landscape() ? page.paperPt.transposed() : page.paperPt;
    source.paperMm = lyingPt * (25.4 / 72);

    CalibrationProfiles profiles;
    const CalibrationProfiles::Load load = profiles.load(profilesPath);
    // Key, tray text and paper are filled in by now, so the caller can still name the source.
    if (load.status == CalibrationProfiles::LoadStatus::Damaged) {
        source.damaged = true;
        source.error = load.error;
        return source;
    }
    const ProfileLookup found = profiles.forJob(source.key);
    if (found.profile)
        source.profile = *found.profile;
    if (found.stale)
        source.stale = *found.stale;
    return source;
}

QString SourceProfileText(const SourceProfile &source)
{
    if (source.damaged)
        return QStringLiteral("較正：プロファイルのファイルが読めません");
    if (source.profile)
        return QStringLiteral("較正：「%1」（%2、残差 最大 %3 mm）")
            .arg(source.profile->name, source.profile->made.toLocalTime().date().toString(Qt::ISODate))
            .arg(source.profile->residualMm, 0, 'f', 2);
    if (source.stale)
        return QStringLiteral("較正：「%1」は別のプリンタ（%2）で測ったため使いません。補正なし")
            .arg(source.stale->name, source.stale->key.makeModel);
    return QStringLiteral("較正：補正なし");
}
