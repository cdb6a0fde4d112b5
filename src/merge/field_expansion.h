// Fields in a text box's text, filled in from the current record when the
// page is drawn; the layout keeps the text with its fields.
//   ${列名}             the column's value
//   ${列名:%,d}         a printf-style format: %d, %f, %s with flags - + 0 ,
//                       width and precision (',' groups thousands)
//   ${列名:=個人}       the text to print when the value is empty
//   ${列名:zen}         half-width characters made full-width
//   ${#}                the record's number; ${#:%06d:=1001} counts from 1001
//   $${                 a literal "${"
// Modifiers follow the name, each after a colon; a default takes the rest
// of the field, colons and all. The default is used first, then the format,
// then the full-width form.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct Document;

namespace merge {

// One record as fields see it: the columns by name and the record number.
class MergeRecord {
public:
    MergeRecord() = default;
    explicit MergeRecord(const QStringList &columns);

    // The values of the next record, one a column, and its number from 1.
    void setValues(const QStringList &values, qint64 number);

    const QString *value(const QString &column) const;
    qint64 number() const { return number_; }

private:
    QHash<QString, qsizetype> index_;
    QStringList values_;
    qint64 number_ = 1;
};

// What a text asked for that the record could not give. Each name once.
struct FieldReport {
    QStringList unknownColumns;  // no column of that name: printed as the default, else as written
    QStringList emptyFields;     // the value was empty and no default was given
    QStringList badFormats;      // "列名:%q": a format not understood, or a value that is no number

    bool clean() const { return unknownColumns.isEmpty() && emptyFields.isEmpty() && badFormats.isEmpty(); }
    void merge(const FieldReport &other);
};

// The text with every field filled in; `report` (optional) gathers what went wrong.
QString ExpandFields(const QString &text, const MergeRecord &record, FieldReport *report = nullptr);

// Whether the text holds a field at all.
bool HasFields(const QString &text);

// A text box's caption with its fields filled in; line breaks inside a
// value become the caption's own (CR LF).
QString ExpandCaption(const QString &caption, const MergeRecord &record, FieldReport *report = nullptr);

// Fills the fields of every text box's caption in place; line breaks
// inside a value become the text box's own (CR LF).
void ExpandTextBoxes(Document &doc, const MergeRecord &record, FieldReport *report = nullptr);

}  // namespace merge
