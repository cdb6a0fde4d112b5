/*
 * Keeps one settings entry for each layout path; reading and writing must build the same key, or
 * stored entries are no longer found.
 */
#include "remembered_data_file.h"

#include "settings.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("DataFiles");

QString keyOf(const QString &layoutPath)
{
    // Made absolute first, so a relative and a full path to the same place share a key.
    const QByteArray path = QFileInfo(layoutPath).absoluteFilePath().toUtf8();
    return QStringLiteral("L") + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex());
}

}  // namespace

QString RememberedDataFile(const Settings &settings, const QString &layoutPath)
{
    return layoutPath.isEmpty() ? QString() : settings.get(kSection, keyOf(layoutPath));
}

void RememberDataFile(Settings &settings, const QString &layoutPath, const QString &dataPath)
{
    if (layoutPath.isEmpty())
        return;
    // Forgetting overwrites the entry with an empty string.
    settings.set(kSection, keyOf(layoutPath), dataPath.isEmpty() ? QString() : QFileInfo(dataPath).absoluteFilePath());
}
