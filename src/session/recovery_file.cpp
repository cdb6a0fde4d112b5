/*
 * Keeps one layout at a fixed per-user path, in the overlay file format.
 */
#include "recovery_file.h"

#include "overlay_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString RecoveryFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dir + QStringLiteral("/Pelorin/recovery.sht");
}

bool WriteRecoveryFile(const Document &doc)
{
    const QString path = RecoveryFilePath();
    // If the folder cannot be made, the write below fails and gives false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return overlay::WriteOverlayFile(path, doc).ok();
}
