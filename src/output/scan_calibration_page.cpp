/*
 * Measures a scanned calibration sheet and offers the resulting correction for saving. A first
 * scan, from a file or the scanner, is read, shown and kept; a second one with the sheet turned by
 * 180° can then be combined with it. Both paths end in present(), which stores the result and
 * updates picture, table, figures and buttons together. save() hands that stored fit to the
 * callback given at construction, so what is saved is what is on show.
 */
#include "scan_calibration_page.h"

#include "calibration_dialog.h"
#include "calibration_sheet.h"
#include "paper_names.h"
#include "prompts.h"
#include "turned_scans.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Used both for the label's fixed size and for shrinking the scan, so the preview fits its frame
// without clipping.
constexpr QSize kPictureBox(240, 330);

QString kindName(SheetMark::Kind kind)
{
    switch (kind) {
    case SheetMark::Kind::Target: return QStringLiteral("隅の目印");
    case SheetMark::Kind::Orientation: return QStringLiteral("向きの印");
    case SheetMark::Kind::Dot: return QStringLiteral("点");
    }
    return {};
}

QString mm(double v, int decimals = 2) { return MapFigure(v, decimals); }

// The scan shrunk into the page, the paper's outline and each found mark
// ringed: green within the limit, red beyond it.
QPixmap annotated(const QImage &scan, const SheetScan &read, QSizeF paperMm)
{
    // Three outcomes: no picture gives an empty pixmap, a scan without a usable scale gives the
    // bare preview, and otherwise the outline and rings are drawn on it.
    if (scan.isNull())
        return {};
    const QImage shown = scan.scaled(kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    QPixmap pixmap = QPixmap::fromImage(shown);
    if (read.pixelsPerMm <= 0)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One factor serves both axes because the aspect ratio is kept. A scan of 2480 x 3508 pixels
    // is limited by the height of 330 and becomes about 233 wide, so k is about 0.094.
    const double k = double(shown.width()) / scan.width();
    // Qt applies the left factor first: paper millimetres to scan pixels, then scan pixels to
    // preview pixels.
    const QTransform toShown = read.scanFromPaper * QTransform::fromScale(k, k);
    p.setPen(QPen(QColor(40, 110, 230), 1));
    p.drawPolygon(toShown.map(QPolygonF(QRectF(QPointF(0, 0), paperMm))));
    for (int i = 0; i < read.marks.size(); ++i) {
        // The index is checked because there may be fewer residuals than marks; a mark without one
        // is drawn as within the limit.
        const bool off = i < read.fit.residualsMm.size() && read.fit.residualsMm[i] > kMaxResidualMm;
        p.setPen(QPen(off ? QColor(220, 30, 30) : QColor(20, 170, 60), off ? 2 : 1));
        // Only the centre goes through the transform, so the ring keeps a radius of 3 preview
        // pixels whatever the scan's resolution.
        p.drawEllipse(toShown.map(read.marks[i].measuredMm), 3.0, 3.0);
    }
    return pixmap;
}

}  // namespace

ScanCalibrationPage::ScanCalibrationPage(const SourceProfile &source, Prompts &prompts, CalibrationScanner scanner,
                                         SaveFit save, QWidget *parent)
    : QWidget(parent), key_(source.key), paperMm_(source.paperMm), prompts_(prompts), scanner_(std::move(scanner)),
      saveFit_(std::move(save))
{
    setObjectName(QStringLiteral("scanCalibrationPage"));

    fromFile_ = new QPushButton(QStringLiteral("画像ファイルから読み込む..."), this);
    fromFile_->setObjectName(QStringLiteral("btnScanFromFile"));
    fromScanner_ = new QPushButton(QStringLiteral("スキャナで読み取る"), this);
    fromScanner_->setObjectName(QStringLiteral("btnScanFromScanner"));
    turned_ = new QPushButton(QStringLiteral("180°回して2回目を読み取る"), this);
    turned_->setObjectName(QStringLiteral("btnScanTurned"));
    save_ = new QPushButton(QStringLiteral("この補正を保存"), this);
    save_->setObjectName(QStringLiteral("btnScanSave"));

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("lblScanPicture"));
    picture_->setFixedSize(kPictureBox);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);

    marks_ = new QTableWidget(0, 4, this);
    marks_->setObjectName(QStringLiteral("tblScanMarks"));
    marks_->setHorizontalHeaderLabels(
        {QStringLiteral("印"), QStringLiteral("X (mm)"), QStringLiteral("Y (mm)"), QStringLiteral("残差 (mm)")});
    marks_->verticalHeader()->hide();
    marks_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    marks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    marks_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    map_ = new QLabel(this);
    map_->setObjectName(QStringLiteral("lblScanMap"));
    map_->setWordWrap(true);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblScanStatus"));
    status_->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(fromFile_);
    buttons->addWidget(fromScanner_);
    buttons->addWidget(turned_);
    buttons->addStretch();
    buttons->addWidget(save_);
    auto *middle = new QHBoxLayout;
    middle->addWidget(picture_);
    middle->addWidget(marks_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(middle, 1);
    layout->addWidget(map_);
    layout->addWidget(status_);

    connect(fromFile_, &QPushButton::clicked, this, [this] { readFirst(Source::File); });
    connect(fromScanner_, &QPushButton::clicked, this, [this] { readFirst(Source::Scanner); });
    connect(turned_, &QPushButton::clicked, this, &ScanCalibrationPage::readTurned);
    connect(save_, &QPushButton::clicked, this, &ScanCalibrationPage::save);

    // A size with a zero or negative side counts as unknown. Reading needs the sheet's dimensions
    // to know where its marks belong, so both ways in stay disabled then.
    const bool paperKnown = !paperMm_.isEmpty();
    fromFile_->setEnabled(paperKnown);
    // The scanner callback may be empty, in which case only files can be read.
    fromScanner_->setEnabled(paperKnown && bool(scanner_));
    // readFirst() enables this once a first scan has been kept, and present() enables saving once
    // a fit is good.
    turned_->setEnabled(false);
    save_->setEnabled(false);
    if (paperKnown)
        setStatus(kScanPageHint, false);
    else
        setStatus(kMsgScanNoPaperSize, true);
}

// Gets a picture from either source. Cancelling returns nullopt without touching the status line,
// while a failure writes its message there first; callers can therefore simply return on nullopt.
std::optional<QImage> ScanCalibrationPage::acquire(Source source)
{
    if (source == Source::Scanner) {
        if (!scanner_)
            return std::nullopt;
        CalibrationScan got = scanner_();
        if (got.outcome == CalibrationScan::Outcome::Cancelled)
            return std::nullopt;
        if (got.outcome != CalibrationScan::Outcome::Scanned || got.picture.isNull()) {
            setStatus(kMsgScannerFailed, true);
            return std::nullopt;
        }
        // The scanner's resolution gives the scan's scale.
        if (got.dpi > 0) {
            // An inch is 0.0254 m, so 300 dpi becomes 11811 dots per metre. Without a positive dpi
            // the picture keeps the resolution it came with.
            const int dpm = int(std::lround(got.dpi / 0.0254));
            got.picture.setDotsPerMeterX(dpm);
            got.picture.setDotsPerMeterY(dpm);
        }
        return got.picture;
    }
    Prompts::FileRequest request;
    request.title = QStringLiteral("較正シートの画像を開く");
    request.filters = {QStringLiteral("画像 (*.png *.tif *.tiff *.jpg *.jpeg *.bmp *.pgm)"),
                       QStringLiteral("すべてのファイル (*)")};
    const QString path = prompts_.openFile(request);
    if (path.isEmpty())
        return std::nullopt;
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) {
        setStatus(kMsgScanUnreadable.arg(reader.errorString()), true);
        return std::nullopt;
    }
    return picture;
}

// Nothing changes when no picture was obtained: an earlier result stays on show and can still be
// saved.
void ScanCalibrationPage::readFirst(Source source)
{
    const std::optional<QImage> picture = acquire(source);
    if (!picture)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetScan read = ReadSheetScan(*picture, paperMm_);
    QApplication::restoreOverrideCursor();
    // The old first scan is dropped even if the new one turns out unreadable; otherwise a turned
    // scan could be paired with a sheet that is no longer shown.
    first_.reset();
    // Keeping the scan depends on its marks having been read, not on ok(), which decides about
    // saving. The source is remembered so that the second reading uses the same one.
    if (read.marksRead()) {
        first_ = read;
        firstSource_ = source;
    }
    present(read, *picture, read.ok() ? kMsgScanOfferTurn : refusal(read));
    turned_->setEnabled(first_.has_value());
}

// Each early return leaves the first scan, the result on show and this button as they were, so the
// user can put the sheet in again and retry.
void ScanCalibrationPage::readTurned()
{
    if (!first_)
        return;
    const std::optional<QImage> picture = acquire(firstSource_);
    if (!picture)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetScan second = ReadSheetScan(*picture, paperMm_);
    QApplication::restoreOverrideCursor();
    // The first scan's fit stays on show until the second one pairs with it.
    if (!second.marksRead()) {
        setStatus(refusal(second), true);
        return;
    }
    // Two scans in the same position would not make a turned pair, so this is checked before they
    // are combined.
    if (!TurnedHalfway(*first_, second)) {
        setStatus(kMsgScanNotTurned, true);
        return;
    }
    const SheetScan both = CombineTurnedScans(*first_, second);
    present(both, *picture, both.ok() ? kMsgScanPairFitted : refusal(both));
    // A pair is complete after two scans; another first reading enables the button again.
    turned_->setEnabled(false);
}

// The one place where result_ is set. Table, figures, status colour and save button are all
// derived from the same scan here, so they cannot disagree.
void ScanCalibrationPage::present(const SheetScan &scan, const QImage &picture, const QString &message)
{
    result_ = scan;
    picture_->setPixmap(annotated(picture, scan, paperMm_));

    const QVector<SheetMark> sheetMarks = SheetMarks(paperMm_);
    // Shrinking the table drops the rows left over from a scan with more marks.
    marks_->setRowCount(int(scan.marks.size()));
    for (int i = 0; i < scan.marks.size(); ++i) {
        const MarkPair &m = scan.marks[i];
        QString kind;
        // A mark pair is matched to the sheet's layout by position to find its kind. The tolerance
        // only absorbs rounding in the coordinates; without a match the first cell stays empty.
        for (const SheetMark &s : sheetMarks)
            if (std::hypot(s.placeMm.x() - m.placedMm.x(), s.placeMm.y() - m.placedMm.y()) < 1e-6)
                kind = kindName(s.kind);
        // Guards against a residual list shorter than the marks, as in annotated(); such a mark
        // shows 0 and is not coloured red.
        const double residual = i < scan.fit.residualsMm.size() ? scan.fit.residualsMm[i] : 0;
        const QStringList cells = {kind, mm(m.placedMm.x(), 1), mm(m.placedMm.y(), 1), mm(residual, 3)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (residual > kMaxResidualMm)
                item->setForeground(QColor(200, 0, 0));
            // The table takes ownership of the item and deletes the one it replaces.
            marks_->setItem(i, c, item);
        }
    }

    if (scan.marksRead()) {
        const AffineMap &m = scan.fit.map;
        const QPointF centre(paperMm_.width() / 2, paperMm_.height() / 2);
        // The shift is taken at the centre of the paper, since the map's constant terms alone
        // would give the shift at the origin, without the part that turn and scale add further in.
        const QPointF moved = m.apply(centre) - centre;
        // The image of the X axis is (a, d): its angle is the turn and its length the horizontal
        // scale. With a = 1.002 and d = 0.0035 this gives about 0.200° and 100.20 %. The vertical
        // scale is the length of (b, e).
        const double turn = std::atan2(m.d, m.a) * 180 / M_PI;
        // The first arg() call fills %1 to %7 in one pass, and the second fills %8, the lowest
        // number left.
        map_->setText(QStringLiteral("用紙の中央のずれ: 右へ %1 mm、下へ %2 mm\n倍率: 横 %3 %、縦 %4 %　回転 %5°\n"
                                     "残差: 最大 %6 mm、二乗平均 %7 mm(%8 個の印)")
                          .arg(mm(moved.x()), mm(moved.y()), mm(100 * std::hypot(m.a, m.d), 2),
                               mm(100 * std::hypot(m.b, m.e), 2), mm(turn, 3), mm(scan.fit.maxMm, 3),
                               mm(scan.fit.rmsMm, 3))
                          .arg(scan.marks.size()));
    } else {
        map_->clear();
    }
    setStatus(message, !scan.ok());
    // This also enables saving again after save() has switched it off for the previous fit.
    save_->setEnabled(scan.ok());
}

// Turns a scan's status into the message for the user. The paper is named from the source's key,
// the missing marks by expected and found count, and the residual beside its limit.
QString ScanCalibrationPage::refusal(const SheetScan &scan) const
{
    switch (scan.status) {
    case SheetScan::Status::NoPaper: return kMsgScanNoPaper.arg(PaperName(key_.paperCode));
    case SheetScan::Status::MarksMissing:
        // Without its large marks the sheet's dots are not looked for.
        if (scan.marks.isEmpty())
            return kMsgScanTargetsMissing;
        // Each arg() fills the lowest placeholder left, so the order matters: the expected count
        // first, then the number found.
        return kMsgScanMarksMissing.arg(scan.marksExpected).arg(scan.marks.size());
    case SheetScan::Status::ResidualTooLarge: return kMsgScanResidual.arg(mm(scan.fit.maxMm, 3)).arg(kMaxResidualMm);
    case SheetScan::Status::Implausible: return kMsgScanImplausible;
    // A fitted scan has nothing to refuse and gives an empty text.
    case SheetScan::Status::Fitted: break;
    }
    return {};
}

void ScanCalibrationPage::save()
{
    // Repeats the condition of the button, so that a result that is not ok() never reaches the
    // callback.
    if (!result_.ok())
        return;
    // The dialog says what went wrong, or that it was saved.
    if (!saveFit_ || !saveFit_(result_.fit))
        return;
    setStatus(kMsgScanSaved, false);
    // Stays off until present() shows another good result, so the same fit is not saved twice. The
    // signal goes out last, when the page already shows the saved state.
    save_->setEnabled(false);
    emit profileSaved();
}

void ScanCalibrationPage::setStatus(const QString &text, bool problem)
{
    status_->setText(text);
    // An empty style sheet takes the red away again and returns the label to its normal colour.
    status_->setStyleSheet(problem ? QStringLiteral("color: #b00000;") : QString());
}

// The save callback holds a reference to the dialog, so the page must not call it after the dialog
// is gone. The source is read once, when the page is created.
ScanCalibrationPage *AddScanCalibrationPage(CalibrationDialog &dialog, Prompts &prompts, CalibrationScanner scanner)
{
    auto *page = new ScanCalibrationPage(dialog.source(), prompts, std::move(scanner),
                                         [&dialog](const MapFit &fit) { return dialog.saveFit(fit); });
    dialog.addPage(page, kScanPageCaption);
    return page;
}
