/*
 * Shows which record of how many is on display and turns clicks, shortcut keys and typed numbers
 * into one signal, recordChosen. A click does not step the number itself: it emits the
 * neighbouring number and leaves the box as it was, so the owner has to show that record and then
 * call setRecords. The number box holds the position and its limits, and the click handlers and
 * current() read them from there.
 */
#include "record_scrubber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

namespace {

QToolButton *stepButton(QWidget *parent, const char *name, const QString &arrow, const QString &tip,
                        QKeySequence key)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(arrow);
    b->setShortcut(key);
    b->setToolTip(QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
    // Arrow-only: screen readers and desktop automation find it by name.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    // Holding a button down repeats its click; the number moves on between repeats only if the
    // owner answers the signal with setRecords.
    b->setAutoRepeat(true);
    return b;
}

}  // namespace

RecordScrubber::RecordScrubber(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordScrubber"));
    back_ = stepButton(this, "cmdRecordBack", QStringLiteral("◀"), QStringLiteral("前のレコード"),
                       QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    next_ = stepButton(this, "cmdRecordNext", QStringLiteral("▶"), QStringLiteral("次のレコード"),
                       QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("txtRecord"));
    number_->setAccessibleName(QStringLiteral("レコード番号"));
    number_->setToolTip(QStringLiteral("表示するレコードの番号"));
    number_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    number_->setAlignment(Qt::AlignRight);
    // Typing a number shows its record at Enter, not at every digit.
    number_->setKeyboardTracking(false);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblRecordCount"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(back_);
    row->addWidget(number_);
    row->addWidget(count_);
    row->addWidget(next_);

    // The limits come from the last setRecords. After setRecords(0, 0) both ends are 0, so neither
    // button emits anything.
    connect(back_, &QToolButton::clicked, this, [this] {
        if (number_->value() > number_->minimum())
            emit recordChosen(number_->value() - 1);
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        if (number_->value() < number_->maximum())
            emit recordChosen(number_->value() + 1);
    });
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) { emit recordChosen(n); });
    setRecords(0, 0);
}

void RecordScrubber::setRecords(qint64 current, qint64 count)
{
    constexpr qint64 kMost = std::numeric_limits<int>::max();
    // Both setRange and setValue can change the value; unblocked, that would come back as a
    // recordChosen the user never asked for.
    const QSignalBlocker quiet(number_);
    // The box holds an int, so larger numbers are cut to its maximum, while the label still shows
    // the full count.
    number_->setRange(count > 0 ? 1 : 0, int(std::min(count, kMost)));
    number_->setValue(int(std::min(current, kMost)));
    count_->setText(QStringLiteral("/ %1").arg(count));
    // Wide enough for the largest number, so the row keeps its width while stepping.
    number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QString::number(count)) + 12);
    back_->setEnabled(current > 1);
    next_->setEnabled(current < count);
}

qint64 RecordScrubber::current() const
{
    return number_->value();
}
