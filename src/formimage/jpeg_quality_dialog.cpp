/*
 * Asks for a JPEG quality from 0 to 100, by typing or with two step buttons that repeat while
 * held. The buttons change quality_ and the field together, whereas typed text is read only when
 * OK is pressed. The caller runs the dialog and takes quality() after it was accepted.
 */
#include "jpeg_quality_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

JpegQualityDialog::JpegQualityDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmJpeg");
    setWindowTitle(QStringLiteral("JPG保存ｵﾌﾟｼｮﾝ"));

    auto *label = new QLabel(QStringLiteral("品質（0～100%）"), this);
    label->setObjectName("Label1");
    text1_ = new QLineEdit(QString::number(kInitialQuality), this);
    text1_->setObjectName("Text1");
    cmdUp_ = new QPushButton(QStringLiteral("∧"), this);
    cmdUp_->setObjectName("cmdUp");
    cmdDown_ = new QPushButton(QStringLiteral("∨"), this);
    cmdDown_->setObjectName("cmdDown");
    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setObjectName("Command1");
    command1_->setDefault(true);
    command2_ = new QPushButton(QStringLiteral("取消"), this);
    command2_->setObjectName("Command2");
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(kRepeatMs);

    for (QPushButton *b : {cmdUp_, cmdDown_})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("∧∧")) + 12);

    auto *grid = new QGridLayout(this);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(text1_, 1, 0);
    grid->addWidget(cmdUp_, 1, 1);
    grid->addWidget(cmdDown_, 1, 2);
    grid->addWidget(command1_, 2, 0);
    grid->addWidget(command2_, 2, 1, 1, 2);

    connect(cmdUp_, &QPushButton::clicked, this, &JpegQualityDialog::stepUp);
    connect(cmdDown_, &QPushButton::clicked, this, &JpegQualityDialog::stepDown);
    // A press only starts the timer; the single step comes from clicked, which Qt sends after
    // released. Holding the up button for half a second from 80 gives two ticks and then the
    // click, ending at 83.
    connect(cmdUp_, &QPushButton::pressed, this, [this] { startRepeat(1); });
    connect(cmdDown_, &QPushButton::pressed, this, [this] { startRepeat(-1); });
    connect(cmdUp_, &QPushButton::released, this, &JpegQualityDialog::stopRepeat);
    connect(cmdDown_, &QPushButton::released, this, &JpegQualityDialog::stopRepeat);
    connect(timer1_, &QTimer::timeout, this, &JpegQualityDialog::tick);
    connect(command1_, &QPushButton::clicked, this, &JpegQualityDialog::confirm);
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
}

int JpegQualityDialog::QualityFromText(const QString &text)
{
    // Like reading a number from the start of the text: "55.7abc" is 55.7.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    const double value = m.captured(1).toDouble();
    // A run of digits too long for a double becomes infinite and gives 0, not 100.
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // The pattern knows no exponent, so "1e2" is read as 1.
    return int(std::clamp(std::trunc(value), 0.0, 100.0));
}

void JpegQualityDialog::showQuality(int value)
{
    quality_ = value;
    text1_->setText(QString::number(value));
}

void JpegQualityDialog::stepUp()
{
    showQuality(std::min(100, quality_ + 1));
    // With the focus on OK, Enter accepts the value just reached.
    command1_->setFocus();
}

void JpegQualityDialog::stepDown()
{
    showQuality(std::max(0, quality_ - 1));
    command1_->setFocus();
}

void JpegQualityDialog::startRepeat(int direction)
{
    direction_ = direction;
    timer1_->start();
}

void JpegQualityDialog::stopRepeat()
{
    timer1_->stop();
    direction_ = 0;
    command1_->setFocus();
}

// Uses the same limits as the step methods but leaves the focus alone: a held button that loses
// focus counts as released in Qt, which would stop the repeat.
void JpegQualityDialog::tick()
{
    if (direction_ > 0)
        showQuality(std::min(100, quality_ + 1));
    else if (direction_ < 0)
        showQuality(std::max(0, quality_ - 1));
}

bool JpegQualityDialog::repeating() const { return timer1_->isActive(); }

void JpegQualityDialog::confirm()
{
    // Stored before accept() closes the dialog, since the caller reads quality() as soon as exec()
    // returns.
    quality_ = QualityFromText(text1_->text());
    accept();
}
