/*
 * Parses a comma list into spans kept as written, neither sorted nor merged, which contains and
 * last then go through.
 */
#include "record_range.h"

#include <QRegularExpression>
#include <algorithm>

namespace merge {

std::optional<RecordRange> RecordRange::parse(const QString &text)
{
    // At most 15 digits, so toLongLong cannot overflow. An empty part, as in "1,,3", has no digit
    // and fails the whole text.
    static const QRegularExpression span(QStringLiteral("^\\s*(\\d{1,15})\\s*(?:(-)\\s*(\\d{1,15})?)?\\s*$"));
    RecordRange range;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = span.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const qint64 first = m.captured(1).toLongLong();
        // "7" gives 7 to 7, "5-9" gives 5 to 9, and "37-" runs to the largest qint64.
        qint64 last = first;
        if (m.hasCaptured(2))
            last = m.hasCaptured(3) ? m.captured(3).toLongLong() : std::numeric_limits<qint64>::max();
        if (first < 1 || last < first)
            return std::nullopt;
        range.spans_.append({first, last});
    }
    return range;
}

bool RecordRange::contains(qint64 record) const
{
    if (spans_.isEmpty())
        return record >= 1;
    return std::any_of(spans_.begin(), spans_.end(),
                       [record](const Span &s) { return record >= s.first && record <= s.last; });
}

qint64 RecordRange::last() const
{
    if (spans_.isEmpty())
        return std::numeric_limits<qint64>::max();
    // Spans may come in any order, so the largest end is sought: "25,1-20" gives 25.
    qint64 l = 0;
    for (const Span &s : spans_)
        l = std::max(l, s.last);
    return l;
}

}  // namespace merge
