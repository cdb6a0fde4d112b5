// The check before a batch is printed: reads the chosen records of the data
// file once, fills in every text box for each, and lists what would come
// out wrong on the forms. Nothing is drawn; one record is held at a time.
#pragma once

#include "data_file.h"
#include "document.h"
#include "record_range.h"
#include "units.h"

#include <QSize>
#include <QString>
#include <QVector>
#include <functional>

namespace merge {

struct Finding {
    enum class Kind {
        DataFault,      // the data file cannot be read on (error)
        NoRecords,      // the range picks no record of the file (error)
        UnknownColumn,  // a field names no column (error): it would print as written
        BadFormat,      // a modifier not understood, or a value that is no number
        EmptyField,     // a record's value is empty and the field has no default
        OffThePaper,    // a filled-in text box runs past the paper's edge
    };
    Kind kind = Kind::DataFault;
    qint64 record = 0;   // the record it is in (0: the whole batch)
    int textBox = 0;     // OffThePaper: the text box, from 1
    QString name;        // the column or "column:modifier"
    double pastMm = 0;   // OffThePaper: how far past the edge
    DataError dataError;

    // Faults that stop a batch; the others are printed as they come.
    bool stopsPrinting() const
    {
        return kind == Kind::DataFault || kind == Kind::NoRecords || kind == Kind::UnknownColumn;
    }
};

// The finding as one English line, "record 3: 住所 is empty".
QString FindingText(const Finding &finding);

struct PreflightResult {
    QVector<Finding> findings;
    qint64 records = 0;        // records chosen and read
    qint64 fileRecords = 0;    // records read from the file (it may stop early)
    bool cancelled = false;    // stopped by the caller before the end: no verdict

    bool stopsPrinting() const;
};

// Told the records read from the file so far, before each; false stops the check.
using PreflightProgress = std::function<bool(qint64 fileRecords)>;

// pageTw: the page's size in twips as it is printed (turned with the
// paper); the text is measured at the screen scale it is laid out at.
PreflightResult RunPreflight(const Document &layout, const QString &dataPath, const RecordRange &range,
                             QSize pageTw, const units::PixelScale &screen, const PreflightProgress &goOn = {});

// How far a text box reaches past the page's edges, in twips (0 inside).
double TextBoxPastPageTw(const TextBox &box, QSize pageTw, const units::PixelScale &screen);

}  // namespace merge
