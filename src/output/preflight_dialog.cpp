/*
 * Turns the findings of a preflight check into a modal table with a summary line and a print or
 * cancel choice. The constructor counts the errors once into errors_; the summary text, the
 * default button and confirmPrint() all go by that count. merge::PreflightAllowsPrinting() is the
 * stricter gate: when it says no, the print button is disabled and confirmPrint() refuses. The
 * result is held by reference, so it must outlive the dialog.
 */
#include "preflight_dialog.h"

#include "preflight_messages.h"
#include "prompts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

PreflightDialog::PreflightDialog(const merge::PreflightResult &result, Prompts &prompts, QWidget *parent)
    : QDialog(parent), result_(result), prompts_(prompts)
{
    setObjectName(QStringLiteral("dlgPreflight"));
    setWindowTitle(kTitle);
    setModal(true);

    const QVector<merge::PreflightRow> rows = merge::PreflightRows(result);
    // summary() subtracts this count from findings.size(), which relies on one row for each
    // finding. It has to be set before summary() runs and before the default button is picked.
    errors_ = int(std::count_if(rows.begin(), rows.end(), [](const merge::PreflightRow &r) { return r.error; }));

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    summary_->setWordWrap(true);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("tblFindings"));
    table_->setAccessibleName(QStringLiteral("確認結果"));
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("種類"), QStringLiteral("レコード"), QStringLiteral("項目"), QStringLiteral("内容")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Errors first, each kind in the order found.
    QVector<merge::PreflightRow> ordered = rows;
    // Sorting comes before the cut to kMaxRows, so warnings cannot push errors out of the table:
    // with 1200 findings of which the last 5 are errors, those 5 fill the first rows and 995
    // warnings follow.
    std::stable_partition(ordered.begin(), ordered.end(), [](const merge::PreflightRow &r) { return r.error; });
    const int shown = int(std::min<qsizetype>(ordered.size(), kMaxRows));
    table_->setRowCount(shown);
    for (int i = 0; i < shown; ++i) {
        const merge::PreflightRow &r = ordered.at(i);
        const QStringList cells = {r.error ? QStringLiteral("エラー") : QStringLiteral("警告"), r.record, r.field, r.text};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (r.error)
                item->setForeground(QColor(192, 0, 0));
            table_->setItem(i, c, item);
        }
    }
    table_->resizeColumnsToContents();

    auto *buttons = new QDialogButtonBox(this);
    print_ = buttons->addButton(QStringLiteral("印刷"), QDialogButtonBox::AcceptRole);
    print_->setObjectName(QStringLiteral("cmdPrint"));
    print_->setEnabled(merge::PreflightAllowsPrinting(result));
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // With an error the safe answer is the one Enter gives.
    (errors_ > 0 ? cancel : print_)->setDefault(true);
    // The dialog stays open when the question is answered with no, because accept() runs only
    // after confirmPrint() agrees.
    connect(print_, &QPushButton::clicked, this, [this] {
        if (confirmPrint())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    summary_->setText(summary());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(640, 360);
}

QString PreflightDialog::summary() const
{
    const qsizetype warnings = result_.findings.size() - errors_;
    QString text = QStringLiteral("%1 件のレコードを確認しました。エラー %2 件、警告 %3 件。")
                       .arg(result_.records)
                       .arg(errors_)
                       .arg(warnings);
    // Exactly 1000 findings are all shown and get no note; the note starts at 1001.
    if (result_.findings.size() > kMaxRows)
        text += QStringLiteral("（最初の %1 件を表示）").arg(kMaxRows);
    if (!merge::PreflightAllowsPrinting(result_))
        text += QStringLiteral("\nこのままでは印刷できません。データファイルか印刷するレコードの範囲を直してください。");
    else if (errors_ > 0)
        text += QStringLiteral("\nエラーの項目は正しく印刷されません。");
    return text;
}

bool PreflightDialog::confirmPrint()
{
    // Tested here as well as on the button, since this method is public and can be called without
    // a click.
    if (!merge::PreflightAllowsPrinting(result_))
        return false;
    // Warnings alone print without a question.
    if (errors_ == 0)
        return true;
    return prompts_.ask(kTitle, kMsgUnknownColumns, Prompts::Buttons::YesNo, Prompts::Icon::Warning)
           == Prompts::Answer::Yes;
}
