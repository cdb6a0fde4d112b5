// What the program does from the command line without a window:
//   pelorin --help                      usage on standard output
//   pelorin --version                   the version on standard output
//   pelorin --to-json IN.sht OUT.json   overlay data file to JSON ("-" for standard output)
//   pelorin --from-json IN.json OUT.sht JSON back to the overlay data file
// Any other argument that starts with "--" is refused.
#pragma once

#include <QString>
#include <optional>

class QTextStream;

// The exit status when the arguments are handled here (0 on success, 1 when
// a conversion fails, 2 for wrong arguments), nothing when the program should
// go on to open its window. Call before any QApplication exists: nothing here
// needs a display.
std::optional<int> RunOverlayCli(int argc, char **argv);

// The conversions themselves; messages go to err. True on success. An
// outPath of "-" sends the JSON to standard output.
bool OverlayToJson(const QString &inPath, const QString &outPath, QTextStream &err);
bool OverlayFromJson(const QString &inPath, const QString &outPath, QTextStream &err);
