// Writing a file whole or not at all: the bytes go to a temporary file in
// the same folder, reach the disk, and only then take the file's name, so a
// crash at any moment leaves the old file or the new one, never a mix.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

// write fills the device and returns false when it failed. Returns false
// (error holds the system's text) when the file could not be created,
// written or put in place; the old file is then as it was.
bool WriteWholeFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error);
