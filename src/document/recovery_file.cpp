/*
 * Writes the document as an overlay file to one fixed path in the application's data folder,
 * creating that folder first if needed.
 */
#include "recovery_file.h"

#include "overlay_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString RecoveryFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return dir + QStringLiteral("/recovery.sht");
}

bool WriteRecoveryFile(const Document &doc)
{
    const QString path = RecoveryFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return overlay::WriteOverlayFile(path, doc).ok();
}
