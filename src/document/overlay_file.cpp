#include "overlay_file.h"

#include "codepage.h"
#include "overlay_text_reader.h"
#include "units.h"

#include <QFile>
#include <QSaveFile>

namespace overlay {
namespace {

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

std::int16_t flag(bool b) { return b ? -1 : 0; }

ReadResult fromParse(ParseStatus s, bool older)
{
    ReadResult r;
    r.family = older ? Family::OlderBinary : Family::CurrentBinary;
    r.status = s == ParseStatus::Complete ? ReadStatus::Read : ReadStatus::Damaged;
    return r;
}

bool readAll(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

WriteStatus BuildRecords(const Document &doc, OverlayRecords *out)
{
    *out = OverlayRecords{};
    if (doc.textBoxes.size() > kMaxSavedTextBoxes)
        return WriteStatus::TooManyTextBoxes;

    out->textBoxes.reserve(doc.textBoxes.size());
    for (const TextBox &box : doc.textBoxes) {
        TextBoxRecord t;
        t.caption = cp932::encode(box.caption);
        t.fontName = cp932::encode(box.fontName);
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

    const int p = std::clamp(doc.pictureCount, 0, 32767);
    const int q = std::clamp(doc.maskCount, 0, 32767);
    out->maskCount = q;
    if (p == 0)
        return WriteStatus::Saved;
    out->pictures.resize(p);
    out->masks.resize(q);
    std::vector<bool> pictureDone(std::size_t(p), false), maskDone(std::size_t(q), false);
    const ItemTable &items = doc.items;
    for (int row = 0; row < items.count(); ++row) {
        const int kind = items.Kind(row);
        if (!usesPicture(kind))
            continue;
        const int slot = items.StyleOrSlot(row);
        if (slot >= 0 && slot < p && slot < doc.pictures.size() && !pictureDone[std::size_t(slot)]) {
            out->pictures[slot] = CapturePicture(doc.pictures.at(slot));
            pictureDone[std::size_t(slot)] = true;
        }
        if (kind != 51)
            continue;
        const int mask = items.ColorOrKey(row);
        if (mask >= 0 && mask < q && mask < doc.masks.size() && !maskDone[std::size_t(mask)]) {
            out->masks[mask] = CapturePicture(doc.masks.at(mask));
            maskDone[std::size_t(mask)] = true;
        }
    }
    return WriteStatus::Saved;
}

void ApplyRecords(const OverlayRecords &records, Document &doc)
{
    doc.textBoxes.reserve(doc.textBoxes.size() + records.textBoxes.size());
    for (const TextBoxRecord &t : records.textBoxes) {
        TextBox box;
        box.caption = cp932::decode(t.caption);
        box.fontName = cp932::decode(t.fontName);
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
        const int r = doc.items.append();
        if (r < 0)
            break;
        for (int c = 0; c < kItemColumns; ++c)
            doc.items.at(r, ItemColumn(c)) = records.itemCells[std::size_t(row) * kItemColumns + c];
    }

    // Only the records actually present are counted: a buffer index past
    // them would name a picture the file does not hold.
    const int p = int(records.pictures.size());
    const int q = int(records.masks.size());
    doc.pictureCount = p;
    doc.maskCount = q;
    doc.pictures.resize(std::max(1, p));
    doc.masks.resize(std::max(1, q));
    if (m == 0 || p == 0)
        return;
    for (int row = 0; row < doc.items.count(); ++row) {
        const int kind = doc.items.Kind(row);
        if (!restoresPicture(kind))
            continue;
        const int slot = doc.items.StyleOrSlot(row);
        if (slot >= 0 && slot < p)
            doc.pictures[slot] = RestorePicture(records.pictures.at(slot));
        const int mask = doc.items.ColorOrKey(row);
        if (kind == 51 && mask >= 0 && mask < q)
            doc.masks[mask] = RestorePicture(records.masks.at(mask));
    }
}

ReadResult ReadOverlayBytes(const QByteArray &bytes, Document &doc, const QString &path)
{
    const QByteArray first = FirstField(bytes);
    if (IsTextKeyword(first)) {
        ReadResult r;
        r.family = Family::Text;
        r.status = ReadTextOverlay(bytes, path, doc) ? ReadStatus::Read : ReadStatus::Damaged;
        return r;
    }
    if (first == "ZarFile") {
        ReadResult r;
        r.family = Family::Zar;
        r.status = ReadStatus::Refused;
        return r;
    }
    OverlayRecords records;
    const ParseStatus s = ParseBinary(bytes, &records);
    ApplyRecords(records, doc);
    if (bytes.size() < 2) {
        ReadResult r;
        r.status = ReadStatus::Damaged;
        return r;
    }
    return fromParse(s, records.olderVersion);
}

ReadResult ReadOverlayFile(const QString &path, Document &doc)
{
    QByteArray bytes;
    ReadResult r;
    if (!readAll(path, &bytes, &r.error))
        return r;
    return ReadOverlayBytes(bytes, doc, path);
}

ReadResult ReadRecordsFile(const QString &path, OverlayRecords *records)
{
    *records = OverlayRecords{};
    QByteArray bytes;
    ReadResult r;
    if (!readAll(path, &bytes, &r.error))
        return r;
    const QByteArray first = FirstField(bytes);
    if (IsTextKeyword(first) || first == "ZarFile") {
        r.family = first == "ZarFile" ? Family::Zar : Family::Text;
        r.status = first == "ZarFile" ? ReadStatus::Refused : ReadStatus::Read;
        return r;
    }
    const ParseStatus s = ParseBinary(bytes, records);
    if (bytes.size() < 2) {
        r.status = ReadStatus::Damaged;
        return r;
    }
    return fromParse(s, records->olderVersion);
}

WriteResult WriteRecordsFile(const QString &path, const OverlayRecords &records)
{
    WriteResult r;
    if (records.textBoxes.size() > kMaxSavedTextBoxes) {
        r.status = WriteStatus::TooManyTextBoxes;
        return r;
    }
    if (!CountsFit(records)) {
        r.status = WriteStatus::ValueOutOfRange;
        return r;
    }
    const QByteArray bytes = SerializeBinary(records);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        r.status = WriteStatus::CannotWrite;
        r.error = file.errorString();
    }
    return r;
}

WriteResult WriteOverlayFile(const QString &path, const Document &doc)
{
    OverlayRecords records;
    const WriteStatus s = BuildRecords(doc, &records);
    if (s != WriteStatus::Saved) {
        WriteResult r;
        r.status = s;
        return r;
    }
    return WriteRecordsFile(path, records);
}

}  // namespace overlay
