/*
 * Maps Windows face names to installed Japanese families through one table, which is fed into
 * QFont's own substitution list. Resolving a face later reads that list back from QFont, not the
 * table, so the installation has to run first or only faces installed under their own name are
 * found.
 */
#include "font_substitutions.h"

#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>
#include <utility>

namespace {

// Face name -> installed faces, best first.
const std::pair<QString, QStringList> kTable[] = {
    {QStringLiteral("ＭＳ 明朝"), {"IPAMincho", "IPAmjMincho", "IPAexMincho"}},
    {QStringLiteral("ＭＳ Ｐ明朝"), {"IPAPMincho", "IPAMincho", "IPAexMincho"}},
    {QStringLiteral("ＭＳ ゴシック"), {"IPAGothic", "IPAexGothic"}},
    {QStringLiteral("ＭＳ Ｐゴシック"), {"IPAPGothic", "IPAGothic", "IPAexGothic"}},
    {QStringLiteral("ＭＳ ＵＩ ゴシック"), {"IPAPGothic", "IPAGothic"}},
    {QStringLiteral("MS Mincho"), {"IPAMincho"}},
    {QStringLiteral("MS PMincho"), {"IPAPMincho"}},
    {QStringLiteral("MS Gothic"), {"IPAGothic"}},
    {QStringLiteral("MS PGothic"), {"IPAPGothic"}},
    {QStringLiteral("MS UI Gothic"), {"IPAPGothic"}},
    {QStringLiteral("メイリオ"), {"IPAPGothic"}},
    {QStringLiteral("Meiryo"), {"IPAPGothic"}},
};

}  // namespace

void InstallFontSubstitutions()
{
    for (const auto &[face, substitutes] : kTable)
        QFont::insertSubstitutions(face, substitutes);
}

QStringList SubstitutedFaceNames()
{
    QStringList names;
    // Keeps names whose first character is outside ASCII: "ＭＳ 明朝" starts with a full-width letter
    // and stays, "MS Mincho" is left out.
    for (const auto &[face, substitutes] : kTable)
        if (face.at(0).unicode() > 0x7f)
            names.append(face);
    return names;
}

QString FamilyWithoutMaker(QString family)
{
    // Anchored at the end, so only a trailing bracket goes, with the spaces before it; other names
    // pass unchanged.
    static const QRegularExpression maker(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return family.remove(maker);
}

QString InstalledFaceFor(const QString &face)
{
    if (face.isEmpty())
        return {};
    // Not QFontDatabase::hasFamily: that goes through fontconfig's aliases,
    // which answer for faces that are not installed at all.
    QStringList installed = QFontDatabase::families();
    for (QString &family : installed)
        family = FamilyWithoutMaker(family);
    // Ignores case but returns the installed spelling, so "ipamincho" yields "IPAMincho".
    const auto find = [&](const QString &name) {
        for (const QString &family : std::as_const(installed))
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
        return QString();
    };
    if (QString found = find(face); !found.isEmpty())
        return found;
    // Substitutes are tried in list order, so the first one installed wins.
    for (const QString &substitute : QFont::substitutes(face))
        if (QString found = find(substitute); !found.isEmpty())
            return found;
    return {};
}
