// Windows face names kept in layouts and settings are drawn with the
// Japanese faces installed here. Call once, before any text is laid out.
#pragma once

#include <QStringList>

void InstallFontSubstitutions();

// The Japanese face names that have a substitute, in table order.
QStringList SubstitutedFaceNames();

// The installed family that draws `face`: the face itself when it is
// installed, else its first installed substitute; empty when neither is.
QString InstalledFaceFor(const QString &face);

// "C059 [urw]" -> "C059": a family as QFontDatabase lists it, without the
// maker it adds when several makers install a family of the same name.
QString FamilyWithoutMaker(QString family);
