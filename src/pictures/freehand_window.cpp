/*
 * Builds the pad's dialog and turns its buttons into calls on the FreehandPad it owns. Pointer
 * events bypass the window: the surface hands them to the pad and then calls back, so that the
 * cursor can follow the pad's mode. Pen width and colour live in the pad alone, and the sample is
 * redrawn from there after each change made through the window's controls. confirm() is the one
 * place that fills the kept picture, just before it accepts the dialog.
 */
#include "freehand_window.h"

#include "freehand_widgets.h"
#include "prompts.h"
#include "text_colors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// White is the transparent colour of the result, so the pen offers the
// text colours without it.
constexpr int kPenColorCount = 15;

// Red sits in the low byte, so 0x000000FF gives pure red and 0x00FF0000 pure blue; qRgb adds full
// opacity.
QRgb rgbOfValue(std::uint32_t value)  // 0x00BBGGRR
{
    return qRgb(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QIcon swatch(QRgb color)
{
    QPixmap pm(16, 12);
    pm.fill(QColor::fromRgb(color));
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // One less each way, or the right and bottom edges of the frame would fall outside the 16 x 12
    // pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
    // one of them.
    b->setAutoDefault(false);
    return b;
}

QSize padSizePx(int twipsPerPixel)
{
    // Kept as a double so the divisions below are not cut to whole numbers, and at least 1 so they
    // never divide by zero. At 15 twips per pixel the pad becomes 1061 x 454 px.
    const double tpp = std::max(1, twipsPerPixel);
    return {int(std::lround(FreehandPad::kWidthTw / tpp)), int(std::lround(FreehandPad::kHeightTw / tpp))};
}

}  // namespace

FreehandWindow::FreehandWindow(Prompts &prompts, int twipsPerPixel, QWidget *parent)
    : QDialog(parent), prompts_(prompts), pad_(padSizePx(twipsPerPixel))
{
    setObjectName(QStringLiteral("frmManual"));
    setWindowTitle(QStringLiteral("手書き入力"));
    setModal(true);
    // The same lower limit as in padSizePx, so that rulers, sample and pad share one scale.
    const double tpp = std::max(1, twipsPerPixel);

    lblBoxShift_ = new QLabel(QStringLiteral("Shift+ドラッグで直線が引けます。"), this);
    lblBoxShift_->setObjectName(QStringLiteral("lblBoxShift"));
    // The hint goes, its room stays: the pad does not jump up under the pen.
    QSizePolicy keepRoom = lblBoxShift_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblBoxShift_->setSizePolicy(keepRoom);
    hintTimer_ = new QTimer(this);
    hintTimer_->setObjectName(QStringLiteral("hintTimer"));
    hintTimer_->setSingleShot(true);
    hintTimer_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
    hintTimer_->setInterval(kHintMs);
    connect(hintTimer_, &QTimer::timeout, lblBoxShift_, &QWidget::hide);

    picMain_ = new FreehandSurface(pad_, this);
    // A right press can end selecting inside the pad without any button of this window, so the
    // cursor is checked after each pointer event.
    picMain_->onPointerHandled = [this] { refreshCursor(); };
    auto *rulerX = new FreehandRuler(Qt::Horizontal, FreehandPad::kWidthMm, tpp, pad_.size().width(), this);
    auto *rulerY = new FreehandRuler(Qt::Vertical, FreehandPad::kHeightMm, tpp, pad_.size().height(), this);
    auto *unit = new QLabel(QStringLiteral("cm"), this);
    unit->setObjectName(QStringLiteral("lblUnit"));
    unit->setAlignment(Qt::AlignCenter);

    auto *padGrid = new QGridLayout;
    // No gaps: the rulers touch the pad, and sharing its row and column lines up their zero with
    // its edge.
    padGrid->setSpacing(0);
    padGrid->addWidget(rulerY, 0, 0);
    padGrid->addWidget(picMain_, 0, 1);
    padGrid->addWidget(unit, 1, 0);
    padGrid->addWidget(rulerX, 1, 1);

    auto *widthLabel = new QLabel(QStringLiteral("線の太さ"), this);
    auto *cmdUp = button(this, "cmdUp", QStringLiteral("↑"));
    auto *cmdDown = button(this, "cmdDown", QStringLiteral("↓"));
    cmdUp->setToolTip(QStringLiteral("線を太くする"));
    cmdUp->setAccessibleName(cmdUp->toolTip());
    cmdDown->setToolTip(QStringLiteral("線を細くする"));
    cmdDown->setAccessibleName(cmdDown->toolTip());
    for (QPushButton *b : {cmdUp, cmdDown})
        b->setFixedWidth(b->sizeHint().height() + 4);
    picSize_ = new PenSample(tpp, this);

    auto *colorLabel = new QLabel(QStringLiteral("線の色"), this);
    imgComColor_ = new QComboBox(this);
    imgComColor_->setObjectName(QStringLiteral("imgComColor"));
    imgComColor_->setAccessibleName(colorLabel->text());
    // The row number doubles as the index into kTextColors, which choosePenColor relies on;
    // sorting or inserting rows here would pick wrong colours.
    for (int i = 0; i < kPenColorCount; ++i) {
        const TextColor &c = kTextColors[std::size_t(i)];
        imgComColor_->addItem(swatch(rgbOfValue(c.value)), c.displayName(), uint(c.value));
    }
    // The signal is connected further down, so this does not reach choosePenColor. The pad keeps
    // its starting black, and entry 0 has to be that colour for list and pen to agree.
    imgComColor_->setCurrentIndex(0);
    colorLabel->setBuddy(imgComColor_);

    auto *Command1 = button(this, "Command1", QStringLiteral("やり直し"));
    auto *Command4 = button(this, "Command4", QStringLiteral("選択"));
    auto *Command2 = button(this, "Command2", QStringLiteral("OK"));
    auto *Command3 = button(this, "Command3", QStringLiteral("キャンセル"));
    auto *Command5 = button(this, "Command5", QStringLiteral("ヘルプ"));

    auto *controls = new QHBoxLayout;
    controls->addWidget(widthLabel);
    controls->addWidget(cmdUp);
    controls->addWidget(cmdDown);
    controls->addWidget(picSize_);
    controls->addSpacing(12);
    controls->addWidget(colorLabel);
    controls->addWidget(imgComColor_);
    controls->addStretch(1);
    controls->addWidget(Command1);
    controls->addWidget(Command4);
    controls->addSpacing(12);
    controls->addWidget(Command2);
    controls->addWidget(Command3);
    controls->addWidget(Command5);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblBoxShift_);
    layout->addLayout(padGrid);
    layout->addLayout(controls);
    // The dialog takes the layout's size and cannot be resized, which suits a pad of fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdUp, &QPushButton::clicked, this, &FreehandWindow::widenPen);
    connect(cmdDown, &QPushButton::clicked, this, &FreehandWindow::narrowPen);
    connect(imgComColor_, &QComboBox::currentIndexChanged, this, &FreehandWindow::choosePenColor);
    connect(Command1, &QPushButton::clicked, this, &FreehandWindow::takeBack);
    connect(Command4, &QPushButton::clicked, this, &FreehandWindow::startSelecting);
    connect(Command2, &QPushButton::clicked, this, &FreehandWindow::confirm);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (onHelp)
            onHelp();
    });
    refreshPen();
}

void FreehandWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lblBoxShift_->show();
    hintTimer_->start();
    // Zero matches neither cursor number, so refreshCursor sets the cursor on every show,
    // including a cursorFor assigned after construction.
    shownCursor_ = 0;
    refreshCursor();
}

void FreehandWindow::refreshPen() { picSize_->setPen(pad_.penWidth(), pad_.penColor()); }

void FreehandWindow::refreshCursor()
{
    const int number = pad_.mode() == FreehandPad::Mode::Selecting ? kSelectCursor : kPenCursor;
    // Runs after each pointer event, so the cursor is looked up and set only when the mode has
    // really changed.
    if (number == shownCursor_)
        return;
    shownCursor_ = number;
    picMain_->setCursor(cursorFor ? cursorFor(number) : QCursor(Qt::CrossCursor));
}

void FreehandWindow::widenPen()
{
    // The pad clamps the width, so at 36 the request for 37 leaves it at 36 and no check is needed
    // here.
    pad_.setPenWidth(pad_.penWidth() + 1);
    refreshPen();
}

void FreehandWindow::narrowPen()
{
    pad_.setPenWidth(pad_.penWidth() - 1);
    refreshPen();
}

void FreehandWindow::choosePenColor(int index)
{
    // A combo box reports -1 when nothing is current; such an index must not reach the table.
    if (index < 0 || index >= kPenColorCount)
        return;
    // Needed when the method is called directly rather than by the list. The nested call sets the
    // colour and the outer one then sets the same colour again, which changes nothing.
    if (imgComColor_->currentIndex() != index)
        imgComColor_->setCurrentIndex(index);  // comes back here through the signal
    pad_.setPenColor(rgbOfValue(kTextColors[std::size_t(index)].value));
    refreshPen();
}

void FreehandWindow::takeBack()
{
    if (!pad_.undo())
        prompts_.beep();
    // undo() names no changed rectangle, so the whole surface is repainted. It also ends
    // selecting, hence the cursor check.
    picMain_->update();
    refreshCursor();
}

void FreehandWindow::startSelecting()
{
    // On a pad without ink nothing happens: drawing mode and the pen cursor stay.
    if (pad_.startSelecting())
        refreshCursor();
}

void FreehandWindow::confirm()
{
    // With no selection the null rectangle passed to blank() means the whole pad, so one test
    // covers both cases.
    const std::optional<QRect> chosen = pad_.selection();
    // Whether anything was entered is read from the pixels kept, so that a
    // click or a rectangle around white paper counts as nothing.
    if (pad_.blank(chosen.value_or(QRect()))) {
        const auto answer = prompts_.ask(QStringLiteral("注意！"),
                                         QStringLiteral("何も入力されていません。\n何か書いて（描いて）ください。"),
                                         Prompts::Buttons::YesNo, Prompts::Icon::Warning);
        // Yes returns to the pad to draw something; any other answer closes the window with
        // nothing handed over.
        if (answer != Prompts::Answer::Yes)
            reject();
        return;
    }
    if (!chosen) {
        const auto answer = prompts_.ask(QStringLiteral("注意！"),
                                         QStringLiteral("必要領域が選択されていません。\n全領域を選択範囲としますか？"),
                                         Prompts::Buttons::YesNo, Prompts::Icon::Question);
        // Here Yes accepts the whole pad, and any other answer leaves the window open so that a
        // part can still be chosen.
        if (answer != Prompts::Answer::Yes)
            return;
    }
    // Stored before accept(), so the picture is ready for whoever reacts to the dialog closing.
    // The full rectangle is spelled out because kept() clips to its area and, unlike blank(), does
    // not promise to read null as the whole pad.
    kept_ = pad_.kept(chosen.value_or(QRect(QPoint(0, 0), pad_.size())));
    pad_.stopSelecting();
    accept();
}
