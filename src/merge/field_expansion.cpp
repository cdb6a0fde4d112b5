/*
 * Fills ${...} fields in text from one record of a data file. expandAll scans the text and hands
 * each field's inside to expandOne, which parses the modifiers, looks up the value, applies the
 * format through formatted and widens the result last. Problems do not stop the filling: they are
 * noted once each in an optional FieldReport, and the text gets the best value at hand.
 */
#include "field_expansion.h"

#include "document.h"
#include "full_width.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace merge {

MergeRecord::MergeRecord(const QStringList &columns)
{
    // A name given twice means its first column.
    for (qsizetype i = columns.size() - 1; i >= 0; --i)
        index_.insert(columns.at(i), i);
}

void MergeRecord::setValues(const QStringList &values, qint64 number)
{
    // The name index from the constructor is kept, so one MergeRecord serves a whole file as long
    // as the values stay in column order.
    values_ = values;
    number_ = number;
}

const QString *MergeRecord::value(const QString &column) const
{
    const auto it = index_.constFind(column);
    // A column past the end of the values counts as unknown, the same as a name not in the header.
    if (it == index_.constEnd() || *it >= values_.size())
        return nullptr;
    // Points into values_, so it must not be used after the next setValues().
    return &values_.at(*it);
}

void FieldReport::merge(const FieldReport &other)
{
    const auto add = [](QStringList &to, const QStringList &from) {
        for (const QString &s : from)
            if (!to.contains(s))
                to.append(s);
    };
    add(unknownColumns, other.unknownColumns);
    add(emptyFields, other.emptyFields);
    add(badFormats, other.badFormats);
}

namespace {

void addOnce(QStringList *list, const QString &name)
{
    if (list && !list->contains(name))
        list->append(name);
}

// Digits with a separator every three from the right.
QString grouped(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits left are a multiple of three: 1234567 gets
        // them at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// A number as a data file writes it: spaces around, thousands separators
// and full-width digits allowed.
std::optional<double> numberOf(const QString &value, bool whole)
{
    QString s;
    for (QChar c : value.trimmed()) {
        // Full-width digits map to ASCII by their offset from U+FF10; the full-width hyphen and
        // the minus sign U+2212 become "-".
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(char16_t(c.unicode() - 0xFF10 + u'0'));
        else if (c == QChar(0xFF0D) || c == QChar(0x2212))
            c = QLatin1Char('-');
        if (c != QLatin1Char(','))
            s += c;
    }
    bool ok = false;
    if (whole) {
        // Refuses a fraction, so 12.5 does not fit a %d format.
        const qlonglong n = s.toLongLong(&ok);
        return ok ? std::optional<double>(double(n)) : std::nullopt;
    }
    const double d = s.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Applies a printf-style format; nullopt when the format is not one or the
// value does not fit it.
std::optional<QString> formatted(const QString &format, const QString &value)
{
    // Captures are the text before, flags, width, precision, conversion and the text after. The
    // first is lazy, so the first % that starts a complete spec is used and any later one stays
    // plain text.
    static const QRegularExpression spec(QStringLiteral("^(.*?)%([-+0 ,']*)(\\d{0,3})(?:\\.(\\d{1,2}))?([dfs])(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = spec.match(format);
    if (!m.hasMatch())
        return std::nullopt;
    const QString flags = m.captured(2);
    const int width = m.captured(3).toInt();
    const bool hasPrecision = m.hasCaptured(4);
    const int precision = m.captured(4).toInt();
    const QChar conv = m.captured(5).at(0);
    const bool left = flags.contains(QLatin1Char('-'));
    // As in printf, "-" overrides "0".
    const bool zeros = flags.contains(QLatin1Char('0')) && !left && conv != QLatin1Char('s');
    const bool group = flags.contains(QLatin1Char(',')) || flags.contains(QLatin1Char('\''));

    QString sign, body;
    if (conv == QLatin1Char('s')) {
        body = hasPrecision ? value.left(precision) : value;
    } else {
        const std::optional<double> n = numberOf(value, conv == QLatin1Char('d'));
        if (!n)
            return std::nullopt;
        if (*n < 0)
            sign = QStringLiteral("-");
        else if (flags.contains(QLatin1Char('+')))
            sign = QStringLiteral("+");
        else if (flags.contains(QLatin1Char(' ')))
            sign = QStringLiteral(" ");
        // The sign is kept apart so that zeros can go between it and the digits: -42 under %05d
        // becomes -0042.
        const double a = std::abs(*n);
        QString whole, fraction;
        if (conv == QLatin1Char('d')) {
            whole = QString::number(qulonglong(a));
        } else {
            // Six decimals by default, as in printf.
            const QString text = QString::number(a, 'f', hasPrecision ? precision : 6);
            const qsizetype dot = text.indexOf(QLatin1Char('.'));
            whole = dot < 0 ? text : text.left(dot);
            // The fraction keeps its point, so grouping touches only the whole part: 1234.5 under
            // %,.2f gives 1,234 and .50.
            fraction = dot < 0 ? QString() : text.mid(dot);
        }
        body = (group ? grouped(whole) : whole) + fraction;
    }
    // Never negative: a value wider than the width is kept whole.
    const qsizetype pad = std::max<qsizetype>(0, width - sign.size() - body.size());
    QString field;
    if (left)
        field = sign + body + QString(pad, QLatin1Char(' '));
    else if (zeros)
        field = sign + QString(pad, QLatin1Char('0')) + body;
    else
        field = QString(pad, QLatin1Char(' ')) + sign + body;
    return m.captured(1) + field + m.captured(6);
}

// One field's inside, "名前:mod:mod", filled in.
QString expandOne(const QString &inside, const MergeRecord &record, FieldReport *report, const QString &lineBreak)
{
    // Parts are split at colons after the name. A modifier that is none of "=", "zen" or one with
    // a % is noted as a bad format and skipped.
    QString name = inside;
    QString format;
    std::optional<QString> fallback;
    bool zen = false;
    const qsizetype colon = inside.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        name = inside.left(colon);
        QString rest = inside.mid(colon + 1);
        // A null string marks that the last modifier has been taken; an empty one would still be a
        // modifier.
        while (!rest.isNull()) {
            // A fallback takes everything after "=", colons included, so it has to be the last
            // modifier: 名前:zen:=a:b falls back to a:b.
            if (rest.startsWith(QLatin1Char('='))) {
                fallback = rest.mid(1);
                break;
            }
            const qsizetype next = rest.indexOf(QLatin1Char(':'));
            const QString mod = next < 0 ? rest : rest.left(next);
            rest = next < 0 ? QString() : rest.mid(next + 1);
            if (mod == QLatin1String("zen"))
                zen = true;
            else if (mod.contains(QLatin1Char('%')))
                format = mod;
            else if (report)
                addOnce(&report->badFormats, name + QLatin1Char(':') + mod);
        }
    }
    name = name.trimmed();

    QString value;
    // The field "#" is the record's number, and here the fallback gives the first number instead:
    // #:=101 gives 103 for record 3.
    if (name == QLatin1String("#")) {
        // The start counts for record 1, so a batch resumed part-way
        // numbers its forms as the whole file would.
        qint64 start = 1;
        if (fallback) {
            bool ok = false;
            start = fallback->trimmed().toLongLong(&ok);
            if (!ok) {
                start = 1;
                addOnce(report ? &report->badFormats : nullptr, name + QStringLiteral(":=") + *fallback);
            }
        }
        value = QString::number(start + record.number() - 1);
    } else if (const QString *v = record.value(name)) {
        value = *v;
        // Done before the format and the fallback, so only breaks from the data are replaced.
        if (!lineBreak.isEmpty())
            value.replace(QLatin1Char('\n'), lineBreak);
        if (value.isEmpty()) {
            if (fallback)
                value = *fallback;
            else
                addOnce(report ? &report->emptyFields : nullptr, name);
        }
    } else {
        addOnce(report ? &report->unknownColumns : nullptr, name);
        // Without a fallback an unknown field stays in the text as written, where it can be seen.
        // It is reported in either case.
        if (!fallback)
            return QStringLiteral("${") + inside + QLatin1Char('}');
        value = *fallback;
    }
    // An empty value skips the format, so a blank cell under %05d stays blank instead of counting
    // as a bad format.
    if (!format.isEmpty() && !value.isEmpty()) {
        if (const std::optional<QString> f = formatted(format, value))
            value = *f;
        else
            addOnce(report ? &report->badFormats : nullptr, name + QLatin1Char(':') + format);
    }
    // Widening comes last because numbers are parsed and padded before it, and so it also takes in
    // what the format added.
    return zen ? ToFullWidth(value) : value;
}

// lineBreak, when given, replaces the line breaks inside values.
QString expandAll(const QString &text, const MergeRecord &record, FieldReport *report, const QString &lineBreak)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype at = text.indexOf(QLatin1Char('$'), i);
        if (at < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, at - i);
        // "$${" is the escape for a literal "${": $${名前} comes out as ${名前}. Skipping all three
        // characters keeps the rest from being read as a field.
        if (QStringView(text).mid(at).startsWith(QLatin1String("$${"))) {
            out += QLatin1String("${");
            i = at + 3;
            continue;
        }
        // The first closing brace ends the field, so a fallback cannot contain one.
        const qsizetype close = text.indexOf(QLatin1Char('}'), at + 2);
        if (!QStringView(text).mid(at).startsWith(QLatin1String("${")) || close < 0) {
            // A lone $ or a field never closed is copied as it is, and the scan goes on just after
            // the $.
            out += QLatin1Char('$');
            i = at + 1;
            continue;
        }
        // The result goes straight to the output and is not scanned again, so a "${" inside a data
        // value is not expanded.
        out += expandOne(text.mid(at + 2, close - at - 2), record, report, lineBreak);
        i = close + 1;
    }
    return out;
}

}  // namespace

QString ExpandFields(const QString &text, const MergeRecord &record, FieldReport *report)
{
    return expandAll(text, record, report, {});
}

bool HasFields(const QString &text)
{
    // Also true for the escape "$${", which expandAll must still see to reduce it.
    return text.contains(QLatin1String("${"));
}

QString ExpandCaption(const QString &caption, const MergeRecord &record, FieldReport *report)
{
    // Captions get CRLF for the \n inside values; ExpandFields leaves those breaks alone.
    return HasFields(caption) ? expandAll(caption, record, report, QStringLiteral("\r\n")) : caption;
}

void ExpandTextBoxes(Document &doc, const MergeRecord &record, FieldReport *report)
{
    // The captions are overwritten and their fields are gone afterwards, so each record needs a
    // document that still has the original captions.
    for (TextBox &box : doc.textBoxes)
        if (HasFields(box.caption))
            box.caption = ExpandCaption(box.caption, record, report);
}

}  // namespace merge
