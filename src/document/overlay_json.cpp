/*
 * Converts OverlayRecords to readable JSON text and back. Writing builds a tree of Qt JSON values,
 * which appendValue then prints recursively in a fixed member order. Reading parses the text,
 * checks format and version first, and then takes the members through Fields, which tests type and
 * range and keeps the first problem along with its place, such as items[2].x1. The records are
 * filled along the way, so after a false result they may be incomplete and should be dropped.
 */
#include "overlay_json.h"

#include "codepage.h"
#include "units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace overlay {
namespace {

// Reading compares this text exactly, so changing it makes files written earlier unreadable.
const QString kFormat = QStringLiteral("pelorin-overlay");
// The reader accepts this number alone; raising it shuts out files with the former number unless
// the check in RecordsFromJson is widened.
constexpr int kVersion = 1;

// The angle as it was stored: codes 0 .. 3 are the older fixed turns.
int angleOfCode(int code)
{
    // Any other code shows as code - 1000, so that it comes back unchanged.
    if (code == 0)
        return 0;
    // The reader adds 1000 to the angle, so code 1090 shows as 90 and comes back as 1090. Code 0
    // shows as 0 and comes back as 1000, so older codes are not kept as they were.
    return units::OlderRotationAngle(code).value_or(code - 1000);
}

QJsonValue pictureToJson(const PictureRecord &pic)
{
    // Both tests are needed: a record with zero sizes that still holds bits is written out as an
    // object, so its bits are not lost.
    if (pic.isZero() && pic.bits.isEmpty())
        return QJsonValue::Null;
    // The sizes are written as stored, even if they do not fit the bits, so a damaged record
    // survives the round trip.
    return QJsonObject{{"widthPx", pic.widthPx},
                       {"rowPx", pic.rowPx},
                       {"heightPx", pic.heightPx},
                       {"bgr", QString::fromLatin1(pic.bits.toBase64())}};
}

// Every member name in the order docs/overlay-json.md lists them. QJsonObject
// keeps its keys sorted, so the text is written here, in this order.
constexpr const char *kMemberOrder[] = {
    "format", "version", "textBoxes", "items", "pictures", "masks",
    // textBoxes
    "caption", "fontName", "fontSize", "bold", "italic", "strikethru", "underline", "foreColor", "left", "top",
    "rotationAngle",
    // items
    "kind", "x1", "y1", "x2", "y2", "penWidth", "styleOrSlot", "colorOrKey", "keyGreen", "keyBlue",
    // pictures and masks
    "widthPx", "rowPx", "heightPx", "bgr"};

// One list serves the objects of all levels, since only the relative order within an object
// matters. A name not listed gets the rank after the last one and so goes to the end.
qsizetype memberRank(const QString &key)
{
    const auto *it = std::find_if(std::begin(kMemberOrder), std::end(kMemberOrder),
                                  [&key](const char *name) { return key == QLatin1String(name); });
    return it - std::begin(kMemberOrder);
}

void appendIndent(QByteArray &out, int depth) { out.append(QByteArray(depth * 4, ' ')); }

// A single value as QJsonDocument writes it (escapes and all).
QByteArray scalarText(const QJsonValue &v)
{
    if (v.isNull())
        return "null";
    if (v.isBool())
        return v.toBool() ? "true" : "false";
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers are printed as plain digits, without an exponent. The limit lies just
        // below 2 to the power 53 (about 9.007e15), up to which a double holds whole numbers
        // exactly.
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QByteArray::number(qint64(d));
    }
    // QJsonDocument takes an array or object at its root, so the value is wrapped in a one-element
    // array and the brackets are cut off again: ["a"] becomes "a".
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Indented like QJsonDocument::Indented, members in kMemberOrder.
void appendValue(QByteArray &out, const QJsonValue &v, int depth)
{
    if (v.isArray()) {
        const QJsonArray array = v.toArray();
        if (array.isEmpty()) {
            out.append("[]");
            return;
        }
        out.append("[\n");
        for (qsizetype i = 0; i < array.size(); ++i) {
            appendIndent(out, depth + 1);
            appendValue(out, array.at(i), depth + 1);
            // JSON allows no comma after the last element, so that one gets just the line break.
            out.append(i + 1 < array.size() ? ",\n" : "\n");
        }
        appendIndent(out, depth);
        out.append(']');
    } else if (v.isObject()) {
        const QJsonObject obj = v.toObject();
        if (obj.isEmpty()) {
            out.append("{}");
            return;
        }
        QStringList keys = obj.keys();  // sorted, so names not listed keep that order
        // Among the text-box members, for example, caption has rank 6 and bold rank 9, so caption
        // comes first although the sorted keys start with bold.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const QString &a, const QString &b) { return memberRank(a) < memberRank(b); });
        out.append("{\n");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            appendIndent(out, depth + 1);
            // Names go through scalarText as well, which supplies the quotes and escapes.
            out.append(scalarText(keys.at(i)));
            out.append(": ");
            appendValue(out, obj.value(keys.at(i)), depth + 1);
            out.append(i + 1 < keys.size() ? ",\n" : "\n");
        }
        appendIndent(out, depth);
        out.append('}');
    } else {
        out.append(scalarText(v));
    }
}

// Reads members of one object and remembers the first problem.
class Fields {
public:
    // Keeps the error pointer, which must outlive this object. If value is not an object, obj_
    // stays empty: later reads return defaults, and their failures do not replace the first
    // message.
    Fields(const QJsonValue &value, QString where, QString *error) : where_(std::move(where)), error_(error)
    {
        if (!value.isObject())
            fail(QString(), QStringLiteral("an object"));
        obj_ = value.toObject();
    }

    bool ok() const { return ok_; }

    // Returns 0 after a failure, so callers can read a whole row of members and ask ok() once at
    // the end. The value must not be used before that.
    qint64 integer(const char *key, qint64 lo, qint64 hi)
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        // JSON numbers arrive as doubles. A fraction such as 12.5 fails the comparison with its
        // floor, and the limits used here are small enough to be exact as doubles.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(lo) || d > double(hi)) {
            fail(key, QStringLiteral("an integer from %1 to %2").arg(lo).arg(hi));
            return 0;
        }
        return qint64(d);
    }
    bool boolean(const char *key)
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        if (!v.isBool())
            fail(key, QStringLiteral("true or false"));
        return v.toBool();
    }
    QString string(const char *key)
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        if (!v.isString())
            fail(key, QStringLiteral("a string"));
        return v.toString();
    }
    QJsonArray array(const char *key)
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        if (!v.isArray())
            fail(key, QStringLiteral("an array"));
        return v.toArray();
    }
    void fail(const QString &key, const QString &expected)
    {
        // Later failures are often consequences of the first, so the first message is the one that
        // stays.
        if (!ok_)
            return;
        ok_ = false;
        // The place and the member are joined with a dot, as in textBoxes[3].left; with neither of
        // them the message says top level.
        const QString name = key.isEmpty() ? where_ : where_ + QLatin1Char('.') + key;
        *error_ = QStringLiteral("%1: expected %2").arg(name.isEmpty() ? QStringLiteral("top level") : name,
                                                         expected);
        if (!key.isEmpty() && !obj_.contains(key))
            *error_ += QStringLiteral(", but the member is missing");
    }

private:
    QJsonObject obj_;
    QString where_;
    QString *error_;
    bool ok_ = true;
};

constexpr qint64 kI16Min = std::numeric_limits<std::int16_t>::min();
constexpr qint64 kI16Max = std::numeric_limits<std::int16_t>::max();
constexpr qint64 kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr qint64 kI32Max = std::numeric_limits<std::int32_t>::max();

// A null entry gives a zero record, the counterpart of what pictureToJson writes for an empty one.
bool pictureFromJson(const QJsonValue &value, const QString &where, PictureRecord *pic, QString *error)
{
    *pic = PictureRecord{};
    if (value.isNull())
        return true;
    Fields f(value, where, error);
    pic->widthPx = std::int32_t(f.integer("widthPx", kI32Min, kI32Max));
    pic->rowPx = std::int32_t(f.integer("rowPx", kI32Min, kI32Max));
    pic->heightPx = std::int32_t(f.integer("heightPx", kI32Min, kI32Max));
    const QString bgr = f.string("bgr");
    // Stops before decoding, so that the message names the member that failed and not the base64
    // text.
    if (!f.ok())
        return false;
    // The abort option makes a stray character an error; by default Qt skips such characters and
    // would return altered bits.
    const auto decoded = QByteArray::fromBase64Encoding(bgr.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        f.fail("bgr", QStringLiteral("base64 text"));
        return false;
    }
    // The number of bytes is not compared with the sizes here; that happens when a picture is
    // restored from the record.
    pic->bits = *decoded;
    return true;
}

bool picturesFromJson(const QJsonArray &array, const QString &name, QVector<PictureRecord> *out,
                      QString *error)
{
    // 32767 is the largest Int16, the same limit that buildRecords puts on buffer counts.
    if (array.size() > 32767) {
        *error = QStringLiteral("%1: more than 32767 entries").arg(name);
        return false;
    }
    out->reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        PictureRecord pic;
        // Null entries are appended like the others, so the position in the array stays the buffer
        // index that items refer to.
        if (!pictureFromJson(array.at(i), QStringLiteral("%1[%2]").arg(name).arg(i), &pic, error))
            return false;
        out->append(std::move(pic));
    }
    return true;
}

}  // namespace

QByteArray RecordsToJson(const OverlayRecords &records)
{
    QJsonArray boxes;
    for (const TextBoxRecord &t : records.textBoxes) {
        boxes.append(QJsonObject{{"caption", cp932::decode(t.caption)},
                                 {"fontName", cp932::decode(t.fontName)},
                                 {"fontSize", t.fontSize},
                                 {"bold", t.fontBold != 0},
                                 {"italic", t.fontItalic != 0},
                                 {"strikethru", t.fontStrikethru != 0},
                                 {"underline", t.fontUnderline != 0},
                                 {"foreColor", qint64(t.foreColor)},
                                 {"left", t.left},
                                 {"top", t.top},
                                 {"rotationAngle", angleOfCode(t.rotationCode)}});
    }
    QJsonArray items;
    for (int row = 0; row < records.itemCount(); ++row) {
        // Points at the first cell of the row in the flat array, so the column constants can serve
        // as offsets.
        const std::int32_t *c = records.itemCells.data() + std::size_t(row) * kItemColumns;
        items.append(QJsonObject{{"kind", c[colKind]},
                                 {"x1", c[colX1]},
                                 {"y1", c[colY1]},
                                 {"x2", c[colX2]},
                                 {"y2", c[colY2]},
                                 {"penWidth", c[colPenWidth]},
                                 {"styleOrSlot", c[colStyleOrSlot]},
                                 {"colorOrKey", c[colColorOrKey]},
                                 {"keyGreen", c[colKeyGreen]},
                                 {"keyBlue", c[colKeyBlue]}});
    }
    QJsonArray pictures;
    for (const PictureRecord &pic : records.pictures)
        pictures.append(pictureToJson(pic));
    // A mask counted but not stored (no picture records) is a zero record.
    QJsonArray masks;
    // Runs to maskCount and not to the list size, so that the number of masks survives even when
    // their records are absent.
    for (int k = 0; k < records.maskCount; ++k)
        masks.append(k < records.masks.size() ? pictureToJson(records.masks.at(k)) : QJsonValue(QJsonValue::Null));

    const QJsonObject root{{"format", kFormat},     {"version", kVersion}, {"textBoxes", boxes},
                           {"items", items},        {"pictures", pictures}, {"masks", masks}};
    QByteArray text;
    // The order of the members in root has no effect on the text; kMemberOrder decides it.
    appendValue(text, root, 0);
    text.append('\n');
    return text;
}

bool RecordsFromJson(const QByteArray &json, OverlayRecords *records, QString *error)
{
    *records = OverlayRecords{};
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull()) {
        *error = QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    // A top-level array is valid JSON but no object. It is passed on as null so that Fields
    // reports it as a wrong top level.
    Fields root(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), QString(), error);
    if (!root.ok())
        return false;
    // If format is missing or not a string, string() has already recorded that, and the fail call
    // below changes nothing. Its message appears when the text is a different one.
    if (root.string("format") != kFormat) {
        root.fail("format", QStringLiteral("\"%1\"").arg(kFormat));
        return false;
    }
    // Read directly and not through Fields, so that the message can quote the version found. It is
    // checked before the other members, whose layout depends on it.
    const QJsonValue version = doc.object().value(QLatin1String("version"));
    if (version.isUndefined()) {
        *error = QStringLiteral("version: missing; this program reads files of version %1").arg(kVersion);
        return false;
    }
    if (!version.isDouble() || version.toDouble() != kVersion) {
        *error = QStringLiteral("version: %1 is not a version this program reads (it reads %2)")
                     .arg(QString::fromUtf8(scalarText(version)), QString::number(kVersion));
        return false;
    }
    // The four arrays are fetched before the single ok() test, so if several are wrong, the first
    // in this order is reported.
    const QJsonArray boxes = root.array("textBoxes");
    const QJsonArray items = root.array("items");
    const QJsonArray pictures = root.array("pictures");
    const QJsonArray masks = root.array("masks");
    if (!root.ok())
        return false;

    if (boxes.size() > kMaxSavedTextBoxes) {
        *error = QStringLiteral("textBoxes: more than %1 entries").arg(kMaxSavedTextBoxes);
        return false;
    }
    records->textBoxes.reserve(boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        Fields f(boxes.at(i), QStringLiteral("textBoxes[%1]").arg(i), error);
        TextBoxRecord t;
        t.caption = cp932::encode(f.string("caption"));
        t.fontName = cp932::encode(f.string("fontName"));
        // The narrowing casts here lose nothing, because integer() has confined the value to the
        // Int16 range or returned 0.
        t.fontSize = std::int16_t(f.integer("fontSize", kI16Min, kI16Max));
        t.fontBold = f.boolean("bold") ? -1 : 0;
        t.fontItalic = f.boolean("italic") ? -1 : 0;
        t.fontStrikethru = f.boolean("strikethru") ? -1 : 0;
        t.fontUnderline = f.boolean("underline") ? -1 : 0;
        // Accepts the signed and the unsigned form of the same 32 bits: -1 and 4294967295 both
        // become -1 in the record.
        t.foreColor = std::int32_t(std::uint32_t(f.integer("foreColor", kI32Min, 0xFFFFFFFFLL)));
        t.left = std::int16_t(f.integer("left", kI16Min, kI16Max));
        t.top = std::int16_t(f.integer("top", kI16Min, kI16Max));
        // The allowed angles are shifted by 1000 so that the sum fits an Int16: -33768 gives
        // -32768 and 31767 gives 32767. An angle of 90 is stored as 1090.
        t.rotationCode = std::int16_t(f.integer("rotationAngle", kI16Min - 1000, kI16Max - 1000) + 1000);
        if (!f.ok())
            return false;
        records->textBoxes.append(std::move(t));
    }

    if (items.size() > 32767) {
        *error = QStringLiteral("items: more than 32767 entries");
        return false;
    }
    // Cells are pushed in this order without their names, so it must match the numbering of the
    // column constants that RecordsToJson uses.
    static const char *const kColumns[kItemColumns] = {"kind",     "x1",          "y1",         "x2",       "y2",
                                                       "penWidth", "styleOrSlot", "colorOrKey", "keyGreen", "keyBlue"};
    records->itemCells.reserve(std::size_t(items.size()) * kItemColumns);
    for (qsizetype i = 0; i < items.size(); ++i) {
        Fields f(items.at(i), QStringLiteral("items[%1]").arg(i), error);
        for (const char *column : kColumns)
            records->itemCells.push_back(std::int32_t(f.integer(column, kI32Min, kI32Max)));
        if (!f.ok())
            return false;
    }

    // Evaluation stops at the first failing list, so a problem in pictures is not overwritten by
    // one in masks.
    if (!picturesFromJson(pictures, QStringLiteral("pictures"), &records->pictures, error)
        || !picturesFromJson(masks, QStringLiteral("masks"), &records->masks, error))
        return false;
    // Null masks are counted too, since they stand in the list as zero records.
    records->maskCount = int(records->masks.size());
    return true;
}

}  // namespace overlay
