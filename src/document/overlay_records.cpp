#include "overlay_records.h"

#include <cstring>

namespace overlay {
namespace {

class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : p_(reinterpret_cast<const unsigned char *>(bytes.constData())), left_(bytes.size()) {}

    qsizetype left() const { return left_; }

    bool i16(std::int16_t *v)
    {
        if (left_ < 2)
            return false;
        *v = std::int16_t(std::uint16_t(p_[0] | (p_[1] << 8)));
        advance(2);
        return true;
    }
    bool i32(std::int32_t *v)
    {
        if (left_ < 4)
            return false;
        *v = std::int32_t(std::uint32_t(p_[0]) | (std::uint32_t(p_[1]) << 8) | (std::uint32_t(p_[2]) << 16)
                          | (std::uint32_t(p_[3]) << 24));
        advance(4);
        return true;
    }
    bool bytes(qsizetype n, QByteArray *out)
    {
        if (n < 0 || n > left_)
            return false;
        *out = QByteArray(reinterpret_cast<const char *>(p_), n);
        advance(n);
        return true;
    }

private:
    void advance(qsizetype n)
    {
        p_ += n;
        left_ -= n;
    }
    const unsigned char *p_;
    qsizetype left_;
};

// Counted block: Int16 dimension count (0: nothing follows; 1: Int32 length,
// Int32 lower bound, the bytes).
ParseStatus block(Reader &r, QByteArray *out)
{
    std::int16_t dims = 0;
    if (!r.i16(&dims))
        return ParseStatus::Truncated;
    out->clear();
    if (dims == 0)
        return ParseStatus::Complete;
    if (dims != 1)
        return ParseStatus::Malformed;
    std::int32_t length = 0, lowerBound = 0;
    if (!r.i32(&length) || !r.i32(&lowerBound))
        return ParseStatus::Truncated;
    if (length < 0)
        return ParseStatus::Malformed;
    return r.bytes(length, out) ? ParseStatus::Complete : ParseStatus::Truncated;
}

ParseStatus textBox(Reader &r, TextBoxRecord *t)
{
    ParseStatus s = block(r, &t->caption);
    if (s == ParseStatus::Complete)
        s = block(r, &t->fontName);
    if (s != ParseStatus::Complete)
        return s;
    if (r.i16(&t->fontSize) && r.i16(&t->fontBold) && r.i16(&t->fontItalic) && r.i16(&t->fontStrikethru)
        && r.i16(&t->fontUnderline) && r.i32(&t->foreColor) && r.i16(&t->left) && r.i16(&t->top)
        && r.i16(&t->rotationCode))
        return ParseStatus::Complete;
    return ParseStatus::Truncated;
}

ParseStatus picture(Reader &r, PictureRecord *pic)
{
    if (!r.i32(&pic->widthPx) || !r.i32(&pic->rowPx) || !r.i32(&pic->heightPx))
        return ParseStatus::Truncated;
    return block(r, &pic->bits);
}

// Reads up to count records; stops at the first that cannot be read whole.
template <typename Record, typename ReadOne>
ParseStatus records(Reader &r, int count, QVector<Record> *out, ReadOne readOne)
{
    for (int i = 0; i < count; ++i) {
        Record rec;
        const ParseStatus s = readOne(r, &rec);
        if (s != ParseStatus::Complete)
            return s;
        out->append(std::move(rec));
    }
    return ParseStatus::Complete;
}

class Writer {
public:
    explicit Writer(qsizetype reserve) { out_.reserve(reserve); }
    void i16(std::int16_t v)
    {
        const auto u = std::uint16_t(v);
        const char b[2] = {char(u & 0xFF), char(u >> 8)};
        out_.append(b, 2);
    }
    void i32(std::int32_t v)
    {
        const auto u = std::uint32_t(v);
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        out_.append(b, 4);
    }
    void block(const QByteArray &bytes)
    {
        i16(1);
        i32(std::int32_t(bytes.size()));
        i32(0);
        out_.append(bytes);
    }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

void writePicture(Writer &w, const PictureRecord &pic)
{
    w.i32(pic.widthPx);
    w.i32(pic.rowPx);
    w.i32(pic.heightPx);
    if (pic.isZero() && pic.bits.isEmpty())
        w.i16(0);  // a buffer that never held a picture
    else
        w.block(pic.bits);
}

}  // namespace

ParseStatus ParseBinary(const QByteArray &bytes, OverlayRecords *out)
{
    *out = OverlayRecords{};
    Reader r(bytes);

    std::int16_t first = 0;
    if (!r.i16(&first))
        return ParseStatus::Truncated;
    out->olderVersion = first < kCountOffset;
    const int n = out->olderVersion ? first : first - kCountOffset;
    ParseStatus s = records(r, n, &out->textBoxes, textBox);
    if (s != ParseStatus::Complete)
        return s;

    std::int16_t m = 0;
    if (!r.i16(&m))
        return ParseStatus::Truncated;
    if (m > 0) {
        const int columns = out->olderVersion ? kOlderItemColumns : int(kItemColumns);
        const qsizetype rowBytes = qsizetype(columns) * (out->olderVersion ? 2 : 4);
        // Whole rows only: a row cut off by the end of the file is dropped.
        const int rows = int(std::min<qsizetype>(m, r.left() / rowBytes));
        out->itemCells.assign(std::size_t(rows) * kItemColumns, 0);
        for (int row = 0; row < rows; ++row) {
            std::int32_t *cells = out->itemCells.data() + std::size_t(row) * kItemColumns;
            for (int c = 0; c < columns; ++c) {
                if (out->olderVersion) {
                    std::int16_t v = 0;
                    r.i16(&v);
                    cells[c] = v;  // widened with its sign
                } else {
                    r.i32(&cells[c]);
                }
            }
        }
        if (rows < m)
            return ParseStatus::Truncated;
    }

    std::int16_t p = 0;
    if (!r.i16(&p))
        return ParseStatus::Truncated;
    s = records(r, p, &out->pictures, picture);
    if (s != ParseStatus::Complete || out->olderVersion)
        return s;

    std::int16_t q = 0;
    if (!r.i16(&q))
        return ParseStatus::Truncated;
    out->maskCount = std::max<int>(0, q);
    // Without picture records the writer stores the mask count alone.
    if (out->pictures.isEmpty() && r.left() == 0)
        return ParseStatus::Complete;
    return records(r, q, &out->masks, picture);
}

bool CountsFit(const OverlayRecords &records)
{
    return records.textBoxes.size() <= kMaxSavedTextBoxes && records.itemCount() <= 32767
           && records.pictures.size() <= 32767 && records.maskCount >= 0 && records.maskCount <= 32767
           && records.masks.size() <= records.maskCount;
}

QByteArray SerializeBinary(const OverlayRecords &rec)
{
    qsizetype size = 8 + qsizetype(rec.itemCells.size()) * 4;
    for (const TextBoxRecord &t : rec.textBoxes)
        size += 40 + t.caption.size() + t.fontName.size();
    for (const PictureRecord &pic : rec.pictures)
        size += 22 + pic.bits.size();
    for (const PictureRecord &pic : rec.masks)
        size += 22 + pic.bits.size();

    Writer w(size);
    w.i16(std::int16_t(rec.textBoxes.size() + kCountOffset));
    for (const TextBoxRecord &t : rec.textBoxes) {
        w.block(t.caption);
        w.block(t.fontName);
        w.i16(t.fontSize);
        w.i16(t.fontBold);
        w.i16(t.fontItalic);
        w.i16(t.fontStrikethru);
        w.i16(t.fontUnderline);
        w.i32(t.foreColor);
        w.i16(t.left);
        w.i16(t.top);
        w.i16(t.rotationCode);
    }
    w.i16(std::int16_t(rec.itemCount()));
    for (std::int32_t v : rec.itemCells)
        w.i32(v);
    w.i16(std::int16_t(rec.pictures.size()));
    for (const PictureRecord &pic : rec.pictures)
        writePicture(w, pic);
    w.i16(std::int16_t(rec.maskCount));
    // Mask records go with picture records only.
    if (!rec.pictures.isEmpty()) {
        for (int k = 0; k < rec.maskCount; ++k)
            writePicture(w, k < rec.masks.size() ? rec.masks.at(k) : PictureRecord{});
    }
    return w.take();
}

}  // namespace overlay
