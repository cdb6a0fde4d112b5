// Which records of a data file a batch takes: "1-20,25", "37-" (to the
// end). Records count from 1, the header row not counted.
#pragma once

#include <QString>
#include <QVector>
#include <limits>
#include <optional>

namespace merge {

class RecordRange {
public:
    // Every record.
    RecordRange() = default;

    // Parses a list of numbers and spans separated by commas; nullopt when
    // the text is not one (a zero, a span that runs backwards, letters).
    static std::optional<RecordRange> parse(const QString &text);

    bool contains(qint64 record) const;
    // No record past this one is wanted: reading may stop there.
    qint64 last() const;

private:
    struct Span {
        qint64 first;
        qint64 last;
    };
    QVector<Span> spans_;  // empty: every record
};

}  // namespace merge
