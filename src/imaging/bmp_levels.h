// Levels applied straight to the bytes of a plain BMP file. The same table
// maps red, green and blue alike, so the file's own bytes can be mapped as
// they lie: a 24-bit file's pixel bytes (not the rows' padding), or an
// 8-bit file's palette alone. No decoding, no reordering of channels.
#pragma once

#include "pixel_levels.h"

#include <QString>

namespace imaging {

enum class BmpLevelsResult {
    Done,
    NotPlain,     // compressed, another depth or header, or cut short: untouched
    WriteFailed,  // the new file could not be written; the old one is intact
};

// Rewrites `path` with every colour byte through `table`; the header, the
// resolution, the row order and a palette entry's fourth byte stay as they
// are. The file is replaced only by a complete new one.
BmpLevelsResult ApplyLevelsToPlainBmp(const QString &path, const LevelTable &table);

}  // namespace imaging
