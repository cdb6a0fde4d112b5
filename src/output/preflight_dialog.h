// The check before a batch is printed, shown when it found anything: a
// table of the faults (errors first in colour) and the warnings, each with
// its record and field, and the choice to print or not. Errors that leave
// nothing to print (an unreadable data file, an empty range) allow no
// printing; a field naming no column prints as written, so printing with
// one asks first.
#pragma once

#include "preflight.h"

#include <QDialog>

class Prompts;
class QLabel;
class QPushButton;
class QTableWidget;

class PreflightDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("印刷前の確認");
    static inline const QString kMsgUnknownColumns =
        QStringLiteral("データファイルにない列名の差し込み項目があります。\n"
                       "その項目は「${…}」のまま印刷されます。\n\n印刷しますか？");
    // The table shows no more rows than this; the summary gives the count.
    static constexpr int kMaxRows = 1000;

    PreflightDialog(const merge::PreflightResult &result, Prompts &prompts, QWidget *parent = nullptr);

    // The print button's rules: false when the batch cannot be printed or
    // the user does not go on past unknown columns.
    bool confirmPrint();

    QTableWidget *table() const { return table_; }
    QString summary() const;

private:
    const merge::PreflightResult &result_;
    Prompts &prompts_;
    QLabel *summary_;
    QTableWidget *table_;
    QPushButton *print_;
    int errors_ = 0;
};
