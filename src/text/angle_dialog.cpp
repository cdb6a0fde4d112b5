/*
 * Asks for a whole angle and a turning direction and hands back one counter-clockwise angle. Input
 * passes two gates: the event filter stops unwanted keys before the field sees them, and the
 * textChanged handler repairs whatever text results. value() then reads the repaired text, and
 * resultAngle() applies the direction.
 */
#include "angle_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AngleDialog::AngleDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAngle");
    setWindowTitle(QStringLiteral("カスタム回転"));
    setModal(true);

    auto *label = new QLabel(QStringLiteral("角度"), this);
    label->setObjectName("Label1");
    txtAngle_ = new QLineEdit(QStringLiteral("0"), this);
    txtAngle_->setObjectName("txtAngle");
    txtAngle_->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtAngle_->setContextMenuPolicy(Qt::NoContextMenu);
    txtAngle_->setAcceptDrops(false);
    txtAngle_->installEventFilter(this);
    // setText emits textChanged again, so the repair repeats until normalised() returns its input:
    // "007" becomes "07", then "7". The comparison is what ends the recursion. The initial "0" was
    // set before this connection and so stays.
    connect(txtAngle_, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString fixed = normalised(text);
        if (fixed != text)
            txtAngle_->setText(fixed);
        txtAngle_->end(false);
    });

    auto *frame = new QGroupBox(this);
    frame->setObjectName("Frame1");
    opLeft_ = new QRadioButton(QStringLiteral("反時計回り"), frame);
    opLeft_->setObjectName("opLeft");
    opLeft_->setChecked(true);
    opRight_ = new QRadioButton(QStringLiteral("時計回り"), frame);
    opRight_->setObjectName("opRight");
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(opLeft_);
    frameLayout->addWidget(opRight_);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    auto *no = new QPushButton(QStringLiteral("キャンセル"), this);
    no->setObjectName("cmdNo");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtAngle_, 0, 1);
    grid->addWidget(frame, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(no);
    grid->addLayout(buttons, 2, 0, 1, 2);

    txtAngle_->setFocus();
    txtAngle_->end(false);
}

void AngleDialog::setClockwise(bool clockwise)
{
    (clockwise ? opRight_ : opLeft_)->setChecked(true);
}

int AngleDialog::value() const { return txtAngle_->text().toInt(); }

// Clockwise 90 gives 270. Clockwise 0 gives 360, which TextBoxMenu::applyCustomAngle treats like
// 0, as no turn.
int AngleDialog::resultAngle() const { return opRight_->isChecked() ? 360 - value() : value(); }

bool AngleDialog::acceptsKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (key == Qt::Key_Backspace)
        return true;
    if (key == Qt::Key_V && (modifiers & Qt::ControlModifier))
        return false;
    if (text.isEmpty())
        return true;  // caret movement, Enter and Escape are no characters
    // These keys can carry a control character as text, which the digit loop would refuse; the
    // dialog would then miss Enter and Escape.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return true;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString AngleDialog::normalised(const QString &text)
{
    QString t = text;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // 360 itself passes and 361 becomes "359"; digits too long for a qlonglong fail to parse and
    // become "359" as well. An empty field also fails to parse but is left alone so that it can be
    // retyped.
    if ((!ok && !t.isEmpty()) || v > 360)
        t = QStringLiteral("359");
    if (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

bool AngleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtAngle_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!acceptsKey(key->key(), key->modifiers(), key->text()))
            return true;
        // Catches the platform's other paste shortcuts, which acceptsKey() lets through when they
        // carry no text.
        if (key->matches(QKeySequence::Paste))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
