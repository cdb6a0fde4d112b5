/*
 * Runs the seal dialog around one current seal, seal_, which comes either from a listed file or
 * from a fresh scan; scanned_ tells which. A click on the list or a newly registered file goes
 * through selectEntry, which ends any scan and loads the file; shownIndex_ names the loaded row,
 * -1 for none. makeSeal turns a scanned page into ink kept at full resolution, the preview's
 * press, drag and release build up its tilt, and save writes it as a PNG, registers it and selects
 * it as a listed entry. choose hands seal_ to onChosen and closes the dialog.
 */
#include "seal_manager.h"

#include "prompts.h"
#include "seal_list.h"
#include "seal_preview.h"
#include "seal_scan.h"
#include "settings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kStampPath = QStringLiteral("StampPath");
const QString kStampPicPath = QStringLiteral("StampPicPath");

QString filter(const QString &caption, const QString &patterns)
{
    return caption + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QStringList sealOpenFilters()
{
    return {filter(QStringLiteral("電子印鑑ファイル (*..PNG;*JPG;*.BMP;*.GIF;*.PDF)"),
                   QStringLiteral("*.png *jpg *.jpeg *.bmp *.gif *.pdf")),
            filter(QStringLiteral("電子印鑑ファイル(*.PNG)"), QStringLiteral("*.png")),
            filter(QStringLiteral("電子印鑑ファイル(*.JPG)"), QStringLiteral("*.jpg *.jpeg")),
            filter(QStringLiteral("電子印鑑ファイル(*.BMP)"), QStringLiteral("*.bmp")),
            filter(QStringLiteral("電子印鑑ファイル(*.GIF)"), QStringLiteral("*.gif")),
            filter(QStringLiteral("電子印鑑ファイル(*.PDF)"), QStringLiteral("*.pdf"))};
}

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect px)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(px);
    // Otherwise the dialog could treat one of its buttons as the default and press it on Enter.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QRect px)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(px);
    return l;
}

}  // namespace

SealManager::SealManager(Settings &settings, Prompts &prompts, const units::PixelScale &scale, QWidget *parent)
    : QDialog(parent), settings_(settings), prompts_(prompts), scale_(scale)
{
    setObjectName("frmStamp");
    setWindowTitle(QStringLiteral("電子印鑑の準備"));
    setModal(true);
    // At 15 twips a pixel this is 455 x 280 pixels, which holds the fixed pixel positions below:
    // the last button ends at x 442 and y 270.
    setFixedSize(6825 / scale_.tppX, 4200 / scale_.tppY);

    auto *ref = button(this, "Refbutton", QStringLiteral("印鑑ファイル参照"), {8, 8, 132, 28});
    cmdMakeStamp_ = button(this, "cmdMakeStamp", QStringLiteral("電子印鑑作成"), {8, 42, 132, 28});
    cmdReserve_ = button(this, "cmdReserve", QStringLiteral("保存"), {8, 76, 132, 28});
    cmdReserve_->setEnabled(false);
    // The caption's leading spaces centred it in a wider font; here they are
    // what gives way when the list's width is short.
    label(this, "Label1(0)", QStringLiteral("　　　　　登録された電子印鑑"), {146, 6, 146, 18})
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list_ = new QListWidget(this);
    list_->setObjectName("List1");
    list_->setGeometry(146, 26, 146, 206);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    label(this, "Label1(1)", QStringLiteral("プレビュー"), {298, 6, 150, 18});
    preview_ = new SealPreview(scale_.tppX, scale_.tppY, this);
    preview_->move(298, 26);
    lblIng_ = label(this, "lblIng", QStringLiteral("読み込み中．．．"), {298, 26 + preview_->height() / 2 - 9,
                                                                    preview_->width(), 18});
    lblIng_->setAlignment(Qt::AlignCenter);
    lblIng_->hide();
    auto *ok = button(this, "OKButton", QStringLiteral("選択実行"), {8, 242, 104, 28});
    auto *del = button(this, "Delbutton", QStringLiteral("リストから削除"), {118, 242, 104, 28});
    auto *cancelButton = button(this, "CancelButton", QStringLiteral("ｷｬﾝｾル"), {228, 242, 104, 28});
    auto *help = button(this, "cmdHelp", QStringLiteral("ヘルプ"), {338, 242, 104, 28});

    connect(ref, &QPushButton::clicked, this, &SealManager::registerFile);
    connect(cmdMakeStamp_, &QPushButton::clicked, this, &SealManager::makeSeal);
    connect(cmdReserve_, &QPushButton::clicked, this, &SealManager::save);
    connect(ok, &QPushButton::clicked, this, &SealManager::choose);
    connect(del, &QPushButton::clicked, this, &SealManager::removeSelected);
    connect(cancelButton, &QPushButton::clicked, this, &SealManager::cancel);
    connect(help, &QPushButton::clicked, this, [this] {
        if (onHelp)
            onHelp();
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { selectEntry(list_->row(item)); });
    preview_->onPress = [this](double x, double y) { pressPreview(x, y); };
    preview_->onMove = [this](double x, double y, bool left) {
        if (left)
            dragPreview(x, y);
    };
    preview_->onRelease = [this] { releasePreview(); };
    setScanner({});
}

// An empty scan function disables the button and explains why in its tool tip; the constructor
// starts in that state.
void SealManager::setScanner(std::function<std::optional<ScannedSeal>()> scan)
{
    scan_ = std::move(scan);
    cmdMakeStamp_->setEnabled(bool(scan_));
    cmdMakeStamp_->setToolTip(scan_ ? QString() : QStringLiteral("この機能はまだ使用できません。"));
}

bool SealManager::saveEnabled() const { return cmdReserve_->isEnabled(); }
bool SealManager::loadingShown() const { return !lblIng_->isHidden(); }

// Run before the window is shown: reloads the list but leaves an unsaved scan in place, with its
// save button still enabled.
void SealManager::prepare()
{
    fillList();
    if (!scanned_)
        cmdReserve_->setEnabled(false);
}

void SealManager::fillList()
{
    // The rows may have shifted, so no row counts as loaded and the next click reads its file
    // again.
    shownIndex_ = -1;
    list_->clear();
    list_->addItems(seal_list::Read(settings_));
}

void SealManager::clearSeal()
{
    seal_ = QImage();
    preview_->setSeal(QImage());
}

// Drops the scan's working images but leaves seal_ and the preview's picture alone; a caller that
// wants those gone uses clearSeal.
void SealManager::endScan()
{
    scanned_ = false;
    scanInk_ = QImage();
    dragBasis_ = QImage();
    cmdReserve_->setEnabled(false);
    preview_->unsetCursor();
}

void SealManager::selectEntry(int index)
{
    if (index < 0 || index >= list_->count())
        return;
    list_->setCurrentRow(index);
    // A click on the row already loaded reads nothing again. scanned_ must be looked at here, as
    // endScan below clears it.
    const bool other = index != shownIndex_ || scanned_;
    if (other) {
        clearSeal();
        lblIng_->show();
        // Loading blocks the event loop, so the label is painted at once instead of waiting for
        // the next paint event.
        lblIng_->repaint();
    }
    endScan();
    if (setTool)
        setTool(ToolState::Seal);
    if (!other)
        return;
    loadEntry(index);
}

void SealManager::loadEntry(int index)
{
    const QString path = list_->item(index)->text();
    const seal_loader::SealPicture got = seal_loader::LoadSeal(path, scale_, pdf_);
    lblIng_->hide();
    if (!got.ok()) {
        // Nothing may stay behind to be stamped in its place.
        clearSeal();
        // With -1 another click on the same row tries the file again; lastFailure_ lets choose
        // repeat the reason.
        shownIndex_ = -1;
        lastFailure_ = got.status;
        showLoadFailure(got.status);
        return;
    }
    shownIndex_ = index;
    seal_ = got.surface;
    preview_->setSeal(seal_);
}

void SealManager::showLoadFailure(seal_loader::Status status)
{
    switch (status) {
    case seal_loader::Status::Missing:
        prompts_.beep();
        prompts_.message(kProgramTitle, kMsgSealNotFound);
        break;
    case seal_loader::Status::TooLarge:
        prompts_.message(kTitleSealTooLarge, kMsgSealTooLarge, Prompts::Icon::Warning);
        break;
    default:
        prompts_.message(kProgramTitle, kMsgSealCannotLoad);
        break;
    }
}

QString SealManager::remembered(const QString &key) const { return settings_.startup(key); }

void SealManager::registerFile()
{
    Prompts::FileRequest request;
    request.title = QStringLiteral("画像ファイルを開く");
    request.folder = remembered(kStampPath);
    request.filters = sealOpenFilters();
    const QString chosen = prompts_.openFile(request);
    if (chosen.isEmpty())
        return;
    settings_.setStartup(kStampPath, folderOf(chosen));
    // A path already listed gives its existing row, so it is selected rather than added twice.
    const int index = seal_list::Register(settings_, chosen);
    fillList();
    selectEntry(index);
    if (showShapePalette)
        showShapePalette(true);
}

void SealManager::removeSelected()
{
    const int row = list_->currentRow();
    if (row < 0) {
        prompts_.beep();
        return;
    }
    const QString path = list_->item(row)->text();
    if (prompts_.ask(kTitleRemoveSeal, path + QStringLiteral(" をリストから削除しますか？"), Prompts::Buttons::YesNo,
                     Prompts::Icon::Question)
        != Prompts::Answer::Yes)
        return;
    // The row serves as the index into the stored list because fillList adds the rows in Read's
    // order.
    seal_list::Remove(settings_, row);
    fillList();
    if (!scanned_)
        clearSeal();
}

void SealManager::choose()
{
    // A freshly scanned seal goes as it is shown, tilt and all.
    const bool loaded = scanned_ || (list_->currentRow() >= 0 && list_->currentRow() == shownIndex_);
    if (!scanned_ && list_->currentRow() < 0) {
        prompts_.beep();
        prompts_.message(kTitleChooseSeal, kMsgChooseSeal, Prompts::Icon::Warning);
        return;
    }
    if (!loaded || seal_.isNull()) {
        prompts_.beep();
        showLoadFailure(lastFailure_ == seal_loader::Status::Loaded ? seal_loader::Status::Unreadable : lastFailure_);
        return;
    }
    if (onChosen)
        onChosen(seal_);
    if (setTool && scanned_)
        setTool(ToolState::Seal);
    accept();
}

void SealManager::cancel()
{
    if (setTool)
        setTool(ToolState::Text);
    reject();
}

void SealManager::closeEvent(QCloseEvent *event)
{
    shownIndex_ = -1;
    QDialog::closeEvent(event);
}

// While the page is scanned the palette is put away and the tool is SealInMaking; back undoes both
// on each failed path. The scan state is changed only after all checks, so a failure leaves the
// seal shown before untouched.
void SealManager::makeSeal()
{
    if (!scan_)
        return;
    if (showShapePalette)
        showShapePalette(false);
    if (setTool)
        setTool(ToolState::SealInMaking);
    const auto back = [this] {
        if (setTool)
            setTool(ToolState::Seal);
        if (showShapePalette)
            showShapePalette(true);
    };
    const std::optional<ScannedSeal> got = scan_();
    if (!got || got->page.isNull()) {
        back();
        return;
    }
    QImage ink = seal_scan::BoostedInk(got->page, got->dpi);
    if (ink.isNull()) {
        back();
        prompts_.message(kTitleSealScan, kMsgSealNoInk, Prompts::Icon::Warning);
        return;
    }
    // At 300 dpi, 1754 pixels are 8419.2 twips and fit, while 1755 are 8424 and do not.
    if (ink.width() * 1440.0 / got->dpi > seal_loader::kMaxPngGifWidthTw) {
        back();
        prompts_.message(kTitleSealTooLarge, kMsgSealTooLarge, Prompts::Icon::Warning);
        return;
    }
    scanned_ = true;
    scanInk_ = std::move(ink);
    scanDpi_ = got->dpi;
    tiltTotal_ = 0;
    dragDelta_ = 0;
    shownIndex_ = -1;
    list_->setCurrentRow(-1);
    showScannedSeal();
    // Taken while the tilt is still 0, so each drag turns an untilted basis by the whole angle.
    dragBasis_ = seal_;
    if (showShapePalette)
        showShapePalette(true);
    if (cursorFor)
        preview_->setCursor(cursorFor(kTiltCursor));
    cmdReserve_->setEnabled(true);
    prompts_.message(kTitleSealScan, kMsgSealScanned);
}

// The seal as the saved file will read back: turned at full resolution,
// then brought to its physical size on the screen.
void SealManager::showScannedSeal()
{
    // Each turn starts from the untouched ink, so repeated tilting does not pile up losses. 600
    // pixels at 300 dpi are 2880 twips, or 192 pixels at 15 twips a pixel.
    const QImage turned = seal_scan::TurnSeal(scanInk_, tiltTotal_);
    const double widthTw = turned.width() * 1440.0 / scanDpi_;
    seal_ = turned.scaled(seal_loader::SurfacePx(widthTw, widthTw * turned.height() / turned.width(), scale_),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    preview_->setSeal(seal_);
}

void SealManager::pressPreview(double xTw, double yTw)
{
    if (!scanned_)
        return;
    dragStart_ = seal_scan::PointerAngle(xTw, yTw);
    dragDelta_ = 0;
}

void SealManager::dragPreview(double xTw, double yTw)
{
    if (!scanned_)
        return;
    // Measured from the press, not from the last move, so rounding does not add up. A tilt of 5
    // with a drag of 2.6 is shown as 8. Only the preview changes; seal_ follows on release.
    dragDelta_ = seal_scan::PointerAngleFrom(xTw, yTw, dragStart_) - dragStart_;
    const int angle = int(units::roundHalfEven(tiltTotal_ + dragDelta_));
    preview_->setSeal(seal_scan::TurnSeal(dragBasis_, angle));
}

void SealManager::releasePreview()
{
    if (!scanned_)
        return;
    // Moves the drag into the total and zeroes it, then renders again from the full ink, so seal_
    // matches what is shown.
    tiltTotal_ = seal_scan::AddToTilt(tiltTotal_, dragDelta_);
    dragDelta_ = 0;
    showScannedSeal();
}

void SealManager::save()
{
    if (!scanned_)
        return;
    // A long seal turned may come out wider than a seal file may be: it
    // could not be read back.
    const QImage turned = seal_scan::TurnSeal(scanInk_, tiltTotal_);
    if (turned.width() * 1440.0 / scanDpi_ > seal_loader::kMaxPngGifWidthTw) {
        prompts_.message(kTitleSealTooLarge, kMsgSealTooLarge, Prompts::Icon::Warning);
        return;
    }
    Prompts::FileRequest request;
    request.title = QStringLiteral("フォームファイルの保存");
    request.filters = {filter(QStringLiteral("電子印鑑の保存(*.png)"), QStringLiteral("*.png"))};
    if (settings_.contains(QStringLiteral("Startup"), kStampPicPath)) {
        request.folder = remembered(kStampPicPath);
    } else {
        // Seals live in the user's own data folder, made when first needed.
        request.folder = seal_list::DefaultSealFolder();
        QDir().mkpath(request.folder);
    }
    QString chosen = prompts_.saveFile(request);
    if (chosen.isEmpty())
        return;
    // The ending decides how LoadSeal reads the file back, so "seal" becomes "seal.png" while
    // "A.PNG" stays.
    if (!chosen.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".png");
    // Has to come before endScan, which drops the ink. After a failure or a cancelled file dialog
    // the scan stays, so the user can save again.
    if (!seal_scan::SaveSeal(chosen, scanInk_, tiltTotal_, scanDpi_)) {
        prompts_.message(kProgramTitle, kMsgSealNotSaved.arg(chosen), Prompts::Icon::Warning);
        return;
    }
    endScan();
    tiltTotal_ = 0;
    const int index = seal_list::Register(settings_, chosen);
    settings_.setStartup(kStampPicPath, folderOf(chosen));
    // shownIndex_ is -1 after this, so selectEntry loads the file just written and the seal on
    // show is the one read back.
    fillList();
    selectEntry(index);
    if (showShapePalette)
        showShapePalette(true);
}
