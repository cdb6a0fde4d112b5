/*
 * Modal dialog for choosing the printer, copies, shift of the print position, records of an
 * attached data file, and whether the form is printed with the data. run() refills the controls
 * from the shared PrinterSetup and Workspace, shows the dialog and returns an outcome; the
 * printing itself is left to the caller. Printer, copies and shift are written to that shared
 * state as the user changes them, so the widgets only mirror it, and on Cancel run() puts back the
 * shift alone. Changing the printer refreshes the tray first and then the calibration profile,
 * which is looked up for that tray.
 */
#include "print_dialog.h"

#include "button_bevel.h"
#include "print_shift.h"
#include "printer_setup.h"
#include "prompts.h"
#include "record_choice.h"
#include "tray_choice.h"
#include "wait_pointer.h"
#include "workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("印刷");

// The arrows' tooltips, which are also their accessible names.
const char *const kArrowTips[4] = {
    "印刷位置を上へ0.5mmずらす",
    "印刷位置を左へ0.5mmずらす",
    "印刷位置を下へ0.5mmずらす",
    "印刷位置を右へ0.5mmずらす",
};

// Places a control at its pixel position. Texts measured in the dialog's
// font may need more room than the fixed width gives: labels and buttons
// with a caption grow to the right rather than cut their text.
void place(QWidget *w, int x, int y, int width, int height)
{
    // A word-wrapped label keeps the width it is given, since it can use more lines instead. A
    // caption that needs 140 pixels in a place of 113 gets 140.
    const auto *label = qobject_cast<QLabel *>(w);
    if ((label && !label->wordWrap()) || qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w))
        width = std::max(width, w->sizeHint().width());
    w->setGeometry(x, y, width, height);
}

}  // namespace

PrintDialog::PrintDialog(PrinterSetup &setup, Workspace &ws, Prompts &prompts, QWidget *parent)
    : QDialog(parent), setup_(setup), ws_(ws), prompts_(prompts)
{
    setObjectName(QStringLiteral("frmAdj"));
    setWindowTitle(kTitle);
    setModal(true);
    // 9 points at 96 dpi: the labels and the list follow the screen's twips per pixel.
    QFont f = font();
    // Integer arithmetic, so the multiplication has to come first: 15 twips per pixel give 9
    // points and 12 give 108 / 15 = 7, while 9 / 15 alone would be 0. The lower bound is there
    // because Qt accepts only point sizes above zero.
    f.setPointSize(std::max(1, ws_.scale.tppX * 9 / 15));
    setFont(f);

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    lblAdj_ = label("lblAdj", QStringLiteral("印刷位置をずらす場合、緑のボタンを押して印刷位置を微調整して下さい。"));
    lblAdj_->setWordWrap(true);
    lblAdj_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The index is the direction everywhere in this class: 0 up, 1 left, 2 down, 3 right. The
    // tooltips, the drawing, the positions in placeControls() and the arithmetic in stepShift()
    // all depend on this order.
    for (int i = 0; i < 4; ++i) {
        auto *b = new PictureButton(QString::fromUtf8(kArrowTips[i]),
                                    [i](QPainter &p, const QRect &r) { DrawGreenArrow(p, r, i); }, this);
        b->setObjectName(QStringLiteral("picAdj(%1)").arg(i));
        // Pressing makes no step of its own. Steps come from onClick, or from the timer while the
        // arrow stays held.
        b->onPress = [this, i] { pressArrow(i); };
        b->onRelease = [this, i] { releaseArrow(i); };
        b->onClick = [this, i] { stepShift(i); };
        picAdj_[i] = b;
    }

    lblRight_ = label("lblRight", QString());
    lblXp_ = label("lblXp", QString());
    lblDown_ = label("lblDown", QString());
    lblYp_ = label("lblYp", QString());
    lblYmm_ = label("lblYmm", QStringLiteral("mm  移動"));

    Label1_ = label("Label1", QStringLiteral("プリンタ"));
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setAccessibleName(QStringLiteral("プリンタ"));
    connect(Combo1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The selection the filling makes itself is no choice of the user's.
        if (fillingPrinters_ || index < 0)
            return;
        choosePrinter(Combo1_->itemText(index));
    });

    Label3_ = label("Label3", QStringLiteral("場所："));
    Label5_ = label("Label5", QString());
    Label7_ = label("Label7", QStringLiteral("印刷部数："));
    Label10_ = label("Label10", QStringLiteral("給紙方法："));
    lblTray_ = label("lblTray", QString());

    txtBusu_ = new QLineEdit(this);
    txtBusu_->setObjectName(QStringLiteral("txtBusu"));
    txtBusu_->setAccessibleName(QStringLiteral("印刷部数"));
    // The digit check in eventFilter() sees key presses only. Input methods, the context menu's
    // paste and dropped text would reach the field by other ways, so they are turned off.
    txtBusu_->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtBusu_->setContextMenuPolicy(Qt::NoContextMenu);
    txtBusu_->setAcceptDrops(false);
    txtBusu_->setTextMargins(0, 0, 0, 0);
    txtBusu_->installEventFilter(this);
    connect(txtBusu_, &QLineEdit::textChanged, this, &PrintDialog::copiesTyped);

    auto *up = new PictureButton(QStringLiteral("印刷部数を1つ増やす"),
                                 [](QPainter &p, const QRect &r) { DrawSpinArrow(p, r, 0); }, this);
    up->setObjectName(QStringLiteral("picUp"));
    up->onPress = [up] { ButtonBevel(up, 2); };
    up->onRelease = [up] { ButtonBevel(up, 3); };
    up->onClick = [this] { stepCopies(+1); };
    picUp_ = up;
    auto *down = new PictureButton(QStringLiteral("印刷部数を1つ減らす"),
                                   [](QPainter &p, const QRect &r) { DrawSpinArrow(p, r, 2); }, this);
    down->setObjectName(QStringLiteral("picDown"));
    down->onPress = [down] { ButtonBevel(down, 2); };
    down->onRelease = [down] { ButtonBevel(down, 3); };
    down->onClick = [this] { stepCopies(-1); };
    picDown_ = down;

    cmdProperty_ = new QPushButton(QStringLiteral("プロパティ..."), this);
    cmdProperty_->setObjectName(QStringLiteral("cmdProperty"));
    // Without this the button would become the default one while it has the focus, and Enter would
    // press it instead of OK.
    cmdProperty_->setAutoDefault(false);
    connect(cmdProperty_, &QPushButton::clicked, this, [this] {
        // The dialog code is Rejected as for Cancel, and only outcome_ tells the two apart.
        // Because it is not Cancelled, run() keeps and stores the shift set so far.
        outcome_ = Outcome::Properties;
        done(Rejected);
    });

    Label6_ = label("Label6", QStringLiteral("印刷開始"));
    Label9_ = label("Label9", QStringLiteral("(横印刷）"));

    optData_ = new QRadioButton(QStringLiteral("挿入データのみ"), this);
    optData_->setObjectName(QStringLiteral("optData"));
    optData_->setChecked(true);
    optForm_ = new QRadioButton(QStringLiteral("Form＋挿入データ"), this);
    optForm_->setObjectName(QStringLiteral("optForm"));

    chkRaster_ = new QCheckBox(QStringLiteral("画像として印刷"), this);
    chkRaster_->setObjectName(QStringLiteral("chkRaster"));
    chkRaster_->setToolTip(QStringLiteral("挿入データをページ全体で1枚の画像にしてプリンタへ送ります。\n"
                                          "細い線や小さな文字をきれいに印刷できないプリンタのときに使います。"));

    cmdHelp_ = new QPushButton(QStringLiteral("ヘルプ"), this);
    cmdHelp_->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp_->setAutoDefault(false);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] {
        if (onHelp)
            onHelp();
    });
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        // Checked while the dialog is still open, so that the user can correct the range. An empty
        // chosenRecords() means a bad range here because recordsOffered() has ruled out the other
        // reason.
        if (recordsOffered() && !chosenRecords()) {
            prompts_.message(kTitle, RecordChoice::kMsgBadRange, Prompts::Icon::Warning);
            return;
        }
        // Hiding also tells the event loop of exec() to end, but exec() returns only after this
        // handler is through. The question in confirmPrint() is therefore answered and outcome_
        // set before run() reads it.
        hide();
        outcome_ = confirmPrint();
        done(outcome_ == Outcome::Print ? Accepted : Rejected);
    });
    cmdCancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    // Sets no outcome: run() has already put Cancelled there, which also covers Escape and the
    // window's close button.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    records_ = new RecordChoice(this);
    records_->hide();
    lblProfile_ = label("lblProfile", QString());
    cmdCalibrate_ = new QPushButton(QStringLiteral("較正..."), this);
    cmdCalibrate_->setObjectName(QStringLiteral("cmdCalibrate"));
    cmdCalibrate_->setToolTip(QStringLiteral("この給紙と用紙の較正シートを印刷し、測ったずれを補正に使います。"));
    cmdCalibrate_->setAutoDefault(false);
    connect(cmdCalibrate_, &QPushButton::clicked, this, [this] {
        if (onCalibrate && source_) {
            onCalibrate(*source_);
            // The calibration may have saved a new profile, so it is looked up again for the same
            // tray.
            showProfile();
        }
    });

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kRepeatMs);
    connect(Timer1_, &QTimer::timeout, this, &PrintDialog::repeatStep);

    // Placing comes before filling because showPrinterDetails() shortens its texts to the labels'
    // widths.
    placeControls();
    prepare();
}

// Runs again whenever the record row appears or goes; the foot and the dialog's height follow from
// that row.
void PrintDialog::placeControls()
{
    place(lblAdj_, 24, 16, 169, 46);
    place(picAdj_[0], 88, 64, 30, 30);
    place(picAdj_[1], 56, 96, 30, 30);
    place(picAdj_[2], 88, 128, 30, 30);
    place(picAdj_[3], 120, 96, 30, 30);
    // The sizes sit on the line of their captions, a little apart from them.
    place(lblRight_, 27, 182, 25, 17);
    place(lblXp_, 56, 182, 33, 17);
    place(lblDown_, 98, 182, 25, 17);
    place(lblYp_, 127, 182, 33, 17);
    place(lblYmm_, 164, 182, 57, 17);
    place(Label1_, 232, 16, 57, 17);
    place(Combo1_, 240, 37, 230, Combo1_->sizeHint().height());
    // The captions of the port and the copies end clear of their fields.
    place(Label3_, 250, 79, 40, 17);
    place(Label5_, 296, 79, 199, 17);
    place(Label7_, 250, 106, 57, 17);
    place(txtBusu_, 312, 101, 33, 18);
    place(picUp_, 345, 101, 15, 9);
    place(picDown_, 345, 110, 15, 9);
    place(cmdProperty_, 405, 112, 90, 30);
    place(Label10_, 250, 150, 57, 17);
    place(lblTray_, 312, 150, 183, 17);
    place(Label6_, 232, 182, 49, 17);
    place(Label9_, 296, 182, 49, 17);
    place(optData_, 170, 213, 113, 17);
    place(optForm_, 170, 235, 129, 17);
    place(chkRaster_, 170, 257, 113, 17);
    place(cmdHelp_, 38, 215, 90, 30);
    place(cmdOK_, 300, 215, 90, 30);
    place(cmdCancel_, 405, 215, 90, 30);
    // The records of an attached data file take a row below.
    const int recordsHeight = records_->isVisibleTo(this) ? records_->sizeHint().height() + 8 : 0;
    // A row with a size hint of 40 makes recordsHeight 48, so the foot starts at 328 and the
    // dialog is 372 high. Without the row these are 280 and 324.
    if (recordsHeight > 0)
        records_->setGeometry(24, 280, 471, recordsHeight - 8);
    // The calibration profile that applies, at the foot.
    const int profileTop = 280 + recordsHeight;
    lblProfile_->setWordWrap(true);
    place(lblProfile_, 24, profileTop + 4, 370, 30);
    place(cmdCalibrate_, 405, profileTop + 4, 90, 30);
    setFixedSize(505, profileTop + 44);
}

void PrintDialog::offerRecords(const QString &fileName, qint64 records)
{
    records_->showFile(fileName, records);
    // Shown before placing, since placeControls() leaves no room for a hidden row.
    records_->show();
    placeControls();
}

void PrintDialog::withdrawRecords()
{
    records_->hide();
    placeControls();
}

// Asks whether the row would show if the dialog did. Plain isVisible() would be false whenever the
// dialog itself is hidden, and so lose the records once run() has returned.
bool PrintDialog::recordsOffered() const { return records_->isVisibleTo(this); }

// Empty in two cases, when no data file is offered and when the choice entered is not valid;
// recordsOffered() tells them apart.
std::optional<merge::RecordRange> PrintDialog::chosenRecords() const
{
    return recordsOffered() ? records_->chosen() : std::nullopt;
}

// Called by the constructor and again by each run(), because the printer, its settings and the
// shift live outside the dialog and may have changed since it was last shown.
void PrintDialog::prepare()
{
    orientationChanged_ = false;
    fillPrinters();
    showCopies();
    showPrinterDetails();
    showShift();
    if (ws_.printRun.FormPrintChoice)
        optForm_->setChecked(true);
}

PrintDialog::Outcome PrintDialog::run()
{
    prepare();
    if (QWidget *owner = parentWidget()) {
        const QRect g = owner->window()->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    outcome_ = Outcome::Cancelled;
    // The arrows change ws_.printShift directly, so the copy has to be taken before exec().
    const PrintShift before = ws_.printShift;
    exec();
    if (outcome_ == Outcome::Cancelled)
        ws_.printShift = before;  // Cancel keeps nothing of the arrows
    else
        setup_.StorePrintShift();  // printing from the command line meanwhile uses it too
    return outcome_;
}

void PrintDialog::fillPrinters()
{
    // Clearing, adding and selecting can each signal an index change, which would otherwise reach
    // choosePrinter().
    fillingPrinters_ = true;
    Combo1_->clear();
    Combo1_->addItems(setup_.printers());
    // When the current printer is not in the list findText() gives -1, which leaves the box
    // without a selection instead of on the first entry that adding the items selects.
    Combo1_->setCurrentIndex(Combo1_->findText(setup_.current()));
    fillingPrinters_ = false;
    const bool any = !setup_.current().isEmpty();
    cmdProperty_->setEnabled(any);
}

void PrintDialog::showCopies()
{
    // Without the blocker setText() would run copiesTyped(), which itself calls this method.
    const QSignalBlocker quiet(txtBusu_);
    txtBusu_->setText(QString::number(setup_.settings().dmCopies));
}

void PrintDialog::showPrinterDetails()
{
    const QString port = setup_.ReadPrinterPort();
    Label5_->setText(Label5_->fontMetrics().elidedText(port, Qt::ElideMiddle, Label5_->width()));
    Label5_->setToolTip(port);
    // 2 is landscape, as in the Windows DEVMODE.
    Label9_->setVisible(setup_.settings().dmOrientation == 2);
    // The tray as the job will ask for it, from what the printer reports
    // loaded now.
    QString tray;
    // Cleared first, so that without a printer description showProfile() finds no tray and
    // disables calibration.
    tray_.reset();
    if (const QueueDescription *queue = setup_.description()) {
        // A driverless printer is asked itself, which can take seconds when it is off.
        const WaitPointer wait;
        tray_ = ChooseTray(*queue, setup_.settings(), ReadLoadedMedia(queue->name));
        tray = TrayChoiceText(*tray_);
    }
    lblTray_->setText(lblTray_->fontMetrics().elidedText(tray, Qt::ElideRight, lblTray_->width()));
    lblTray_->setToolTip(tray);
    showProfile();
}

void PrintDialog::showProfile()
{
    const QueueDescription *queue = setup_.description();
    // source_ stays empty unless both the queue and the tray are known, and the calibrate button
    // is enabled only when it is set.
    source_.reset();
    if (queue && tray_)
        source_ = FindSourceProfile(*queue, setup_.settings(), *tray_, CalibrationProfiles::DefaultPath());
    const QString text = source_ ? SourceProfileText(*source_) : QString();
    lblProfile_->setText(text);
    lblProfile_->setToolTip(text);
    // A profile measured on another printer is said plainly.
    lblProfile_->setStyleSheet(source_ && (source_->stale || source_->damaged) ? QStringLiteral("color: #c00000;")
                                                                                : QString());
    cmdCalibrate_->setEnabled(source_.has_value());
}

void PrintDialog::showShift()
{
    const double x = ws_.printShift.userXmm;
    const double y = ws_.printShift.userYmm;
    // The sign is told by the direction word: -1.5 across reads as left, and zero reads as right
    // or down.
    lblRight_->setText(x >= 0 ? QStringLiteral("右へ") : QStringLiteral("左へ"));
    lblXp_->setText(print_shift::SizeText(x));
    lblDown_->setText(y >= 0 ? QStringLiteral("下へ") : QStringLiteral("上へ"));
    lblYp_->setText(print_shift::SizeText(y));
}

// False means that nothing moved, which repeatStep() takes as the sign to stop the timer.
bool PrintDialog::stepShift(int direction)
{
    if (direction < 0 || direction > 3)
        return false;
    // Even directions are vertical and odd ones horizontal. Direction 3 gives 3 % 2 = 1, so
    // userXmm is stepped by +1; direction 0 steps userYmm by -1. The reference lets Step() change
    // the workspace's value itself.
    double &mm = direction % 2 == 0 ? ws_.printShift.userYmm : ws_.printShift.userXmm;
    // Up and left make the shift smaller, down and right larger.
    if (!print_shift::Step(mm, direction < 2 ? -1 : +1)) {
        prompts_.beep();
        return false;
    }
    showShift();
    return true;
}

void PrintDialog::pressArrow(int direction)
{
    if (direction < 0 || direction > 3)
        return;
    ButtonBevel(arrow(direction), 2);
    heldArrow_ = direction;
    // The first repeat comes one full interval after the press.
    Timer1_->start();
}

void PrintDialog::releaseArrow(int direction)
{
    if (direction < 0 || direction > 3)
        return;
    ButtonBevel(arrow(direction), 3);
    Timer1_->stop();
    heldArrow_ = -1;
}

void PrintDialog::repeatStep()
{
    // A timeout with no arrow held only stops the timer; -1 is no direction.
    if (heldArrow_ < 0) {
        Timer1_->stop();
        return;
    }
    // At the limit one beep is enough while the arrow is held.
    if (!stepShift(heldArrow_))
        Timer1_->stop();
}

void PrintDialog::stepCopies(int delta)
{
    if (setup_.current().isEmpty())
        return;
    // A reference into the printer settings, so the step takes effect at once. At either limit the
    // number stays, and showCopies() still fills in a field the user had emptied.
    int &copies = setup_.settings().dmCopies;
    if (delta > 0 && copies < kMaxCopies)
        ++copies;
    else if (delta < 0 && copies > 1)
        --copies;
    showCopies();
}

void PrintDialog::copiesTyped(const QString &text)
{
    int &copies = setup_.settings().dmCopies;
    if (text.isEmpty()) {
        // An empty field counts as one copy but is left empty, so that the user can delete the old
        // number and type another.
        copies = 1;
        return;
    }
    bool ok = false;
    const int typed = text.toInt(&ok);
    // toInt() also fails on a number too large for an int. The setting is still the last accepted
    // one, and showCopies() puts it back in the field.
    if (!ok || typed < 0 || typed > kMaxCopies) {
        prompts_.message(kTitle, kMsgCopiesRange, Prompts::Icon::Warning);
        showCopies();
        return;
    }
    // Zero is corrected to 1 without a message.
    if (typed == 0) {
        copies = 1;
        showCopies();
        return;
    }
    copies = typed;
}

// The order matters. Backspace and Enter carry a control character as their text, so they must be
// let through before the digit test; Shift+Insert may carry none, so it must be refused before the
// empty text is accepted.
bool PrintDialog::acceptsCopiesKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (key == Qt::Key_Backspace)
        return true;
    if (key == Qt::Key_V && (modifiers & Qt::ControlModifier))
        return false;
    if (key == Qt::Key_Insert && (modifiers & Qt::ShiftModifier))
        return false;
    if (text.isEmpty())
        return true;  // caret movement and the like type nothing
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return true;
    // Only ASCII digits pass; full-width ones are refused.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool PrintDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtBusu_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true swallows the key before the field sees it. matches() adds whatever other
        // paste shortcuts the platform has.
        if (key->matches(QKeySequence::Paste) || !acceptsCopiesKey(key->key(), key->modifiers(), key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintDialog::choosePrinter(const QString &name)
{
    if (name.isEmpty())
        return;
    // Read before choose(), after which settings() may hold another orientation.
    const int orientationBefore = setup_.settings().dmOrientation;
    if (!setup_.choose(name))
        return;
    setup_.RefreshPrinterMetrics();
    setup_.WarnPaperTooLarge(prompts_);
    showCopies();
    showPrinterDetails();
    cmdProperty_->setEnabled(true);
    // Only ever set here and cleared by prepare(), so going to a landscape printer and back to a
    // portrait one still counts as a change.
    if (setup_.settings().dmOrientation != orientationBefore)
        orientationChanged_ = true;
}

// Turns the form choice into the flags for the print run. Without a printer, or when the user
// declines the form, it returns Cancelled with both flags untouched, and run() then restores the
// shift.
PrintDialog::Outcome PrintDialog::confirmPrint()
{
    if (setup_.current().isEmpty()) {
        prompts_.message(kTitle, kMsgNoPrinter, Prompts::Icon::Warning);
        return Outcome::Cancelled;
    }
    if (optForm_->isChecked()) {
        if (prompts_.ask(kTitleFormPrint, kMsgFormPrint, Prompts::Buttons::YesNo, Prompts::Icon::Warning)
            != Prompts::Answer::Yes)
            return Outcome::Cancelled;
        ws_.printRun.PrintFormFlag = true;
        // Remembered so that the next prepare() selects the form again, unlike PrintFormFlag,
        // which is for the coming print.
        ws_.printRun.FormPrintChoice = true;
    } else {
        ws_.printRun.FormPrintChoice = false;
    }
    return Outcome::Print;
}

bool PrintDialog::rasterChosen() const { return chkRaster_->isChecked(); }

void PrintDialog::setRasterChosen(bool raster) { chkRaster_->setChecked(raster); }

// OK, Properties, Cancel and Escape all end here, which makes it the one place to let go of a held
// arrow. After the limit is reached the timer is already stopped but heldArrow_ is still set, so
// the bevel is restored in that case too.
void PrintDialog::done(int result)
{
    // Closing while an arrow is held must not leave it pressed or repeating.
    if (heldArrow_ >= 0)
        releaseArrow(heldArrow_);
    Timer1_->stop();
    QDialog::done(result);
}
