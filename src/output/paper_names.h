// Paper codes: their display names, the sizes the paper-setup dialog
// offers, and their true sizes.
#pragma once

#include <QSizeF>
#include <QString>
#include <QVector>
#include <optional>

// Display name of a paper code; "その他のサイズ" for a code without one.
QString PaperName(int code);

// The codes the paper-setup dialog probes, in the order it lists them.
const QVector<int> &PaperCandidates();

// The paper's portrait size in points (width <= height for the upright
// sizes, as the code defines it); nothing for a code without a known size.
std::optional<QSizeF> PaperSizePt(int code);

// The paper code of a name the command line takes: a Japanese paper size
// by its standard (PWG) name, "jpn_hagaki_100x148mm", or as it is written
// in Japanese, "はがき"; nothing for another name.
std::optional<int> PaperCodeForName(const QString &name);
