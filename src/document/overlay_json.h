// An open JSON form of the overlay data file, for scripts and version
// control. It holds the file's records one to one, so a file this program
// writes comes back byte for byte through JSON. The shape is described in
// docs/overlay-json.md.
#pragma once

#include "overlay_records.h"

#include <QByteArray>
#include <QString>

namespace overlay {

QByteArray RecordsToJson(const OverlayRecords &records);
// False with a message naming the offending member when the text is not
// this shape or a number does not fit its field.
bool RecordsFromJson(const QByteArray &json, OverlayRecords *records, QString *error);

}  // namespace overlay
