/*
 * Keeps two views of the page in step: the text in the box and the number page_, which the step
 * buttons count from. Typing updates page_ through textChanged, and stepping writes the new number
 * back into the box. OK judges the text itself rather than page_, and choice() combines that with
 * how the dialog closed, so it is meant to be read after exec() returns.
 */
#include "pdf_page_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

PdfPageDialog::PdfPageDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmPDF");
    setWindowTitle(QStringLiteral("PDF表示"));

    auto *label = new QLabel(QStringLiteral("表示頁："), this);
    label->setObjectName("Label7");
    txtBusu_ = new QLineEdit(QStringLiteral("1"), this);
    txtBusu_->setObjectName("txtBusu");
    label->setBuddy(txtBusu_);
    cmdUp_ = new QPushButton(QStringLiteral("∧"), this);
    cmdUp_->setObjectName("cmdUp");
    cmdDown_ = new QPushButton(QStringLiteral("∨"), this);
    cmdDown_->setObjectName("cmdDown");
    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setObjectName("Command1");
    // Enter in the page box presses the default button, so KeyPasses has to let Return and Enter
    // through.
    command1_->setDefault(true);
    command2_ = new QPushButton(QStringLiteral("取消"), this);
    command2_->setObjectName("Command2");

    const QString next = QStringLiteral("次の頁"), previous = QStringLiteral("前の頁");
    cmdUp_->setToolTip(next);
    cmdUp_->setAccessibleName(next);
    cmdDown_->setToolTip(previous);
    cmdDown_->setAccessibleName(previous);
    for (QPushButton *b : {cmdUp_, cmdDown_})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("∧∧")) + 12);

    // Only keys reach the page box: no pasting from the menu, by dropping or
    // with the middle button, and no input method composing full-width text.
    txtBusu_->setContextMenuPolicy(Qt::NoContextMenu);
    txtBusu_->setAcceptDrops(false);
    txtBusu_->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtBusu_->installEventFilter(this);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(txtBusu_, 1, 0);
    grid->addWidget(cmdUp_, 1, 1);
    grid->addWidget(cmdDown_, 1, 2);
    grid->addWidget(command1_, 2, 0);
    grid->addWidget(command2_, 2, 1, 1, 2);

    // Connected after the box received its initial "1", so that text sends no signal here; page_
    // starts at 1 by its own initialiser and the two must agree.
    connect(txtBusu_, &QLineEdit::textChanged, this, [this](const QString &text) { page_ = PageOfText(text); });
    connect(cmdUp_, &QPushButton::clicked, this, &PdfPageDialog::stepUp);
    connect(cmdDown_, &QPushButton::clicked, this, &PdfPageDialog::stepDown);
    connect(command1_, &QPushButton::clicked, this, &PdfPageDialog::confirm);
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
}

bool PdfPageDialog::KeyPasses(const QKeyEvent &event)
{
    // Tested first because Shift+Insert, a paste key on some platforms, produces no text and would
    // pass the empty-text test below.
    if (event.matches(QKeySequence::Paste))
        return false;
    // These keys can carry a control character as their text, such as a tab or carriage return,
    // which the digit test at the end would refuse.
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return true;
    // Comparing with '0' and '9' admits ASCII digits only; QChar::isDigit would also accept
    // full-width ones.
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// Reads leniently, so stepping has a number to start from whatever the box holds: "12abc" gives
// 12, "abc" gives 0. Values beyond int are held at its limits, so "3000000000" gives INT_MAX.
int PdfPageDialog::PageOfText(const QString &text)
{
    if (text.isEmpty())
        return 1;
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    // This fails only when the digits overflow 64 bits, since the pattern has already matched; the
    // sign then decides which limit is returned.
    const qlonglong value = m.captured(1).toLongLong(&ok);
    if (!ok)  // more digits than any page number
        return m.captured(1).startsWith(QLatin1Char('-')) ? INT_MIN : INT_MAX;
    return int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

bool PdfPageDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtBusu_) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Returning true from the filter swallows the event, hence the negation: a key that
            // passes must yield false to reach the line edit.
            return !KeyPasses(*static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The middle button pastes the selection.
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PdfPageDialog::showPage(int value)
{
    // Setting the text rewrites what was typed in plain form, so "007" stepped up becomes "8". It
    // also fires textChanged, which parses the same value back into page_.
    txtBusu_->setText(QString::number(value));
    page_ = value;
}

void PdfPageDialog::stepUp()
{
    // At INT_MAX the addition would overflow a signed int, so the button does nothing there.
    if (page_ < INT_MAX)
        showPage(page_ + 1);
}

void PdfPageDialog::stepDown()
{
    // Only page 1 holds: a typed 0 steps down to -1, which no document has.
    if (page_ != 1 && page_ > INT_MIN)
        showPage(page_ - 1);
}

// Stricter than PageOfText: the whole trimmed text must fit an int. "12abc", "3000000000" and an
// empty box all leave chosenText_ empty, yet the dialog still closes as accepted and the caller
// must check for that. The text is kept as typed, so "012" keeps its zero.
void PdfPageDialog::confirm()
{
    const QString text = txtBusu_->text().trimmed();
    bool whole = false;
    text.toInt(&whole);
    chosenText_ = whole ? text : QString();
    accept();
}

PdfPageChoice PdfPageDialog::choice() const
{
    PdfPageChoice c;
    // Anything but accept() counts as cancelled, including Escape and closing the window.
    c.cancelled = result() != QDialog::Accepted;
    c.pageText = c.cancelled ? QString() : chosenText_;
    return c;
}
