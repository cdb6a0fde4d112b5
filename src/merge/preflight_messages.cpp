/*
 * Turns the findings of the check into table rows and decides whether the batch may go on.
 * PreflightRows keeps the findings' order, one row for each; PreflightAllowsPrinting goes by their
 * kinds alone and is laxer than the error flag in the rows.
 */
#include "preflight_messages.h"

#include "data_fault_message.h"

#include <algorithm>

namespace merge {

QVector<PreflightRow> PreflightRows(const PreflightResult &result)
{
    QVector<PreflightRow> rows;
    rows.reserve(result.findings.size());
    for (const Finding &f : result.findings) {
        PreflightRow row;
        // An unknown column is marked as an error here, although PreflightAllowsPrinting lets it
        // pass.
        row.error = f.stopsPrinting();
        if (f.record > 0)
            row.record = QString::number(f.record);
        switch (f.kind) {
        case Finding::Kind::DataFault:
            row.text = DataFaultMessage(f.dataError);
            break;
        case Finding::Kind::NoRecords:
            row.text = QStringLiteral("指定した範囲にデータファイルのレコードがありません");
            break;
        case Finding::Kind::UnknownColumn:
            row.field = QStringLiteral("${%1}").arg(f.name);
            row.text = QStringLiteral("データファイルにこの列がありません（このまま印刷されます）");
            break;
        case Finding::Kind::BadFormat:
            // The name carries its modifier, so the cell reads like "${金額:%q}".
            row.field = QStringLiteral("${%1}").arg(f.name);
            row.text = QStringLiteral("書式を当てはめられません（値が数値でないか、書式の誤り）");
            break;
        case Finding::Kind::EmptyField:
            row.field = QStringLiteral("${%1}").arg(f.name);
            row.text = QStringLiteral("値が空です");
            break;
        case Finding::Kind::OffThePaper:
            row.field = QStringLiteral("テキスト %1").arg(f.textBox);
            row.text = QStringLiteral("文字が用紙の端から %1 mm はみ出します").arg(f.pastMm, 0, 'f', 1);
            break;
        }
        rows.append(row);
    }
    return rows;
}

// True when there are no findings, or only ones the user may accept. It does not look at
// result.cancelled, so a true result for a cancelled check says nothing about the records left
// unread.
bool PreflightAllowsPrinting(const PreflightResult &result)
{
    return std::none_of(result.findings.begin(), result.findings.end(), [](const Finding &f) {
        return f.kind == Finding::Kind::DataFault || f.kind == Finding::Kind::NoRecords;
    });
}

}  // namespace merge
