// Overlay files of the earliest versions: comma-separated text beginning with
// the keyword "PeloFile", "PeloFile2" or "PeloFile3". Pictures of kind-12
// items lie in side files beside the overlay file.
#pragma once

#include "document.h"

#include <QByteArray>
#include <QString>

namespace overlay {

// The first field of the file (up to the first comma or line end), without
// its quotes; used to tell the families apart.
QByteArray FirstField(const QByteArray &bytes);
bool IsTextKeyword(const QByteArray &field);

// Side file of picture buffer slot: the overlay path minus its last four
// characters, "_", the slot, ".bmp" ("a.sht", 3 -> "a_3.bmp").
QString SideFilePath(const QString &overlayPath, int slot);

// Reads a text overlay file into doc (emptied by the caller). Fields that
// cannot be read are skipped; returns false when any step was skipped.
bool ReadTextOverlay(const QByteArray &bytes, const QString &overlayPath, Document &doc);

}  // namespace overlay
