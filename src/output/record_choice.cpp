/*
 * Lets the user print all records of a data file or a typed selection of them. Two radio buttons
 * hold the choice and the line edit holds the text, which is parsed only when chosen() is called.
 * Until then an invalid range can stand in the field, and the caller has to handle the nullopt.
 */
#include "record_choice.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

RecordChoice::RecordChoice(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("fraRecords"));
    all_ = new QRadioButton(QStringLiteral("すべてのレコード"), this);
    all_->setObjectName(QStringLiteral("optAllRecords"));
    all_->setChecked(true);
    some_ = new QRadioButton(QStringLiteral("レコード指定："), this);
    some_->setObjectName(QStringLiteral("optSomeRecords"));
    range_ = new QLineEdit(this);
    range_->setObjectName(QStringLiteral("txtRecords"));
    range_->setAccessibleName(QStringLiteral("印刷するレコード"));
    range_->setPlaceholderText(QStringLiteral("例: 1-20,25"));
    // Typing a range chooses it.
    connect(range_, &QLineEdit::textEdited, this, [this] { some_->setChecked(true); });
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(all_, 0, 0);
    grid->addWidget(some_, 0, 1);
    grid->addWidget(range_, 0, 2);
    grid->setColumnStretch(2, 1);
    // Gives the box its plain title before a file is attached; -1 leaves out the count.
    showFile(QString(), -1);
}

// For "list.csv" with 120 records the title is "差し込み印刷：list.csv（120 件）". The count is formatted
// before it is appended, so a "%1" in a file name is left alone.
void RecordChoice::showFile(const QString &fileName, qint64 records)
{
    QString title = QStringLiteral("差し込み印刷");
    if (!fileName.isEmpty())
        title += QStringLiteral("：") + fileName;
    if (records >= 0)
        title += QStringLiteral("（%1 件）").arg(records);
    setTitle(title);
}

// With "all" checked the typed text is ignored, even if it is invalid. Otherwise "１－２０" is
// normalized to "1-20" before parsing.
std::optional<merge::RecordRange> RecordChoice::chosen() const
{
    if (all_->isChecked())
        return merge::RecordRange();
    // Full-width digits and dashes, as an input method types them, count too.
    return merge::RecordRange::parse(range_->text().normalized(QString::NormalizationForm_KC));
}

void RecordChoice::chooseAll() { all_->setChecked(true); }

void RecordChoice::chooseRange(const QString &text)
{
    range_->setText(text);
    // setText() does not emit textEdited, so the handler that selects this button on typing does
    // not run and it has to be checked here.
    some_->setChecked(true);
}
