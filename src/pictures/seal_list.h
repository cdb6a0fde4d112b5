// The registered seals: full paths of seal files kept in the settings
// section "StampName" under the keys "1" ... "n", and the folder new seals
// are saved to.
#pragma once

#include <QString>
#include <QStringList>

class Settings;

namespace seal_list {

inline const QString kSection = QStringLiteral("StampName");

// The paths in the order of their keys, taken as numbers ("2" before
// "10", whatever order the store returns); keys that are not whole
// numbers and empty values are left out.
QStringList Read(const Settings &settings);

// Rewrites the section as exactly `paths` under "1" ... "n".
void Write(Settings &settings, const QStringList &paths);

// Adds `path` at the end unless exactly that path is listed; nothing is
// written then. The index of the path in the list, -1 for an empty path.
int Register(Settings &settings, const QString &path);

// The entry at `index` removed, the rest renumbered without a gap. The file
// itself stays. False when there is no such entry.
bool Remove(Settings &settings, int index);

// Where seals are saved unless the user chose a folder before: the
// user's own data folder, never the program's (read-only when installed).
// Not created here; the save creates it.
QString DefaultSealFolder();

}  // namespace seal_list
