#include "preflight_messages.h"

#include <algorithm>

namespace merge {

QString DataErrorMessage(const DataError &e)
{
    const QString at = QStringLiteral("%1 行目: ").arg(e.line);
    switch (e.kind) {
    case DataError::Kind::None:
        return {};
    case DataError::Kind::CannotOpen:
        return QStringLiteral("データファイルを開けません（%1）").arg(e.detail);
    case DataError::Kind::NotText:
        return at + QStringLiteral("データファイルがテキスト（CSV・TSV）ではありません");
    case DataError::Kind::BadBytes:
        return at + QStringLiteral("UTF-8 でも Shift_JIS でもない文字があります");
    case DataError::Kind::NoHeader:
        return QStringLiteral("データファイルに列名の行（見出し）がありません");
    case DataError::Kind::FieldCount:
        return at + QStringLiteral("項目が %1 個あります（見出しは %2 個）").arg(e.fields).arg(e.headerFields);
    case DataError::Kind::OpenQuote:
        return at + QStringLiteral("引用符（\"）で始まる項目がファイルの終わりまで閉じていません");
    case DataError::Kind::RecordTooLarge:
        return at + QStringLiteral("1 件のレコードが %1 バイトを超えています（引用符の閉じ忘れ？）")
                        .arg(DataFileReader::kMaxRecordBytes);
    case DataError::Kind::ReadFailed:
        return at + QStringLiteral("データファイルを読めません（%1）").arg(e.detail);
    }
    return {};
}

QVector<PreflightRow> PreflightRows(const PreflightResult &result)
{
    QVector<PreflightRow> rows;
    rows.reserve(result.findings.size());
    for (const Finding &f : result.findings) {
        PreflightRow row;
        row.error = f.stopsPrinting();
        if (f.record > 0)
            row.record = QString::number(f.record);
        switch (f.kind) {
        case Finding::Kind::DataFault:
            row.text = DataErrorMessage(f.dataError);
            break;
        case Finding::Kind::NoRecords:
            row.text = QStringLiteral("指定した範囲にデータファイルのレコードがありません");
            break;
        case Finding::Kind::UnknownColumn:
            row.field = QStringLiteral("${%1}").arg(f.name);
            row.text = QStringLiteral("データファイルにこの列がありません（このまま印刷されます）");
            break;
        case Finding::Kind::BadFormat:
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

bool PreflightAllowsPrinting(const PreflightResult &result)
{
    return std::none_of(result.findings.begin(), result.findings.end(), [](const Finding &f) {
        return f.kind == Finding::Kind::DataFault || f.kind == Finding::Kind::NoRecords;
    });
}

}  // namespace merge
