/*
 * Moves overlay data between a Document, the flat OverlayRecords and the file. A read peeks at the
 * first field to choose a reader: text goes to ReadTextOverlay, while binary data runs through
 * ParseBinary, whose callback turns pictures into images as they arrive, before text boxes, items
 * and buffer counts are put into the document. A save runs the other way: buildRecords makes the
 * records, checkCounts tests them, and SerializeBinary writes them inside WriteWholeFile, asking
 * back for picture rows. The readers add to the document, so it has to be empty beforehand. The
 * two reading paths, readDevice and ApplyRecords, apply the same conditions for restoring a
 * picture and must stay in step.
 */
#include "overlay_file.h"

#include "check_mark.h"
#include "codepage.h"
#include "overlay_text_reader.h"
#include "units.h"
#include "whole_file.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <optional>

namespace overlay {
namespace {

// The writer's test. It includes kind 14, which restoresPicture leaves out, because a save stores
// the check mark's picture even though a read ignores it.
bool usesPicture(int kind)
{
    return kind == 12 || kind == 14 || kind == 51 || kind == 54 || kind == 55 || kind == 101;
}

// Kind 14 (the check mark) is drawn from its built-in picture, so its
// stored record is not read back.
bool restoresPicture(int kind)
{
    return kind == 12 || kind == 51 || kind == 54 || kind == 55 || kind == 101;
}

// True is stored as -1, an Int16 with all bits set; reading tests for nonzero, so other nonzero
// values also count as true.
std::int16_t flag(bool b) { return b ? -1 : 0; }

// Whether the bits hold exactly RowPx x HeightPx pixels of 3 bytes, decided
// without multiplying sizes that a damaged file may set near the Int32 limit.
bool bitsMatchSizes(const PictureRecord &pic)
{
    // With widthPx above 0 and rowPx not below it, rowPx is positive too, so the remainder and
    // division below cannot divide by zero.
    if (pic.widthPx <= 0 || pic.heightPx <= 0 || pic.rowPx < pic.widthPx)
        return false;
    // For example, rowPx 4 and heightPx 2 need 24 bytes: 24 / 3 gives 8 pixels, 8 % 4 is 0 and 8 /
    // 4 equals the height. With 27 bytes the 9 pixels leave a remainder and the record is
    // rejected.
    const qsizetype size = pic.bits.size();
    if (size % 3 != 0)
        return false;
    const qsizetype pixels = size / 3;
    return pixels % pic.rowPx == 0 && pixels / pic.rowPx == pic.heightPx;
}

// A record whose sizes and bits disagree becomes a null image; the item that names it stays in the
// table.
QImage restore(const PictureRecord &pic)
{
    return bitsMatchSizes(pic) ? RestorePicture(pic) : QImage();
}

// Any parse status other than Complete counts as Damaged. The caller has already put whatever was
// parsed into its records.
ReadResult fromParse(ParseStatus s, bool older)
{
    ReadResult r;
    r.family = older ? Family::OlderBinary : Family::CurrentBinary;
    r.status = s == ParseStatus::Complete ? ReadStatus::Read : ReadStatus::Damaged;
    return r;
}

// The font name is mostly the same from box to box: converted once, it is
// shared by the boxes that follow.
template <typename From, typename To, typename Convert>
class RepeatMemo {
public:
    explicit RepeatMemo(Convert convert) : convert_(convert) {}
    // The reference points at the memo's own member, so it holds the right value just until the
    // next call with a different input; callers copy it at once.
    const To &operator()(const From &from)
    {
        // valid_ is needed because a first input equal to a default-constructed From would
        // otherwise look like a repeat and return an unconverted value.
        if (!valid_ || from != from_) {
            from_ = from;
            to_ = convert_(from);
            valid_ = true;
        }
        return to_;
    }

private:
    Convert convert_;
    From from_;
    To to_;
    bool valid_ = false;
};

// Appends to what doc already holds. Pictures are left to the caller, so that readDevice can hand
// over images it has restored during parsing.
void applyTextAndItems(const OverlayRecords &records, Document &doc)
{
    doc.textBoxes.reserve(doc.textBoxes.size() + records.textBoxes.size());
    auto decode = [](const QByteArray &b) { return cp932::decode(b); };
    RepeatMemo<QByteArray, QString, decltype(decode)> fontName(decode);
    for (const TextBoxRecord &t : records.textBoxes) {
        TextBox box;
        box.caption = cp932::decode(t.caption);
        box.fontName = fontName(t.fontName);
        box.fontSize = t.fontSize;
        box.bold = t.fontBold != 0;
        box.italic = t.fontItalic != 0;
        box.strikethru = t.fontStrikethru != 0;
        box.underline = t.fontUnderline != 0;
        box.foreColor = std::uint32_t(t.foreColor);
        box.leftTw = t.left;
        box.topTw = t.top;
        box.rotationAngle = units::DecodeRotationCode(t.rotationCode);
        doc.textBoxes.append(std::move(box));
    }

    const int m = records.itemCount();
    for (int row = 0; row < m; ++row) {
        // A negative row number ends the copying: rows already added stay and the remaining
        // records are dropped without a status.
        const int r = doc.items.append();
        if (r < 0)
            break;
        // The cells lie row after row in one flat array, so with ten columns the cell in row 2,
        // column 3 is at index 23.
        for (int c = 0; c < kItemColumns; ++c)
            doc.items.at(r, ItemColumn(c)) = records.itemCells[std::size_t(row) * kItemColumns + c];
    }
}

// Only the records actually present are counted: a buffer index past them
// would name a picture the file does not hold.
void setBufferCounts(const OverlayRecords &records, Document &doc)
{
    const int p = int(records.pictures.size());
    const int q = int(records.masks.size());
    doc.pictureCount = p;
    doc.maskCount = q;
    // The lists keep at least one entry even when the count is 0, so their size does not tell how
    // many pictures there are; pictureCount and maskCount do.
    doc.pictures.resize(std::max(1, p));
    doc.masks.resize(std::max(1, q));
}

// Which picture and mask buffers the items restore from the file.
struct RestoredSlots {
    std::vector<int> pictures;
    std::vector<int> masks;

    // Needs the complete item table. Slot numbers are taken from the cells unchecked, which does
    // no harm because they are merely compared with the indexes of real records and never used as
    // an index.
    explicit RestoredSlots(const OverlayRecords &records)
    {
        const int m = records.itemCount();
        for (int row = 0; row < m; ++row) {
            const std::int32_t *cells = records.itemCells.data() + std::size_t(row) * kItemColumns;
            if (!restoresPicture(cells[colKind]))
                continue;
            pictures.push_back(cells[colStyleOrSlot]);
            // Kind 51 is the one kind whose colColorOrKey cell names a mask buffer; for the other
            // kinds a number there must not be taken for a mask.
            if (cells[colKind] == 51)
                masks.push_back(cells[colColorOrKey]);
        }
        // Sorting is required by the binary search in uses, and duplicates arise when items share
        // a buffer: slots 4, 1, 4 become 1, 4.
        for (auto *v : {&pictures, &masks}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
    }
    bool uses(bool mask, int index) const
    {
        const std::vector<int> &v = mask ? masks : pictures;
        return std::binary_search(v.begin(), v.end(), index);
    }
};

// The parser buffers for itself.
bool openForReading(QFile &file, QString *error)
{
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return true;
    *error = file.errorString();
    return false;
}

// The family by the first field; a binary file is parsed from the device
// so that picture bits go straight into their records.
Family recognise(QIODevice &device)
{
    // Peeking leaves the read position at the start, so the reader chosen afterwards sees the file
    // from its first byte.
    const QByteArray first = FirstField(device.peek(256));
    if (IsTextKeyword(first))
        return Family::Text;
    if (first == "ZarFile")
        return Family::Zar;
    return Family::CurrentBinary;  // or the older version: the parser tells
}

// Shared by the file and the in-memory reader. The document is filled even when the result is
// Damaged, and is left alone when it is Refused.
ReadResult readDevice(QIODevice &device, Document &doc, const QString &path)
{
    ReadResult r;
    r.family = recognise(device);
    if (r.family == Family::Text) {
        r.status = ReadTextOverlay(device.readAll(), path, doc) ? ReadStatus::Read : ReadStatus::Damaged;
        return r;
    }
    if (r.family == Family::Zar) {
        r.status = ReadStatus::Refused;
        return r;
    }
    // Such a file still passes through the parser and the steps after it, but the result is then
    // overridden with Unknown and Damaged.
    const bool tooShort = device.size() < 2;
    // Pictures are restored as they are read; their bits are then dropped.
    // The items come before the pictures in the file, so the slots in use
    // are known by then.
    OverlayRecords records;
    // Stays empty until the first picture arrives, since building it earlier would look at an item
    // table that is not yet filled.
    std::optional<RestoredSlots> used;
    QVector<QImage> pictures, masks;
    const ParseStatus s = ParseBinary(device, &records, [&](bool mask, int index, const PictureRecord &pic) {
        if (!used)
            used.emplace(records);
        // The same conditions as in ApplyRecords: there are items, masks count only if there are
        // picture records, and an item names the slot. Other pictures are passed over without
        // building an image.
        if (records.itemCount() > 0 && (!mask || !records.pictures.isEmpty()) && used->uses(mask, index)) {
            QVector<QImage> &list = mask ? masks : pictures;
            // Skipped slots before this one become null images, so the list position remains the
            // buffer index: if slot 2 is the first one used, entries 0 and 1 are null.
            list.resize(index + 1);
            list[index] = restore(pic);
        }
        return true;
    });
    applyTextAndItems(records, doc);
    // Has to precede the two loops below, because it sizes the document's lists that they index.
    setBufferCounts(records, doc);
    for (int k = 0; k < pictures.size(); ++k)
        doc.pictures[k] = std::move(pictures[k]);
    for (int k = 0; k < masks.size(); ++k)
        doc.masks[k] = std::move(masks[k]);
    if (tooShort) {
        r.family = Family::Unknown;
        r.status = ReadStatus::Damaged;
        return r;
    }
    return fromParse(s, records.olderVersion);
}

// The picture buffers a save takes its bits from (shared copies in
// Format_RGB32), by record index.
struct PictureSources {
    QVector<QImage> pictures;
    QVector<QImage> masks;
};

// The record of one buffer: captured whole, or (with sources) its sizes
// only, the buffer kept to give its rows when they are written.
PictureRecord pictureRecord(const QImage &buffer, QVector<QImage> *sources, int index)
{
    // Without sources the caller wants the bits in the record itself. A null buffer has no rows to
    // give later, so it takes this way as well.
    if (!sources || buffer.isNull())
        return CapturePicture(buffer);
    PictureRecord rec;
    rec.widthPx = buffer.width();
    rec.heightPx = buffer.height();
    rec.rowPx = units::RowPx(rec.widthPx);
    // Slots come in item order, not ascending, so the list may grow but must not shrink: after
    // slot 4, slot 1 leaves the size at 5.
    sources->resize(std::max<qsizetype>(sources->size(), index + 1));
    (*sources)[index] = buffer.convertToFormat(QImage::Format_RGB32);
    return rec;
}

// On a status other than Saved, out is only partly filled and must not be written. Saved here
// means that the records are complete, not that a file exists.
WriteStatus buildRecords(const Document &doc, OverlayRecords *out, PictureSources *sources)
{
    *out = OverlayRecords{};
    if (doc.textBoxes.size() > kMaxSavedTextBoxes)
        return WriteStatus::TooManyTextBoxes;

    out->textBoxes.reserve(doc.textBoxes.size());
    auto encode = [](const QString &s) { return cp932::encode(s); };
    RepeatMemo<QString, QByteArray, decltype(encode)> fontName(encode);
    for (const TextBox &box : doc.textBoxes) {
        TextBoxRecord t;
        t.caption = cp932::encode(box.caption);
        t.fontName = fontName(box.fontName);
        // Values outside -32768 to 32767 abandon the whole save instead of being cut to 16 bits,
        // which would move or resize the box silently.
        if (!units::toInt16(box.fontSize, &t.fontSize) || !units::toInt16(box.leftTw, &t.left)
            || !units::toInt16(box.topTw, &t.top)
            || !units::toInt16(units::EncodeRotationCode(box.rotationAngle), &t.rotationCode))
            return WriteStatus::ValueOutOfRange;
        t.fontBold = flag(box.bold);
        t.fontItalic = flag(box.italic);
        t.fontStrikethru = flag(box.strikethru);
        t.fontUnderline = flag(box.underline);
        t.foreColor = std::int32_t(box.foreColor);
        out->textBoxes.append(std::move(t));
    }

    out->itemCells = doc.items.cells();

    // 32767 is the largest Int16. Items naming a slot beyond the clamped count get no picture
    // record.
    const int p = std::clamp(doc.pictureCount, 0, 32767);
    const int q = std::clamp(doc.maskCount, 0, 32767);
    // Set before the early return, so with no pictures the masks are still counted although no
    // mask records exist. RecordsToJson relies on maskCount for this case.
    out->maskCount = q;
    if (p == 0)
        return WriteStatus::Saved;
    out->pictures.resize(p);
    out->masks.resize(q);
    // Several items may share a buffer, and these flags make sure it is captured once. Slots that
    // stay false keep their zero records, so buffer indexes do not shift.
    std::vector<bool> pictureDone(std::size_t(p), false), maskDone(std::size_t(q), false);
    const ItemTable &items = doc.items;
    for (int row = 0; row < items.count(); ++row) {
        const int kind = items.Kind(row);
        if (!usesPicture(kind))
            continue;
        const int slot = items.StyleOrSlot(row);
        // The check mark is always the built-in picture: a layout read from
        // a file, whose check-mark buffers are not restored, saves it again.
        const bool builtIn = kind == 14;
        // The first item naming a slot decides its content. The check mark needs no buffer in the
        // document, hence the list size is tested for the other kinds alone.
        if (slot >= 0 && slot < p && (builtIn || slot < doc.pictures.size()) && !pictureDone[std::size_t(slot)]) {
            out->pictures[slot] = pictureRecord(builtIn ? CheckMarkPicture() : doc.pictures.at(slot),
                                                sources ? &sources->pictures : nullptr, slot);
            pictureDone[std::size_t(slot)] = true;
        }
        if (kind != 51)
            continue;
        const int mask = items.ColorOrKey(row);
        if (mask >= 0 && mask < q && mask < doc.masks.size() && !maskDone[std::size_t(mask)]) {
            out->masks[mask] = pictureRecord(doc.masks.at(mask), sources ? &sources->masks : nullptr, mask);
            maskDone[std::size_t(mask)] = true;
        }
    }
    return WriteStatus::Saved;
}

// Repeats the text-box limit of buildRecords because WriteRecordsFile accepts records that never
// went through it.
WriteResult checkCounts(const OverlayRecords &records)
{
    WriteResult r;
    if (records.textBoxes.size() > kMaxSavedTextBoxes)
        r.status = WriteStatus::TooManyTextBoxes;
    else if (!CountsFit(records))
        r.status = WriteStatus::ValueOutOfRange;
    return r;
}

// The counts are checked before the file is touched, so a refused save leaves an existing file as
// it was. The source is given when the records hold picture sizes without their bits.
WriteResult writeFile(const QString &path, const OverlayRecords &records, const PictureSource &source = {})
{
    WriteResult r = checkCounts(records);
    if (!r.ok())
        return r;
    if (!WriteWholeFile(path, [&](QIODevice &file) { return SerializeBinary(records, file, source); }, &r.error))
        r.status = WriteStatus::CannotWrite;
    return r;
}

}  // namespace

// With no sources, pictureRecord captures the bits into the records, so they can be used after doc
// has changed or gone.
WriteStatus BuildRecords(const Document &doc, OverlayRecords *out)
{
    return buildRecords(doc, out, nullptr);
}

void ApplyRecords(const OverlayRecords &records, Document &doc)
{
    applyTextAndItems(records, doc);
    setBufferCounts(records, doc);
    // The text boxes, items and counts are already in place here; without items or picture records
    // there is nothing to restore, not even masks.
    if (records.itemCount() == 0 || records.pictures.isEmpty())
        return;
    const RestoredSlots used(records);
    for (int k = 0; k < records.pictures.size(); ++k)
        if (used.uses(false, k))
            doc.pictures[k] = restore(records.pictures.at(k));
    for (int k = 0; k < records.masks.size(); ++k)
        if (used.uses(true, k))
            doc.masks[k] = restore(records.masks.at(k));
}

ReadResult ReadOverlayBytes(const QByteArray &bytes, Document &doc, const QString &path)
{
    QBuffer buffer;
    // QBuffer takes new data only while it is closed, so this must come before open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDevice(buffer, doc, path);
}

ReadResult ReadOverlayFile(const QString &path, Document &doc)
{
    QFile file(path);
    ReadResult r;
    // The default result already says CannotOpen and Unknown, and the document has not been
    // touched.
    if (!openForReading(file, &r.error))
        return r;
    return readDevice(file, doc, path);
}

// Read does not imply that there are records: a text file also returns it with records empty, so
// callers have to look at the family too.
ReadResult ReadRecordsFile(const QString &path, OverlayRecords *records)
{
    *records = OverlayRecords{};
    QFile file(path);
    ReadResult r;
    if (!openForReading(file, &r.error))
        return r;
    r.family = recognise(file);
    if (r.family == Family::Text) {
        r.status = ReadStatus::Read;
        return r;
    }
    if (r.family == Family::Zar) {
        r.status = ReadStatus::Refused;
        return r;
    }
    if (file.size() < 2) {
        r.family = Family::Unknown;
        r.status = ReadStatus::Damaged;
        return r;
    }
    return fromParse(ParseBinary(file, records), records->olderVersion);
}

WriteResult WriteRecordsFile(const QString &path, const OverlayRecords &records)
{
    return writeFile(path, records);
}

WriteResult WriteOverlayFile(const QString &path, const Document &doc)
{
    // The pictures go from their buffers to the file row by row.
    OverlayRecords records;
    PictureSources sources;
    const WriteStatus s = buildRecords(doc, &records, &sources);
    if (s != WriteStatus::Saved) {
        WriteResult r;
        r.status = s;
        return r;
    }
    // The records carry sizes but no bits, and this callback fills in rows while the file is
    // written. It refers to records and sources by reference, so both must live until writeFile
    // returns. The stored rowPx is passed on so that the rows match the sizes in the record.
    return writeFile(path, records, [&](bool mask, int index, int firstRow, int rowCount, char *out) {
        const PictureRecord &rec = mask ? records.masks.at(index) : records.pictures.at(index);
        const QImage &buffer = mask ? sources.masks.at(index) : sources.pictures.at(index);
        CapturePictureRows(buffer, rec.rowPx, firstRow, rowCount, out);
    });
}

}  // namespace overlay
