// The form's work copy corrected in place: levels first, then the tilt, as
// the correction dialog's preview shows them.
#pragma once

#include <QString>

namespace imaging {

enum class CorrectionResult {
    Done,
    Unreadable,   // the work copy could not be read (or memory ran out)
    WriteFailed,  // the new file could not be written; the old one is intact
};

// Rewrites the picture at `path` (any picture this program reads) as a BMP
// with the same size and resolution: a plain 24-bit or 8-bit palette BMP
// keeps its depth under levels alone, anything else becomes 24-bit. The
// file is replaced only by a complete new one.
CorrectionResult CorrectWorkCopy(const QString &path, int contrast, int brightness, int tiltHundredths);

}  // namespace imaging
