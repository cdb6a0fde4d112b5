/*
 * Shows four millimetre fields and hands their values back; OK and Cancel just end the dialog, and
 * applying the result is left to the caller. The fields are kept in one array in the order left,
 * top, width, height, which filling and reading both rely on. Call setPlacement before showing the
 * dialog, then read placement() once it is accepted.
 */
#include "placement_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

PlacementDialog::PlacementDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPlacement"));
    setWindowTitle(QStringLiteral("位置とサイズ"));
    auto *form = new QFormLayout(this);
    static const char *names[4] = {"txtLeft", "txtTop", "txtWidth", "txtHeight"};
    static const char *captions[4] = {"左端(&L)", "上端(&T)", "幅(&W)", "高さ(&H)"};
    for (int i = 0; i < 4; ++i) {
        auto *f = new QDoubleSpinBox(this);
        f->setObjectName(QString::fromLatin1(names[i]));
        // The spin box rounds to this many decimals, so placement() yields tenths.
        f->setDecimals(1);
        f->setSingleStep(0.1);
        // Beyond either paper edge, as far as a drag can put things.
        f->setRange(i < 2 ? -999.9 : 0.0, 999.9);
        f->setSuffix(QStringLiteral(" mm"));
        f->setAlignment(Qt::AlignRight);
        // The letter after & becomes the shortcut to the field, because addRow makes the field its
        // label's buddy.
        form->addRow(QString::fromUtf8(captions[i]), f);
        fields_[i] = f;
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void PlacementDialog::setPlacement(const PlacementMm &mm, bool sizeTypable)
{
    const double values[4] = {mm.left, mm.top, mm.width, mm.height};
    // setValue clamps to the field's range, so a width of 1200 would be shown and read back as
    // 999.9.
    for (int i = 0; i < 4; ++i)
        fields_[i]->setValue(values[i]);
    for (int i = 2; i < 4; ++i) {
        // Set both ways on each call, so a dialog used for a text box can serve an item next.
        fields_[i]->setReadOnly(!sizeTypable);
        fields_[i]->setEnabled(sizeTypable);
    }
    // With the number selected and focused, typing replaces the left value at once.
    fields_[0]->selectAll();
    fields_[0]->setFocus();
}

PlacementMm PlacementDialog::placement() const
{
    return {fields_[0]->value(), fields_[1]->value(), fields_[2]->value(), fields_[3]->value()};
}
