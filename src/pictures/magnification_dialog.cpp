/*
 * Lets the user pick a scale with a slider and shows what size a box of the given twips gets.
 * Every change of the slider's value runs through one handler, which updates the percentage, then
 * the readouts, then tells listeners the factor. The slider holds the only copy of the scale, and
 * the too-large answers are read back from the label texts, so number, colour and answer agree.
 * ask() resets the slider, runs the dialog and returns the factor.
 */
#include "magnification_dialog.h"

#include "units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The readout is what the user compares with the paper, so the shown
// number decides the colour: "210" is black, "210.1" is red.
bool shownAbove(const QString &mmText, double limitMm)
{
    return mmText.toDouble() > limitMm;
}

void colourReadout(QLabel *label, bool tooLarge)
{
    // Works on a copy of the label's own palette so that its other colours stay. Black is set
    // explicitly, because a readout that was red must turn back when the box fits again.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tooLarge ? QColor(255, 0, 0) : QColor(0, 0, 0));
    label->setPalette(pal);
}

}  // namespace

MagnificationDialog::MagnificationDialog(double widthTw, double heightTw, QWidget *parent)
    : QDialog(parent), widthTw_(widthTw), heightTw_(heightTw)
{
    setObjectName("frmMagni");
    setWindowTitle(QStringLiteral("貼り付け画像の拡大率"));
    setModal(true);

    slider1_ = new QSlider(Qt::Horizontal, this);
    slider1_->setObjectName("Slider1");
    // The range has to come before the value: a new QSlider ends at 99 and would cut the starting
    // 100 down to that.
    slider1_->setRange(kMinPercent, kMaxPercent);
    slider1_->setSingleStep(kSmallStep);
    slider1_->setPageStep(kLargeStep);
    slider1_->setTickInterval(kTickInterval);
    slider1_->setTickPosition(QSlider::TicksBelow);
    slider1_->setValue(kStartPercent);
    // Room for a visible gap between the 39 tick marks.
    slider1_->setMinimumWidth(4 * (kMaxPercent - kMinPercent) / kTickInterval + 40);

    auto *small = namedLabel(this, "Label3(1)", QStringLiteral("小"));
    auto *large = namedLabel(this, "Label3(0)", QStringLiteral("大"));
    auto *percent = namedLabel(this, "lblPercent", QString::number(kStartPercent));
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for four digits, more than the largest value needs, so the row does not shift between
    // 99 and 100.
    percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("2000")));
    auto *percentUnit = namedLabel(this, "Label2(1)", QStringLiteral("％"));

    lblYoko_ = namedLabel(this, "lblYoko", QString());
    lblTate_ = namedLabel(this, "lblTate", QString());
    const int readoutWidth = lblYoko_->fontMetrics().horizontalAdvance(QStringLiteral("8888.8"));
    // Width and height lean towards the "×" between them, which keeps its
    // place while the slider moves; the width's box is wide enough for any
    // reading, the height simply runs on to "mm".
    lblYoko_->setMinimumWidth(readoutWidth);
    lblYoko_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *times = namedLabel(this, "Label2(2)", QStringLiteral("×"));
    auto *mm = namedLabel(this, "Label2(0)", QStringLiteral("mm"));

    cmdMgOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdMgOK_->setObjectName("cmdMgOK");
    cmdMgOK_->setDefault(true);
    cmdMgCan_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdMgCan_->setObjectName("cmdMgCan");

    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(small);
    sliderRow->addWidget(slider1_, 1);
    sliderRow->addWidget(large);
    sliderRow->addSpacing(12);
    sliderRow->addWidget(percent);
    sliderRow->addWidget(percentUnit);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->addStretch(1);
    sizeRow->addWidget(lblYoko_);
    sizeRow->addWidget(times);
    sizeRow->addWidget(lblTate_);
    sizeRow->addWidget(mm);
    sizeRow->addStretch(1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdMgOK_);
    buttonRow->addWidget(cmdMgCan_);

    auto *column = new QVBoxLayout(this);
    // The dialog is held at the layout's size hint: it cannot be resized by hand, and it follows
    // when the height readout needs more room.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(sliderRow);
    column->addSpacing(4);
    column->addLayout(sizeRow);
    column->addSpacing(8);
    column->addLayout(buttonRow);

    // The percent label is captured by pointer and belongs to the dialog, as the slider does. The
    // readouts are refreshed before the signal goes out, so a listener that asks for widthText()
    // gets the new size.
    connect(slider1_, &QSlider::valueChanged, this, [this, percent](int value) {
        percent->setNum(value);
        refresh();
        emit factorChanged(value / 100.0);
    });
    connect(cmdMgOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdMgCan_, &QPushButton::clicked, this, &QDialog::reject);

    // The starting value was set before the handler was connected, so the readouts are still empty
    // and need this first fill.
    refresh();
}

void MagnificationDialog::setSlider(int percent)
{
    // 250 becomes 200 and 5 becomes 10. The readouts follow through valueChanged; setting the
    // value already shown emits nothing, and the readouts are then right as they are.
    slider1_->setValue(std::clamp(percent, kMinPercent, kMaxPercent));
}

int MagnificationDialog::slider() const { return slider1_->value(); }

QString MagnificationDialog::widthText() const { return lblYoko_->text(); }
QString MagnificationDialog::heightText() const { return lblTate_->text(); }
bool MagnificationDialog::widthTooLarge() const { return shownAbove(widthText(), kMaxWidthMm); }
bool MagnificationDialog::heightTooLarge() const { return shownAbove(heightText(), kMaxHeightMm); }

void MagnificationDialog::refresh()
{
    // The texts must be set before the colours, since the too-large tests read the labels. For
    // example, 150 per cent of a width of 5670 twips is 8505 twips, turned into millimetres for
    // the label.
    const int v = slider();
    lblYoko_->setText(units::TwipsToMmText(v * widthTw_ / 100.0));
    lblTate_->setText(units::TwipsToMmText(v * heightTw_ / 100.0));
    colourReadout(lblYoko_, widthTooLarge());
    colourReadout(lblTate_, heightTooLarge());
}

void MagnificationDialog::placeOver(const QWidget *owner)
{
    // Without an owner the dialog's position is left alone.
    if (!owner)
        return;
    const QRect inner = owner->contentsRect();
    move(owner->mapToGlobal(QPoint(inner.width() / 2, inner.height() / 2)));
}

std::optional<double> MagnificationDialog::ask()
{
    // Going through the slider means that a dialog used before, left at 150 say, sends
    // factorChanged(1.0) here, before it is shown, and the owner's outline starts at full size
    // too.
    setSlider(kStartPercent);
    slider1_->setFocus();
    // Cancelling does not move the slider or send another factorChanged; an owner that drew a
    // scaled outline learns of it from the empty result.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return factor();
}
