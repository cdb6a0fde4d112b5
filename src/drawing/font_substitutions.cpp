#include "font_substitutions.h"

#include <QFont>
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
    for (const auto &[face, substitutes] : kTable)
        if (face.at(0).unicode() > 0x7f)
            names.append(face);
    return names;
}
