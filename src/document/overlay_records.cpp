/*
 * Moves overlay records between memory and a little-endian byte stream. Reading and writing follow
 * the same sequence: text boxes, item rows, pictures, then the mask count and masks, so a field
 * changed on one side has to change on the other. Reader and Writer each buffer the device;
 * block(), textBox() and picture() build on Reader, and their ParseStatus travels up to
 * ParseBinary, which stops at the first failure and leaves what it has gathered. Writer instead
 * remembers a failure and reports it at finish(). Sinks and sources let picture bits pass through
 * without being held in the records.
 */
#include "overlay_records.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace overlay {
namespace {

// Reads little-endian fields from a device whose size is known (a file or
// a buffer); nothing is allocated beyond the bytes the device still holds.
// Small fields come from a buffer of its own, so the thousands of fields of
// the text boxes cost no device call each; long runs go straight to the
// caller's memory.
class Reader {
public:
    // The remaining size is measured once here, so nothing else may read or move the device while
    // the Reader is in use.
    explicit Reader(QIODevice &device)
        : device_(device), deviceLeft_(std::max<qint64>(0, device.size() - device.pos()))
    {
    }

    qint64 left() const { return deviceLeft_ + (end_ - next_); }

    bool i16(std::int16_t *v)
    {
        // Shifts make the result independent of the host's byte order: hex 10 27 gives 10000 and
        // FF FF gives -1.
        unsigned char b[2];
        if (!take(b, 2))
            return false;
        *v = std::int16_t(std::uint16_t(b[0] | (b[1] << 8)));
        return true;
    }
    bool i32(std::int32_t *v)
    {
        unsigned char b[4];
        if (!take(b, 4))
            return false;
        *v = std::int32_t(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16)
                          | (std::uint32_t(b[3]) << 24));
        return true;
    }
    // Keeps out's memory when it is large enough and not shared.
    bool bytes(qint64 n, QByteArray *out)
    {
        if (n < 0 || n > left())
            return false;
        out->resize(qsizetype(n));
        return take(out->data(), n);
    }
    bool raw(void *dst, qint64 n) { return n >= 0 && n <= left() && take(dst, n); }

private:
    static constexpr qint64 kBufferBytes = 64 * 1024;

    bool take(void *dst, qint64 n)
    {
        // An empty request succeeds without touching the pointers, which are null before the first
        // refill.
        if (n <= 0)
            return n == 0;
        auto *out = static_cast<char *>(dst);
        if (n <= end_ - next_) {
            std::memcpy(out, next_, std::size_t(n));
            next_ += n;
            return true;
        }
        // The buffered tail must go out first to keep the byte order: with 10 bytes buffered and
        // 100 wanted, 10 are copied here and 90 remain for the steps below. A later failure does
        // not give them back, so parsing cannot resume after false.
        if (const qint64 buffered = end_ - next_; buffered > 0) {
            std::memcpy(out, next_, std::size_t(buffered));
            next_ = end_;
            out += buffered;
            n -= buffered;
        }
        if (n >= kBufferBytes)
            return fromDevice(out, n) == n;
        if (!refill())
            return false;
        if (n > end_ - next_)
            return false;
        std::memcpy(out, next_, std::size_t(n));
        next_ += n;
        return true;
    }
    qint64 fromDevice(char *dst, qint64 n)
    {
        const qint64 got = device_.read(dst, n);
        if (got > 0)
            deviceLeft_ = std::max<qint64>(0, deviceLeft_ - got);
        return got;
    }
    bool refill()
    {
        buffer_.resize(std::size_t(kBufferBytes));
        const qint64 got = fromDevice(buffer_.data(), std::min(kBufferBytes, deviceLeft_));
        next_ = buffer_.data();
        end_ = next_ + std::max<qint64>(0, got);
        return got > 0;
    }

    QIODevice &device_;
    qint64 deviceLeft_;
    std::vector<char> buffer_;
    const char *next_ = nullptr;
    const char *end_ = nullptr;
};

// Counted block: Int16 dimension count (0: nothing follows; 1: Int32 length,
// Int32 lower bound, the bytes).
ParseStatus block(Reader &r, QByteArray *out)
{
    std::int16_t dims = 0;
    if (!r.i16(&dims))
        return ParseStatus::Truncated;
    if (dims == 0) {
        out->clear();
        return ParseStatus::Complete;
    }
    if (dims != 1)
        return ParseStatus::Malformed;
    // The lower bound is read only to step over it; Writer stores 0 there.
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
    // A negative count reads nothing and counts as complete. Memory grows with the records really
    // read, not with the count.
    for (int i = 0; i < count; ++i) {
        Record rec;
        const ParseStatus s = readOne(r, &rec);
        if (s != ParseStatus::Complete)
            return s;
        out->append(std::move(rec));
    }
    return ParseStatus::Complete;
}

ParseStatus pictureRecords(Reader &r, int count, bool mask, QVector<PictureRecord> *out, const PictureSink &sink)
{
    // The bits a sink has let go of are read into again: one buffer serves
    // every picture instead of fresh memory for each.
    QByteArray reused;
    for (int i = 0; i < count; ++i) {
        PictureRecord pic;
        // If the sink kept a shared copy of the bits, the resize in bytes() detaches from it, so
        // that copy stays intact.
        pic.bits = std::move(reused);
        const ParseStatus s = picture(r, &pic);
        if (s != ParseStatus::Complete)
            return s;
        // The record stays in the list with its sizes, so later indexes still match; only its bits
        // are taken back.
        if (sink && sink(mask, int(out->size()), pic))
            reused = std::exchange(pic.bits, QByteArray());
        out->append(std::move(pic));
    }
    return ParseStatus::Complete;
}

// Writes little-endian fields to a device through a buffer of its own, so
// the device sees a few large writes; remembers whether every write succeeded.
class Writer {
public:
    explicit Writer(QIODevice &device) : device_(device), buffer_(kBufferBytes) {}

    void i16(std::int16_t v)
    {
        const auto u = std::uint16_t(v);
        const char b[2] = {char(u & 0xFF), char(u >> 8)};
        put(b, 2);
    }
    void i32(std::int32_t v)
    {
        const auto u = std::uint32_t(v);
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        put(b, 4);
    }
    void blockHeader(qint64 size)
    {
        if (size > std::numeric_limits<std::int32_t>::max())
            ok_ = false;  // the length field cannot say it
        i16(1);
        i32(std::int32_t(size));
        i32(0);
    }
    void block(const QByteArray &bytes)
    {
        blockHeader(bytes.size());
        put(bytes.constData(), bytes.size());
    }
    // Room for n bytes in the buffer, to be filled by the caller and then
    // counted with commit(n).
    char *room(qint64 n)
    {
        // Flushing first means nothing needs keeping when the buffer grows. The pointer returned
        // holds only until the next put() or room(), which may flush or resize.
        if (qint64(buffer_.size()) - used_ < n)
            flush();
        if (qint64(buffer_.size()) < n)
            buffer_.resize(std::size_t(n));
        return buffer_.data() + used_;
    }
    void commit(qint64 n) { used_ += n; }
    qint64 roomLeft() const { return qint64(buffer_.size()) - used_; }

    bool finish()
    {
        // The last bytes leave the buffer only here, so a Writer that is dropped without finish()
        // loses them.
        flush();
        return ok_;
    }

private:
    static constexpr qint64 kBufferBytes = 256 * 1024;

    void put(const char *data, qint64 n)
    {
        if (n <= 0)
            return;
        if (n <= roomLeft()) {
            std::memcpy(buffer_.data() + used_, data, std::size_t(n));
            used_ += n;
            return;
        }
        flush();
        if (n < qint64(buffer_.size())) {
            std::memcpy(buffer_.data(), data, std::size_t(n));
            used_ = n;
        } else {
            toDevice(data, n);
        }
    }
    void flush()
    {
        toDevice(buffer_.data(), used_);
        used_ = 0;
    }
    void toDevice(const char *data, qint64 n)
    {
        // A short write counts as a failure, and after one nothing else is written, so the output
        // has no gap in its middle.
        if (ok_ && n > 0)
            ok_ = device_.write(data, n) == n;
    }

    QIODevice &device_;
    std::vector<char> buffer_;
    qint64 used_ = 0;
    bool ok_ = true;
};

// A record whose sizes are set but whose bits are left to source.
bool deferred(const PictureRecord &pic, const PictureSource &source)
{
    return source && !pic.isZero() && pic.bits.isEmpty();
}

void writePicture(Writer &w, bool mask, int index, const PictureRecord &pic, const PictureSource &source)
{
    w.i32(pic.widthPx);
    w.i32(pic.rowPx);
    w.i32(pic.heightPx);
    if (!deferred(pic, source)) {
        if (pic.isZero() && pic.bits.isEmpty())
            w.i16(0);  // a buffer that never held a picture
        else
            w.block(pic.bits);
        return;
    }
    // Computed in 64 bits so that blockHeader() can see a size beyond Int32. With rowPx 4 and
    // heightPx 2 a row is 12 bytes and the block 24.
    const qint64 rowBytes = qint64(pic.rowPx) * 3;
    w.blockHeader(rowBytes * pic.heightPx);
    // Whole rows, as many as the buffer takes at a time.
    for (int y = 0; y < pic.heightPx;) {
        // With 262144 bytes free and rows of 3000, 87 rows go at once. The 1144 bytes then left
        // give 0, which is raised to 1, and room() flushes to fit that row.
        const int rows = int(std::clamp<qint64>(w.roomLeft() / rowBytes, 1, pic.heightPx - y));
        source(mask, index, y, rows, w.room(rows * rowBytes));
        w.commit(rows * rowBytes);
        y += rows;
    }
}

}  // namespace

ParseStatus ParseBinary(const QByteArray &bytes, OverlayRecords *out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ParseBinary(buffer, out);
}

ParseStatus ParseBinary(QIODevice &device, OverlayRecords *out, const PictureSink &sink)
{
    *out = OverlayRecords{};
    Reader r(device);

    std::int16_t first = 0;
    if (!r.i16(&first))
        return ParseStatus::Truncated;
    // The first count also tells the version: 10003 means three text boxes in the current layout,
    // 3 means three in the older one.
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
        const int width = out->olderVersion ? 2 : 4;
        const qint64 rowBytes = qint64(columns) * width;
        // Whole rows only: a row cut off by the end of the file is dropped.
        const int rows = int(std::min<qint64>(m, r.left() / rowBytes));
        QByteArray table(qsizetype(rows * rowBytes), Qt::Uninitialized);
        r.raw(table.data(), table.size());
        const auto *in = reinterpret_cast<const unsigned char *>(table.constData());
        // Rows have the current width in memory, so the two columns an older file lacks stay 0.
        out->itemCells.assign(std::size_t(rows) * kItemColumns, 0);
        for (int row = 0; row < rows; ++row) {
            std::int32_t *cells = out->itemCells.data() + std::size_t(row) * kItemColumns;
            for (int c = 0; c < columns; ++c, in += width) {
                if (out->olderVersion)
                    cells[c] = std::int16_t(std::uint16_t(in[0] | (in[1] << 8)));  // widened with its sign
                else
                    cells[c] = std::int32_t(std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8)
                                            | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24));
            }
        }
        // Tested after the cells are stored, so the whole rows survive: a count of 5 with 100
        // bytes left, at 40 bytes a row, keeps 2 rows.
        if (rows < m)
            return ParseStatus::Truncated;
    }

    std::int16_t p = 0;
    if (!r.i16(&p))
        return ParseStatus::Truncated;
    s = pictureRecords(r, p, false, &out->pictures, sink);
    // An older file ends after its pictures, so no mask count is looked for.
    if (s != ParseStatus::Complete || out->olderVersion)
        return s;

    std::int16_t q = 0;
    if (!r.i16(&q))
        return ParseStatus::Truncated;
    // Set before the mask records are read, so the promised count is known even when they are cut
    // off.
    out->maskCount = std::max<int>(0, q);
    // Without picture records the writer stores the mask count alone.
    if (out->pictures.isEmpty() && r.left() == 0)
        return ParseStatus::Complete;
    return pictureRecords(r, q, true, &out->masks, sink);
}

bool CountsFit(const OverlayRecords &records)
{
    // Surplus masks are refused because SerializeBinary writes only the first maskCount of them.
    return records.textBoxes.size() <= kMaxSavedTextBoxes && records.itemCount() <= 32767
           && records.pictures.size() <= 32767 && records.maskCount >= 0 && records.maskCount <= 32767
           && records.masks.size() <= records.maskCount;
}

QByteArray SerializeBinary(const OverlayRecords &rec)
{
    // 8 is the four Int16 counts, 40 a text box's two 10-byte block headers and 20 bytes of fixed
    // fields, 22 a picture's three sizes and its header. This is only a reservation, so the sum
    // need not be exact.
    qsizetype size = 8 + qsizetype(rec.itemCells.size()) * 4;
    for (const TextBoxRecord &t : rec.textBoxes)
        size += 40 + t.caption.size() + t.fontName.size();
    for (const PictureRecord &pic : rec.pictures)
        size += 22 + pic.bits.size();
    for (const PictureRecord &pic : rec.masks)
        size += 22 + pic.bits.size();
    QByteArray bytes;
    bytes.reserve(size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SerializeBinary(rec, buffer);
    return bytes;
}

bool SerializeBinary(const OverlayRecords &rec, QIODevice &device, const PictureSource &source)
{
    Writer w(device);
    // The counts are narrowed to Int16 without a test, so CountsFit() has to hold beforehand.
    // olderVersion is not looked at: records from an older file are written in the current layout.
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
    // All cells are written while the count is in whole rows, so itemCells must hold a multiple of
    // kItemColumns or the fields behind would shift.
    for (std::int32_t v : rec.itemCells)
        w.i32(v);
    w.i16(std::int16_t(rec.pictures.size()));
    for (int k = 0; k < rec.pictures.size(); ++k)
        writePicture(w, false, k, rec.pictures.at(k), source);
    w.i16(std::int16_t(rec.maskCount));
    // Mask records go with picture records only.
    if (!rec.pictures.isEmpty()) {
        // Runs to maskCount, not to the length of masks, so the file holds as many records as it
        // promises; missing ones are written as default records.
        for (int k = 0; k < rec.maskCount; ++k)
            writePicture(w, true, k, k < rec.masks.size() ? rec.masks.at(k) : PictureRecord{}, source);
    }
    return w.finish();
}

}  // namespace overlay
