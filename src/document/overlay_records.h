// The binary overlay file (.sht) as records, exactly as stored: little-endian,
// text in code page 932 bytes. Converting to and from a Document is the
// business of overlay_file.h; this layer only moves bytes.
#pragma once

#include "document.h"

#include <QByteArray>
#include <QIODevice>
#include <QVector>
#include <cstdint>
#include <functional>
#include <vector>

namespace overlay {

// The text-box count is stored as n + 10000 in an Int16.
inline constexpr int kCountOffset = 10000;
inline constexpr int kMaxSavedTextBoxes = 32767 - kCountOffset;  // 22767
inline constexpr int kOlderItemColumns = 8;

struct TextBoxRecord {
    QByteArray caption;   // CP932, lines separated by CR LF
    QByteArray fontName;  // CP932
    std::int16_t fontSize = 0;
    std::int16_t fontBold = 0;  // -1 true, 0 false
    std::int16_t fontItalic = 0;
    std::int16_t fontStrikethru = 0;
    std::int16_t fontUnderline = 0;
    std::int32_t foreColor = 0;
    std::int16_t left = 0;  // twips
    std::int16_t top = 0;
    std::int16_t rotationCode = 1000;  // angle + 1000; 0..3 older codes
};

struct OverlayRecords {
    bool olderVersion = false;  // count below 10000, 8 Int16 columns, no masks
    QVector<TextBoxRecord> textBoxes;
    std::vector<std::int32_t> itemCells;  // rows of 10 Int32, row after row
    QVector<PictureRecord> pictures;      // record k is picture buffer k
    QVector<PictureRecord> masks;         // record k is mask buffer k
    // The stored mask count. Without picture records no mask record is
    // written, so the count may promise records the file does not hold.
    int maskCount = 0;

    int itemCount() const { return int(itemCells.size() / kItemColumns); }
};

enum class ParseStatus {
    Complete,
    Truncated,  // a count or size promised more than the file holds
    Malformed,  // a field that no writer produces (e.g. a dimension count of 2)
};

// Reads as much as the bytes allow and keeps every complete record before
// the first failure. Allocates only for bytes that are actually present.
ParseStatus ParseBinary(const QByteArray &bytes, OverlayRecords *out);
// Sees each picture (mask false) or mask (mask true) record as soon as it has
// been read whole. Returning true keeps the record without its bits, so a
// reader that restores pictures as they come never holds all the bits at once.
using PictureSink = std::function<bool(bool mask, int index, const PictureRecord &record)>;

// The same from a file or buffer, from its current position to its end.
ParseStatus ParseBinary(QIODevice &device, OverlayRecords *out, const PictureSink &sink = {});

// The current version only; the caller checks the counts (see CheckCounts).
QByteArray SerializeBinary(const OverlayRecords &records);
// Supplies the bits of a record whose sizes are set but whose bits are
// empty: rowCount rows from firstRow on, rowPx * 3 bytes each, into out.
// So a picture goes from its buffer to the file without a copy of it whole.
using PictureSource = std::function<void(bool mask, int index, int firstRow, int rowCount, char *out)>;
// Streams the same bytes to device; false when a write failed. With a
// source, records with sizes and no bits take their bits from it.
bool SerializeBinary(const OverlayRecords &records, QIODevice &device, const PictureSource &source = {});

// Whether every count fits its Int16 field (the text-box count with its offset).
bool CountsFit(const OverlayRecords &records);

}  // namespace overlay
