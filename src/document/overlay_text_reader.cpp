#include "overlay_text_reader.h"

#include "codepage.h"
#include "overlay_records.h"
#include "units.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <limits>

namespace overlay {
namespace {

// Side pictures are decoded only up to this size (megabytes), whatever the
// program-wide image limit is.
constexpr int kSidePictureLimitMb = 256;

// Comma-separated fields with quoted strings, and whole lines, read from one
// position in the file.
class TextFields {
public:
    explicit TextFields(const QByteArray &bytes) : p_(bytes.constData()), end_(p_ + bytes.size()) {}

    // Only blanks, line ends and end-of-file marks remain.
    bool atEnd() const
    {
        for (const char *q = p_; q < end_; ++q)
            if (!isBlank(*q) && *q != '\r' && *q != '\n' && *q != '\x1a')
                return false;
        return true;
    }

    bool field(QByteArray *out)
    {
        while (p_ < end_ && (isBlank(*p_) || *p_ == '\r' || *p_ == '\n'))
            ++p_;
        if (p_ >= end_)
            return false;
        if (*p_ == '"') {
            const char *start = ++p_;
            while (p_ < end_ && *p_ != '"')
                ++p_;
            *out = QByteArray(start, p_ - start);
            if (p_ < end_)
                ++p_;
            // Anything between the closing quote and the delimiter is dropped.
            while (p_ < end_ && *p_ != ',' && *p_ != '\r' && *p_ != '\n')
                ++p_;
        } else {
            const char *start = p_;
            while (p_ < end_ && *p_ != ',' && *p_ != '\r' && *p_ != '\n')
                ++p_;
            *out = QByteArray(start, p_ - start).trimmed();
        }
        skipDelimiter();
        return true;
    }

    bool line(QByteArray *out)
    {
        if (p_ >= end_)
            return false;
        const char *start = p_;
        while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
            ++p_;
        *out = QByteArray(start, p_ - start);
        if (p_ < end_ && *p_ == '\r')
            ++p_;
        if (p_ < end_ && *p_ == '\n')
            ++p_;
        return true;
    }

    // A decimal number; false (and the field is used up) when the field is
    // missing or is not a finite number.
    bool number(double *v)
    {
        QByteArray f;
        if (!field(&f))
            return false;
        bool ok = false;
        const double d = f.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        *v = d;
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    void skipDelimiter()
    {
        if (p_ >= end_)
            return;
        if (*p_ == ',') {
            ++p_;
        } else if (*p_ == '\r') {
            ++p_;
            if (p_ < end_ && *p_ == '\n')
                ++p_;
        } else if (*p_ == '\n') {
            ++p_;
        }
    }

    const char *p_;
    const char *end_;
};

bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// Reads a number into an int field when it fits [lo, hi]; rounding halves to even.
template <typename T>
bool readInt(TextFields &f, double lo, double hi, T *out)
{
    double v = 0;
    if (!f.number(&v))
        return false;
    const double r = std::nearbyint(v);
    if (!inRange(r, lo, hi))
        return false;
    *out = T(std::int64_t(r));
    return true;
}

bool readInt16(TextFields &f, int *out)
{
    return readInt(f, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), out);
}

bool readBool(TextFields &f, bool *out)
{
    double v = 0;
    if (!f.number(&v))
        return false;
    *out = v != 0;
    return true;
}

// The eight numbers after the font name; every one that cannot be read
// keeps the box's default.
bool readFontAndPlace(TextFields &f, TextBox &box)
{
    bool ok = true;
    double size = 0;
    if (f.number(&size) && inRange(size, -32768, 32767))
        box.fontSize = size;
    else
        ok = false;
    ok &= readBool(f, &box.bold);
    ok &= readBool(f, &box.italic);
    ok &= readBool(f, &box.strikethru);
    ok &= readBool(f, &box.underline);
    std::int64_t color = 0;
    if (readInt(f, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max(), &color))
        box.foreColor = std::uint32_t(color);
    else
        ok = false;
    ok &= readInt(f, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &box.leftTw);
    ok &= readInt(f, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &box.topTw);
    return ok;
}

// Text files store the angle itself, or one of the older codes.
int decodeTextRotation(int value) { return units::OlderRotationAngle(value).value_or(value); }

QImage loadSidePicture(const QString &path)
{
    QImageReader reader(path);
    reader.setAllocationLimit(kSidePictureLimitMb);
    QImage img = reader.read();
    if (img.isNull())
        return {};
    return img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QByteArray FirstField(const QByteArray &bytes)
{
    // The keyword sits at the very start; a binary file has no reason to
    // contain a line end early, so only the head is looked at.
    const QByteArray head = bytes.left(256);
    TextFields f(head);
    QByteArray field;
    f.field(&field);
    return field;
}

bool IsTextKeyword(const QByteArray &field)
{
    return field == "PeloFile" || field == "PeloFile2" || field == "PeloFile3";
}

QString SideFilePath(const QString &overlayPath, int slot)
{
    return overlayPath.left(overlayPath.size() - 4) + QLatin1Char('_') + QString::number(slot)
           + QStringLiteral(".bmp");
}

bool ReadTextOverlay(const QByteArray &bytes, const QString &overlayPath, Document &doc)
{
    TextFields f(bytes);
    QByteArray keyword;
    f.field(&keyword);
    const bool linesOfText = keyword != "PeloFile";
    const bool hasRotation = keyword == "PeloFile3";

    bool ok = true;
    int n = 0;
    if (!readInt16(f, &n))
        ok = false;

    for (int i = 0; i < n && !f.atEnd(); ++i) {
        TextBox box;
        QByteArray text;
        if (linesOfText) {
            int k = 0;
            if (!readInt16(f, &k))
                ok = false;
            QList<QByteArray> lines;
            QByteArray line;
            for (int j = 0; j < k && f.line(&line); ++j)
                lines.append(line);
            if (lines.size() < k)
                ok = false;
            text = lines.join("\r\n");
        } else if (!f.field(&text)) {
            ok = false;
            break;
        }
        box.caption = cp932::decode(text);
        QByteArray font;
        if (f.field(&font))
            box.fontName = cp932::decode(font);
        else
            ok = false;
        ok &= readFontAndPlace(f, box);
        if (hasRotation) {
            int rotation = 0;
            if (readInt16(f, &rotation))
                box.rotationAngle = decodeTextRotation(rotation);
            else
                ok = false;
        }
        doc.textBoxes.append(box);
    }
    if (doc.textBoxes.size() < n)
        ok = false;

    if (f.atEnd())
        return ok;

    QByteArray label;
    f.field(&label);
    int m = 0;
    if (!readInt16(f, &m))
        ok = false;
    for (int row = 0; row < m && !f.atEnd(); ++row) {
        const int r = doc.items.append();
        if (r < 0)
            break;
        for (int c = 0; c < kOlderItemColumns; ++c) {
            int v = 0;
            if (readInt16(f, &v))
                doc.items.at(r, ItemColumn(c)) = v;
            else
                ok = false;
        }
    }
    if (doc.items.count() < m)
        ok = false;

    for (int row = 0; row < doc.items.count(); ++row) {
        if (doc.items.Kind(row) != 12)
            continue;
        const int slot = doc.items.StyleOrSlot(row);
        if (slot < 0)
            continue;
        if (doc.pictures.size() <= slot)
            doc.pictures.resize(slot + 1);
        if (!overlayPath.isEmpty()) {
            const QString side = SideFilePath(overlayPath, slot);
            if (QFileInfo::exists(side))
                doc.pictures[slot] = loadSidePicture(side);
        }
        if (doc.pictureCount == 0 && doc.items.ColorOrKey(row) > 0)
            doc.pictureCount = doc.items.ColorOrKey(row);
        // Every buffer an item uses must be counted, or the next save loses it.
        doc.pictureCount = std::max(doc.pictureCount, slot + 1);
    }
    if (doc.pictures.size() < doc.pictureCount)
        doc.pictures.resize(doc.pictureCount);
    return ok;
}

}  // namespace overlay
