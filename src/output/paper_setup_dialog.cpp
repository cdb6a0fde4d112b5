/*
 * Lets the user pick a printer, paper size, tray and orientation. Choosing a printer takes effect
 * in setup_ at once and refills the rest of the dialog from it; size, tray, orientation and the
 * edited properties are held in the widgets and in work_ until accept() writes them to setup_.
 * Size and tray entries carry the paper code or tray keyword as item data, and that data, not the
 * text, is what is read back.
 */
#include "paper_setup_dialog.h"

#include "paper_names.h"
#include "printer_properties_dialog.h"
#include "printer_setup.h"
#include "prompts.h"
#include "tray_choice.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A sheet with a large "A" on it, upright or lying on its side.
class OrientationPicture : public QWidget {
public:
    explicit OrientationPicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picOri"));
        setFixedSize(56, 56);
    }
    // The accessible name changes with the drawing, since a painted sheet says nothing to a screen
    // reader.
    void setLandscape(bool landscape)
    {
        landscape_ = landscape;
        setAccessibleName(landscape ? QStringLiteral("横向きの用紙") : QStringLiteral("縦向きの用紙"));
        update();
    }
    bool landscape() const { return landscape_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF sheet = landscape_ ? QSizeF(50, 36) : QSizeF(36, 50);
        // Centres the sheet in the 56 × 56 widget: upright, 36 × 50, it starts at (10, 3); on its
        // side at (3, 10).
        const QRectF r(QPointF((width() - sheet.width()) / 2, (height() - sheet.height()) / 2), sheet);
        const qreal fold = 9;
        QPainterPath outline;
        outline.moveTo(r.topLeft());
        outline.lineTo(r.right() - fold, r.top());
        outline.lineTo(r.right(), r.top() + fold);
        outline.lineTo(r.bottomRight());
        outline.lineTo(r.bottomLeft());
        outline.closeSubpath();
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.setBrush(Qt::white);
        p.drawPath(outline);
        // The outline cuts off the top right corner, and this triangle is the corner folded down.
        // It is drawn after the white sheet, which would otherwise cover it.
        p.setBrush(QColor(0xd8, 0xd8, 0xd8));
        p.drawPolygon(QPolygonF{{r.right() - fold, r.top()},
                                {r.right() - fold, r.top() + fold},
                                {r.right(), r.top() + fold}});
        QFont f = font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x20, 0x40, 0x90));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("A"));
    }

private:
    bool landscape_ = false;
};

// The buddy ties a caption to its input field, for accessibility among other things; null for a
// caption without one, such as the location's.
QLabel *caption(const char *name, const QString &text, QWidget *parent, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

}  // namespace

PaperSetupDialog::PaperSetupDialog(PrinterSetup &setup, Prompts &prompts, QWidget *parent)
    : QDialog(parent), setup_(setup), prompts_(prompts)
{
    setObjectName(QStringLiteral("frmWin2k"));
    setWindowTitle(QStringLiteral("印刷用紙の設定"));
    setModal(true);

    auto *Frame3 = new QGroupBox(QStringLiteral("プリンタ"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Combo3_ = new QComboBox(Frame3);
    Combo3_->setObjectName(QStringLiteral("Combo3"));
    Combo3_->setMinimumWidth(240);
    Combo3_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblLocation_ = new QLabel(Frame3);
    lblLocation_->setObjectName(QStringLiteral("lblLocation"));
    lblLocation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Command3_ = new QPushButton(QStringLiteral("プロパティ..."), Frame3);
    Command3_->setObjectName(QStringLiteral("Command3"));
    // With autoDefault off here and on the cancel button, Enter goes to OK even while one of them
    // has the focus.
    Command3_->setAutoDefault(false);
    auto *printerGrid = new QGridLayout(Frame3);
    printerGrid->addWidget(caption("Label5", QStringLiteral("プリンタ名"), Frame3, Combo3_), 0, 0);
    printerGrid->addWidget(Combo3_, 0, 1);
    printerGrid->addWidget(Command3_, 0, 2);
    printerGrid->addWidget(caption("Label2", QStringLiteral("場所："), Frame3, nullptr), 1, 0);
    printerGrid->addWidget(lblLocation_, 1, 1, 1, 2);
    printerGrid->setColumnStretch(1, 1);

    auto *Frame1 = new QGroupBox(QStringLiteral("用紙"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Combo1_ = new QComboBox(Frame1);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setMinimumWidth(240);
    Combo2_ = new QComboBox(Frame1);
    Combo2_->setObjectName(QStringLiteral("Combo2"));
    auto *paperGrid = new QGridLayout(Frame1);
    paperGrid->addWidget(caption("Label1", QStringLiteral("サイズ"), Frame1, Combo1_), 0, 0);
    paperGrid->addWidget(Combo1_, 0, 1);
    paperGrid->addWidget(caption("Label4", QStringLiteral("給紙方法"), Frame1, Combo2_), 1, 0);
    paperGrid->addWidget(Combo2_, 1, 1);
    paperGrid->setColumnStretch(1, 1);

    auto *Frame2 = new QGroupBox(QStringLiteral("印刷の向き"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *picture = new OrientationPicture(Frame2);
    picOri_ = picture;
    opTate_ = new QRadioButton(QStringLiteral("縦"), Frame2);
    opTate_->setObjectName(QStringLiteral("opTate"));
    opYoko_ = new QRadioButton(QStringLiteral("横"), Frame2);
    opYoko_->setObjectName(QStringLiteral("opYoko"));
    // The two radio buttons share a parent and exclude each other, so following opTate_ alone
    // covers a click on either.
    connect(opTate_, &QRadioButton::toggled, this, [picture](bool portrait) { picture->setLandscape(!portrait); });
    auto *orientationRow = new QHBoxLayout(Frame2);
    orientationRow->addWidget(picOri_);
    auto *radios = new QVBoxLayout;
    radios->addWidget(opTate_);
    radios->addWidget(opYoko_);
    orientationRow->addLayout(radios);
    orientationRow->addStretch();

    auto *Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    auto *Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &PaperSetupDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    auto *lower = new QHBoxLayout;
    lower->addWidget(Frame1, 1);
    lower->addWidget(Frame2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *column = new QVBoxLayout(this);
    column->addWidget(Frame3);
    column->addLayout(lower);
    column->addLayout(buttons);

    // Filling the list emits this signal as well. fillPrinters() sets the flag around its changes,
    // without which merely opening the dialog would choose the printer again; an index of -1 means
    // that nothing is selected.
    connect(Combo3_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (fillingPrinters_ || index < 0)
            return;
        choosePrinter(Combo3_->itemText(index));
    });
    connect(Command3_, &QPushButton::clicked, this, &PaperSetupDialog::editProperties);

    // Kept for orientationChanged(), so it is read before anything in the dialog can alter the
    // settings.
    orientationAtOpen_ = setup_.settings().dmOrientation;
    fillPrinters();
    // Has to come before the lists are filled: fillTrays() and fillSizes() read queue_ and select
    // their entries from work_.
    takeWorkingCopy();
    fillTrays();
    fillSizes();
    showOrientation(work_.dmOrientation);
}

// Replaces work_ and queue_ with what setup_ holds now, dropping edits not yet accepted. The
// description is copied, so the lists do not depend on how long the pointer stays valid. Without a
// description queue_ is empty, which leaves trays and sizes unfilled and the properties button
// disabled.
void PaperSetupDialog::takeWorkingCopy()
{
    work_ = setup_.settings();
    if (const QueueDescription *q = setup_.description())
        queue_ = *q;
    else
        queue_.reset();
    const bool any = !setup_.current().isEmpty() && queue_;
    Command3_->setEnabled(any);
    const QString port = setup_.ReadPrinterPort();
    lblLocation_->setText(port);
    lblLocation_->setToolTip(port);
}

void PaperSetupDialog::fillPrinters()
{
    fillingPrinters_ = true;
    Combo3_->clear();
    // Without a current printer the list stays empty, even if there are queues to name.
    if (!setup_.current().isEmpty()) {
        Combo3_->addItems(setup_.printers());
        Combo3_->setCurrentIndex(Combo3_->findText(setup_.current()));
    }
    fillingPrinters_ = false;
}

void PaperSetupDialog::fillTrays()
{
    Combo2_->clear();
    if (!queue_)
        return;
    // A queue without trays still shows one entry, with an empty keyword. supportsTray() is false
    // for it, so that entry is never written into the settings.
    if (queue_->trays.isEmpty()) {
        Combo2_->addItem(kNoTray, QString());
        Combo2_->setCurrentIndex(0);
        return;
    }
    for (const QueueChoice &t : TraysToOffer(*queue_))
        Combo2_->addItem(t.text, t.keyword);
    selectTray(work_.dmDefaultSource);
}

void PaperSetupDialog::fillSizes()
{
    Combo1_->clear();
    if (!queue_)
        return;
    // The sizes of the list the queue has a medium for. A tray does not
    // narrow what a queue offers, so the list depends on the printer only.
    for (int code : PaperCandidates())
        if (MediaForPaper(*queue_, code))
            Combo1_->addItem(PaperName(code), code);
    // Entries are found by code, because the text is no key: 43 and 263 are shown under the same
    // name.
    selectSize(work_.dmPaperSize);
}

void PaperSetupDialog::selectTray(const QString &keyword)
{
    // The queue's own automatic tray is the list's automatic entry.
    const int i = Combo2_->findData(IsAutomaticTray(keyword) ? QString() : keyword);
    // A keyword the list lacks selects the first entry, and an empty list selects nothing (-1).
    Combo2_->setCurrentIndex(i >= 0 ? i : (Combo2_->count() > 0 ? 0 : -1));
}

void PaperSetupDialog::selectSize(int paperCode)
{
    const int i = Combo1_->findData(paperCode);
    // The same fallback as for trays. accept() reads the size back from the list, so where the
    // printer takes a size, the first entry is then the one stored.
    Combo1_->setCurrentIndex(i >= 0 ? i : (Combo1_->count() > 0 ? 0 : -1));
}

// Orientation 1 is portrait; other values are shown as landscape. The picture is set directly too:
// when opYoko_ is the first button ever checked, opTate_ does not toggle and its signal would
// leave the picture as it was. The cast holds because the constructor stores an OrientationPicture
// in picOri_.
void PaperSetupDialog::showOrientation(int dmOrientation)
{
    (dmOrientation == 1 ? opTate_ : opYoko_)->setChecked(true);
    static_cast<OrientationPicture *>(picOri_)->setLandscape(dmOrientation != 1);
}

// dmFields is a bit mask. Where a field's bit is clear, editProperties() and accept() do not read
// its widget and keep the value already in the settings.
bool PaperSetupDialog::supports(int field) const { return (work_.dmFields & field) != 0; }

bool PaperSetupDialog::supportsTray() const
{
    return queue_ && !queue_->trays.isEmpty() && supports(PrinterSettings::kSourceField);
}

// Makes the printer current without waiting for OK. If setup_ refuses it, the working copy and the
// lists are not refilled.
void PaperSetupDialog::choosePrinter(const QString &name)
{
    if (name.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (setup_.choose(name)) {
        // The printer is current from now on, so its measurements are too.
        setup_.RefreshPrinterMetrics();
        takeWorkingCopy();
        fillTrays();
        fillSizes();
        showOrientation(work_.dmOrientation);
    }
    // Outside the condition, since override cursors stack and each one set needs its own restore,
    // whether or not the choice succeeded.
    QApplication::restoreOverrideCursor();
}

void PaperSetupDialog::editProperties()
{
    if (!queue_)
        return;
    PrinterSettings copy = setup_.settings();
    // What the widgets show is laid over the copy, so the properties open with choices that have
    // not been accepted yet.
    if (supports(PrinterSettings::kPaperSizeField) && Combo1_->currentIndex() >= 0)
        copy.dmPaperSize = Combo1_->currentData().toInt();
    if (supportsTray() && Combo2_->currentIndex() >= 0)
        copy.dmDefaultSource = Combo2_->currentData().toString();
    if (supports(PrinterSettings::kOrientationField))
        copy.dmOrientation = opTate_->isChecked() ? 1 : 2;
    // An editor set in propertiesEditor takes the place of the properties dialog.
    const std::optional<PrinterSettings> edited =
        propertiesEditor ? propertiesEditor(*queue_, copy) : PrinterPropertiesDialog::edit(*queue_, copy, this);
    if (!edited)
        return;
    // The result stays in work_ until OK. The widgets must follow it, because accept() reads them
    // back over work_ and would otherwise undo what was edited.
    work_ = *edited;
    selectTray(work_.dmDefaultSource);
    selectSize(work_.dmPaperSize);
    showOrientation(work_.dmOrientation);
}

void PaperSetupDialog::accept()
{
    PrinterSettings &s = setup_.settings();
    // The whole working copy first, for the properties without a widget here, then the widgets'
    // values over it.
    s = work_;
    if (supports(PrinterSettings::kPaperSizeField) && Combo1_->currentIndex() >= 0)
        s.dmPaperSize = Combo1_->currentData().toInt();
    if (supportsTray() && Combo2_->currentIndex() >= 0)
        s.dmDefaultSource = Combo2_->currentData().toString();
    if (supports(PrinterSettings::kOrientationField))
        s.dmOrientation = opTate_->isChecked() ? 1 : 2;
    // The measurements are taken anew before the warning, so that they belong to the settings just
    // stored. The warning does not hold the dialog open.
    setup_.RefreshPrinterMetrics();
    setup_.WarnPaperTooLarge(prompts_);
    // Set before QDialog::accept(), which emits accepted(), so that a slot on that signal already
    // finds it true.
    applied_ = true;
    QDialog::accept();
}

// Compares what setup_ holds, not the radio buttons, so an orientation picked but not accepted
// does not count.
bool PaperSetupDialog::orientationChanged() const { return setup_.settings().dmOrientation != orientationAtOpen_; }
