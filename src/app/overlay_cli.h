// Conversions between the overlay data file and its JSON form, run from the
// command line without a window:
//   pelorin --to-json IN.sht OUT.json
//   pelorin --from-json IN.json OUT.sht
#pragma once

#include <QString>
#include <optional>

class QTextStream;

// The exit status when the arguments ask for a conversion (0 on success),
// nothing when they do not. Call before any QApplication exists.
std::optional<int> RunOverlayCli(int argc, char **argv);

// The conversions themselves; messages go to err. True on success.
bool OverlayToJson(const QString &inPath, const QString &outPath, QTextStream &err);
bool OverlayFromJson(const QString &inPath, const QString &outPath, QTextStream &err);
