// The layout of a program ended by the system (SIGTERM and the like) with
// unsaved changes is kept in the user's data folder, and offered again at
// the next start.
#pragma once

#include <QString>

struct Document;

inline const QString kTitleRecovery = QStringLiteral("前回のデータ");
inline const QString kMsgOfferRecovery =
    QStringLiteral("前回、保存されずに終了した文字（図形・画像）データがあります。\n開きますか？\n"
                   "（［いいえ］を選ぶと、このデータは削除されます。）");

// ~/.local/share/Pelorin/recovery.sht ($XDG_DATA_HOME/Pelorin/recovery.sht).
QString RecoveryFilePath();
// Writes the layout there; false when it could not be written.
bool WriteRecoveryFile(const Document &doc);
