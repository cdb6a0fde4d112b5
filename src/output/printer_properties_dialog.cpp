/*
 * Builds a modal form from a queue's description and turns the user's choices back into printer
 * settings. The constructor fills each list from the queue and preselects the initial value where
 * it is still offered, and result() reads the widgets over a copy of the initial settings.
 * Whatever the form cannot show therefore passes through unchanged. edit() ties the two together
 * and gives settings back only after OK.
 */
#include "printer_properties_dialog.h"

#include "paper_names.h"
#include "tray_choice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The index of the entry carrying `data`, else `fallback`.
int indexOf(const QComboBox *box, const QVariant &data, int fallback)
{
    // findData() gives -1 for a value the list lacks, for example a stored choice the queue no
    // longer offers.
    const int i = box->findData(data);
    return i >= 0 ? i : fallback;
}

}  // namespace

PrinterPropertiesDialog::PrinterPropertiesDialog(const QueueDescription &queue, const PrinterSettings &initial,
                                                 QWidget *parent)
    : QDialog(parent), initial_(initial)
{
    setObjectName(QStringLiteral("frmPrinterProperties"));
    setWindowTitle(QStringLiteral("%1 のプロパティ").arg(queue.name));
    setModal(true);

    auto *orientation = new QGroupBox(QStringLiteral("印刷の向き"), this);
    orientation->setObjectName(QStringLiteral("fraOrientation"));
    // Both radio buttons have the group box as parent, which makes Qt keep them mutually
    // exclusive; result() relies on this and asks only the landscape button.
    optPortrait_ = new QRadioButton(QStringLiteral("縦"), orientation);
    optPortrait_->setObjectName(QStringLiteral("optPortrait"));
    optLandscape_ = new QRadioButton(QStringLiteral("横"), orientation);
    optLandscape_->setObjectName(QStringLiteral("optLandscape"));
    (initial.landscape() ? optLandscape_ : optPortrait_)->setChecked(true);
    auto *orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(optPortrait_);
    orientationRow->addWidget(optLandscape_);
    orientationRow->addStretch();

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    cboPaper_ = new QComboBox(this);
    cboPaper_->setObjectName(QStringLiteral("cboPaper"));
    // Stays -1 until an entry with paper code 9 has been added, since index 0 is a valid position.
    int a4 = -1;
    for (const QueueMedia &m : queue.media) {
        // Settings hold the paper as a code, so a medium without a positive one could not be
        // stored by result().
        if (m.paperCode <= 0)
            continue;
        cboPaper_->addItem(m.text.isEmpty() ? PaperName(m.paperCode) : m.text, m.paperCode);
        if (m.paperCode == 9)
            a4 = cboPaper_->count() - 1;
    }
    // Tries the initial paper, then A4, then the first entry. With no entries at all the index
    // stays -1, which result() takes as "keep the initial paper".
    cboPaper_->setCurrentIndex(indexOf(cboPaper_, initial.dmPaperSize, a4 >= 0 ? a4 : 0));
    form->addRow(QStringLiteral("用紙サイズ"), cboPaper_);

    cboTray_ = new QComboBox(this);
    cboTray_->setObjectName(QStringLiteral("cboTray"));
    if (queue.trays.isEmpty()) {
        cboTray_->addItem(QStringLiteral("規定値"), QString());
        // The disabled state is also a signal to result(): the placeholder entry must not
        // overwrite the tray in the initial settings.
        cboTray_->setEnabled(false);
    } else {
        for (const QueueChoice &t : TraysToOffer(queue))
            cboTray_->addItem(t.text, t.keyword);
        // No tray chosen, or the queue's own automatic one: the automatic entry.
        const QString chosen = IsAutomaticTray(initial.dmDefaultSource) ? QString() : initial.dmDefaultSource;
        // A tray the queue no longer offers falls back to the first entry.
        cboTray_->setCurrentIndex(indexOf(cboTray_, chosen, 0));
    }
    form->addRow(QStringLiteral("給紙方法"), cboTray_);

    spnCopies_ = new QSpinBox(this);
    spnCopies_->setObjectName(QStringLiteral("spnCopies"));
    spnCopies_->setRange(1, 999);
    // Stored values outside the range are pulled to its nearest end: 0 shows as 1, 1200 as 999.
    spnCopies_->setValue(std::clamp(initial.dmCopies, 1, 999));
    form->addRow(QStringLiteral("部数"), spnCopies_);

    for (const QueueOption &o : queue.options) {
        // An option without choices gets no list and no entry in optionLists_, so a value already
        // stored for it survives result().
        if (o.choices.isEmpty())
            continue;
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cboOption_%1").arg(o.keyword));
        for (const QueueChoice &c : o.choices)
            box->addItem(c.text.isEmpty() ? c.keyword : c.text, c.keyword);
        // The fallback has two stages: the stored choice if the list has it, else the queue's
        // default, else the first entry. With the default at index 2 and a stored choice that is
        // gone, index 2 is selected.
        const int byDefault = indexOf(box, o.defaultChoice, 0);
        box->setCurrentIndex(indexOf(box, initial.options.value(o.keyword, o.defaultChoice), byDefault));
        form->addRow(o.text.isEmpty() ? o.keyword : o.text, box);
        // The keyword is kept beside its list because result() needs it as the key in the options.
        optionLists_.append({o.keyword, box});
    }

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // accept() and reject() set the code that exec() returns and edit() tests.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(orientation);
    column->addLayout(form);
    column->addStretch();
    column->addWidget(buttons);
    setMinimumWidth(360);
}

PrinterSettings PrinterPropertiesDialog::result() const
{
    // Starts from the initial settings so that fields without a widget, and options this queue
    // does not list, keep their values.
    PrinterSettings s = initial_;
    s.dmOrientation = optLandscape_->isChecked() ? 2 : 1;
    if (cboPaper_->currentIndex() >= 0)
        s.dmPaperSize = cboPaper_->currentData().toInt();
    if (cboTray_->isEnabled())
        s.dmDefaultSource = cboTray_->currentData().toString();
    s.dmCopies = spnCopies_->value();
    // Writes each listed option, changed or not, so a stored choice that was replaced by a
    // fallback in the constructor is replaced in the settings too.
    for (const auto &[keyword, box] : optionLists_)
        s.options[keyword] = box->currentData().toString();
    return s;
}

std::optional<PrinterSettings> PrinterPropertiesDialog::edit(const QueueDescription &queue,
                                                             const PrinterSettings &initial, QWidget *parent)
{
    // The dialog lives on the stack, so the widgets are still there when result() reads them after
    // exec() has returned.
    PrinterPropertiesDialog dialog(queue, initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.result();
}
