/*
 * Turns a DataError into the Japanese sentence shown to the user. Faults tied to a place in the
 * file start with its line number, while those of the file as a whole (not opened, no header,
 * changed) go without it.
 */
#include "data_fault_message.h"

using merge::DataError;

QString DataFaultMessage(const DataError &e)
{
    const QString at = QStringLiteral("%1 行目: ").arg(e.line);
    switch (e.kind) {
    case DataError::Kind::None:
        return {};
    case DataError::Kind::CannotOpen:
        // DataIndex::read sets only the kind when the file is gone, so an empty detail is worded
        // as a missing file; a failed open brings the system's reason.
        return e.detail.isEmpty() ? QStringLiteral("データファイルが見つかりません。")
                                  : QStringLiteral("データファイルを開けません: %1").arg(e.detail);
    case DataError::Kind::NotText:
        return at + QStringLiteral("テキストファイル（CSV または TSV）ではありません。");
    case DataError::Kind::BadBytes:
        return at + QStringLiteral("UTF-8 でも Shift_JIS でもない文字があります。");
    case DataError::Kind::NoHeader:
        return QStringLiteral("列名を並べた見出し行がありません。");
    case DataError::Kind::FieldCount:
        return at + QStringLiteral("項目が %1 個あります（見出し行は %2 個）。").arg(e.fields).arg(e.headerFields);
    case DataError::Kind::OpenQuote:
        return at + QStringLiteral("引用符 \" で始まる項目がファイルの終わりまで閉じられていません。");
    case DataError::Kind::RecordTooLarge:
        return at + QStringLiteral("1 件のレコードが %1 バイトを超えています（引用符の閉じ忘れ？）。")
                        .arg(merge::DataFileReader::kMaxRecordBytes);
    case DataError::Kind::ReadFailed:
        return at + QStringLiteral("読み込めません: %1").arg(e.detail);
    case DataError::Kind::Changed:
        return QStringLiteral("データファイルが読み込んだ後に変更されています。選び直してください。");
    }
    // Reached only by a kind outside the enum's named values.
    return {};
}
