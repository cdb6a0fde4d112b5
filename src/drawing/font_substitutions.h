// Windows face names kept in layouts and settings are drawn with the
// Japanese faces installed here. Call once, before any text is laid out.
#pragma once

#include <QStringList>

void InstallFontSubstitutions();

// The face names that have a substitute, in the order the font list shows them.
QStringList SubstitutedFaceNames();
