// What the check before a batch found, in the window's words: one row of
// the preflight table a finding.
#pragma once

#include "preflight.h"

#include <QString>
#include <QVector>

namespace merge {

struct PreflightRow {
    bool error = false;   // stops the batch unless the user goes on (or cannot go on at all)
    QString record;       // "3", or empty for the whole batch
    QString field;        // "${住所}", "テキスト 2", or empty
    QString text;
};

QVector<PreflightRow> PreflightRows(const PreflightResult &result);

// Whether the batch can be printed at all: the file was read to the end of
// the range and the range picks records. Unknown columns do not forbid it;
// the user may print them as written.
bool PreflightAllowsPrinting(const PreflightResult &result);

}  // namespace merge
