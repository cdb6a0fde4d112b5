// The last data file used with each layout. The layout's own file has no
// place for it, so it is kept in the settings ("DataFiles"), one key a
// layout, named by a digest of the layout's full path (a path holds
// characters a settings key cannot, and differs by case).
#pragma once

#include <QString>

class Settings;

// Empty when the layout has none remembered.
QString RememberedDataFile(const Settings &settings, const QString &layoutPath);
// An empty dataPath forgets the layout's data file.
void RememberDataFile(Settings &settings, const QString &layoutPath, const QString &dataPath);
