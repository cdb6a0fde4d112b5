// The one optional path on the command line and what it opens.
#pragma once

#include <QString>
#include <QStringList>

enum class CommandLineTarget { None, Overlay, FormImage };

// The path named by the program's arguments (the first is the program
// itself; options that start with "--" are not part of the path). A leading
// double quote means the path is the text between the first and last character.
QString CommandLinePath(const QStringList &arguments);
// By the last three characters, any case: "sht" is overlay data;
// "png", "jpg", "bmp" and "pdf" are form images.
CommandLineTarget CommandLineKind(const QString &path);
