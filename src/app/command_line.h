// The files named on the command line and what each opens.
#pragma once

#include <QString>
#include <QStringList>

enum class CommandLineTarget { None, Overlay, FormImage };

// The path named by the program's arguments (the first is the program
// itself; options that start with "--" are not part of the path). A leading
// double quote means the path is the text between the first and last character.
QString CommandLinePath(const QStringList &arguments);
// By the ending, any case: "sht" is overlay data; "png", "jpg" (also
// "jpeg" and "jpe"), "bmp" and "pdf" are form images.
CommandLineTarget CommandLineKind(const QString &path);

// What to open, in order. The whole argument string is one path when it
// names a file (so a name with blanks works unquoted), or when any single
// argument is not a file; otherwise each argument is opened, the form
// images before the overlay data.
QStringList CommandLinePaths(const QStringList &arguments);
