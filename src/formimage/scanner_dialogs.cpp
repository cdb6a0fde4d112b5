/*
 * Builds two modal-style windows from plain widgets: one picks a name from a list of scan devices,
 * the other edits scan conditions. The second keeps its state in a ScanConditions object; a button
 * changes that object first, and the labels are then rewritten from what it reports, so the
 * widgets hold no values of their own. OK and cancel differ only in the dialog's result code,
 * since each edit has already reached the object when the window closes.
 */
#include "scanner_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The width comes from two ▲ glyphs plus 12 pixels whatever the text is, so the ▲ and ▼ buttons of
// a row match. The tip doubles as the accessible name because a screen reader gets nothing useful
// from an arrow glyph.
QPushButton *arrowButton(const QString &text, const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("▲▲")) + 12);
    return b;
}

}  // namespace

SelectScannerDialog::SelectScannerDialog(const QList<imaging::ScanDevice> &devices, const QString &current,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName("frmSelectScanner");
    setWindowTitle(QStringLiteral("ソースの選択"));
    auto *label = new QLabel(QStringLiteral("ソース："), this);
    label->setObjectName("Label1");
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    // Keeps the box at least 24 characters wide when the list is empty or its names are short.
    combo1_->setMinimumContentsLength(24);
    for (const imaging::ScanDevice &d : devices) {
        combo1_->addItem(d.name);
        // The item just added is the last one, hence count() - 1.
        combo1_->setItemData(combo1_->count() - 1, d.description, Qt::ToolTipRole);
    }
    // findText() gives -1 when the current source is not in the list; the box then stays on its
    // first entry, or on none if there are no devices.
    const int at = combo1_->findText(current.trimmed());
    if (at >= 0)
        combo1_->setCurrentIndex(at);
    auto *choose = new QPushButton(QStringLiteral("選択"), this);
    choose->setObjectName("Command1");
    choose->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("Command2");

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(combo1_, 0, 1, 1, 2);
    grid->addWidget(choose, 1, 1);
    grid->addWidget(cancel, 1, 2);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives an empty string when the list had no devices.
QString SelectScannerDialog::chosenName() const { return combo1_->currentText().trimmed(); }

ScanConditionsDialog::ScanConditionsDialog(const ScannerValues &values, std::function<void()> help, QWidget *parent)
    : QDialog(parent), conditions_(values), help_(std::move(help))
{
    setObjectName("frmScan2");
    setWindowTitle(QStringLiteral("スキャン実行 "));

    auto *frame = new QGroupBox(QStringLiteral("スキャン条件"), this);
    frame->setObjectName("Frame1");
    auto *modes = new QVBoxLayout(frame);
    const QString modeNames[3] = {QStringLiteral("白黒２値"), QStringLiteral("グレースケール"),
                                  QStringLiteral("フルカラー")};
    // The index i doubles as the ScanMode value, so the order of modeNames must follow that enum:
    // the third button, i = 2, calls chooseMode(ScanMode(2)).
    for (int i = 0; i < 3; ++i) {
        jhoken_[i] = new QRadioButton(modeNames[i], frame);
        jhoken_[i]->setObjectName(QStringLiteral("Jhoken_%1").arg(i));
        modes->addWidget(jhoken_[i]);
        // Connected to clicked, not toggled: setChecked() in chooseMode() emits only toggled, so
        // it cannot call back into this slot.
        connect(jhoken_[i], &QRadioButton::clicked, this, [this, i] { chooseMode(ScanMode(i)); });
    }

    label4_ = new QLabel(QStringLiteral("ブライトネス"), this);
    label4_->setObjectName("Label4");
    label6_ = new QLabel(this);
    label6_->setObjectName("Label6");
    label6_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for the longest text expected, so the arrows beside it do not shift as the
    // value changes.
    label6_->setMinimumWidth(label6_->fontMetrics().horizontalAdvance(QStringLiteral("-45.000")));
    auto *command5 = arrowButton(QStringLiteral("▲"), "Command5", QStringLiteral("上げる"), this);
    auto *command7 = arrowButton(QStringLiteral("▼"), "Command7", QStringLiteral("下げる"), this);
    label5_ = new QLabel(QStringLiteral("コントラスト"), this);
    label5_->setObjectName("Label5");
    label7_ = new QLabel(this);
    label7_->setObjectName("Label7");
    label7_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    command6_ = arrowButton(QStringLiteral("▲"), "Command6", QStringLiteral("コントラストを上げる"), this);
    command8_ = arrowButton(QStringLiteral("▼"), "Command8", QStringLiteral("コントラストを下げる"), this);

    auto *dpiLabel = new QLabel(QStringLiteral("解像度"), this);
    // Radio buttons exclude each other among siblings of one parent. These two belong to the
    // dialog and the mode buttons to the frame, so choosing a resolution leaves the mode checked.
    option6_ = new QRadioButton(QStringLiteral("標準"), this);
    option6_->setObjectName("Option6");
    option7_ = new QRadioButton(QStringLiteral("高品位"), this);
    option7_->setObjectName("Option7");

    auto *ok = new QPushButton(QStringLiteral("O K"), this);
    ok->setObjectName("Command1");
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("Command2");
    auto *helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName("Command3");

    // Created without a parent because it is nested in another layout below; only the outermost
    // layout is installed on the dialog.
    auto *grid = new QGridLayout;
    grid->addWidget(label4_, 0, 0);
    grid->addWidget(label6_, 0, 1);
    grid->addWidget(command5, 0, 2);
    grid->addWidget(command7, 0, 3);
    grid->addWidget(label5_, 1, 0);
    grid->addWidget(label7_, 1, 1);
    grid->addWidget(command6_, 1, 2);
    grid->addWidget(command8_, 1, 3);
    grid->addWidget(dpiLabel, 2, 0);
    auto *dpiRow = new QHBoxLayout;
    dpiRow->addWidget(option6_);
    dpiRow->addWidget(option7_);
    grid->addLayout(dpiRow, 2, 1, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);

    auto *top = new QHBoxLayout;
    top->addWidget(frame);
    top->addLayout(grid);
    auto *all = new QVBoxLayout(this);
    // Ties the window to its size hint, so it shrinks or grows when showValues() hides or shows
    // the contrast row, and the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);
    all->addLayout(top);
    all->addLayout(buttons);

    connect(command5, &QPushButton::clicked, this, &ScanConditionsDialog::firstUp);
    connect(command7, &QPushButton::clicked, this, &ScanConditionsDialog::firstDown);
    connect(command6_, &QPushButton::clicked, this, &ScanConditionsDialog::contrastUp);
    connect(command8_, &QPushButton::clicked, this, &ScanConditionsDialog::contrastDown);
    connect(option6_, &QRadioButton::clicked, this, [this] { chooseFine(false); });
    connect(option7_, &QRadioButton::clicked, this, [this] { chooseFine(true); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // help_ is looked up at each click, so a handler given later through setHelp() takes effect;
    // with none set the button does nothing.
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (help_)
            help_();
    });

    // Checking buttons from code emits no clicked signal, so showing the starting values does not
    // alter conditions_.
    jhoken_[int(conditions_.mode())]->setChecked(true);
    (conditions_.values().extended ? option7_ : option6_)->setChecked(true);
    showValues();
}

// Must follow any change of mode or value: the caption, the number and whether contrast applies at
// all are read afresh from conditions_.
void ScanConditionsDialog::showValues()
{
    label4_->setText(conditions_.firstCaption());
    label6_->setText(conditions_.firstText());
    const bool contrast = conditions_.contrastShown();
    for (QWidget *w : {static_cast<QWidget *>(label5_), static_cast<QWidget *>(label7_),
                       static_cast<QWidget *>(command6_), static_cast<QWidget *>(command8_)})
        w->setVisible(contrast);
    label7_->setText(contrast ? conditions_.contrastText() : QString());
}

// A click has already checked the button, but a direct call has not, so it is checked here too.
void ScanConditionsDialog::chooseMode(ScanMode mode)
{
    conditions_.chooseMode(mode);
    jhoken_[int(mode)]->setChecked(true);
    showValues();
}

void ScanConditionsDialog::firstUp()
{
    conditions_.firstUp();
    showValues();
}

void ScanConditionsDialog::firstDown()
{
    conditions_.firstDown();
    showValues();
}

void ScanConditionsDialog::contrastUp()
{
    conditions_.contrastUp();
    showValues();
}

void ScanConditionsDialog::contrastDown()
{
    conditions_.contrastDown();
    showValues();
}

// Needs no showValues(), as none of the labels it writes shows the resolution.
void ScanConditionsDialog::chooseFine(bool fine)
{
    conditions_.setFine(fine);
    (fine ? option7_ : option6_)->setChecked(true);
}
