/*
 * Shows a live preview of brightness, contrast and tilt, then applies the same three values to the
 * file. Sliders and tilt buttons only change values and mark the preview stale; previewPicture()
 * rebuilds it when it is next asked for, always from the untouched base picture. Applying runs on
 * a worker thread while a local event loop keeps the window painting, and busy_ holds off closing
 * and a second start until the worker has been joined.
 */
#include "correction_dialog.h"

#include "image_file.h"
#include "picture_tilt.h"
#include "pixel_levels.h"
#include "prompts.h"
#include "wait_pointer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

// The preview surface: the corrected picture, and over it the grid lines,
// which are never part of any picture.
class CorrectionPreview : public QWidget {
public:
    // The widget keeps a reference to the dialog, which is also its parent and so outlives its
    // painting.
    CorrectionPreview(CorrectionDialog &dialog, QSize sizePx, QWidget *parent) : QWidget(parent), dialog_(dialog)
    {
        setObjectName("Picture1");
        setFixedSize(sizePx);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // This may do the whole correction, not just a draw: a stale preview is rebuilt inside the
        // paint.
        p.drawImage(QPoint(0, 0), dialog_.previewPicture());
        if (dialog_.gridShown()) {
            // Width 0 is Qt's cosmetic pen, one pixel wide whatever the scaling.
            p.setPen(QPen(Qt::red, 0));
            p.drawLines(dialog_.gridLines());
        }
    }

private:
    CorrectionDialog &dialog_;
};

namespace {

// Zero, the middle of the range, means no change; previewPicture() skips the level step when both
// sliders stand there.
QSlider *levelSlider(const char *name, QWidget *parent)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(-100, 100);
    s->setValue(0);
    s->setSingleStep(1);
    s->setPageStep(10);
    s->setTickInterval(50);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

QPushButton *tiltButton(const QString &text, const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRepeat(false);
    return b;
}

}  // namespace

CorrectionDialog::CorrectionDialog(const QString &workCopyPath, const CorrectionLayout &layout,
                                   units::PixelScale scale, Prompts &prompts, QWidget *parent)
    : QDialog(parent), path_(workCopyPath), scale_(scale), prompts_(prompts)
{
    setObjectName("frmBCajust");
    setWindowTitle(QStringLiteral("フォーム調整"));
    // The layout gives the preview size in twips, and the base picture is stretched to exactly
    // these pixels.
    const QSize previewPx(scale.pxFromTwX(layout.pictureWidthTw), scale.pxFromTwY(layout.pictureHeightTw));

    {
        WaitPointer wait;
        const imaging::DecodedImage form = imaging::LoadImageFile(workCopyPath);
        // A form that cannot be read leaves base_ null, which is what loaded() reports; the rest
        // of the window is still built.
        if (!form.isNull())
            base_ = imaging::FlattenToRgb(form.image)
                        .scaled(previewPx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    }

    picture1_ = new CorrectionPreview(*this, previewPx, this);
    auto *label1 = new QLabel(QStringLiteral("ブライトネス"), this);
    label1->setObjectName("Label1");
    brightness_ = levelSlider("Slider1_0", this);
    auto *label2 = new QLabel(QStringLiteral("コントラスト"), this);
    label2->setObjectName("Label2");
    contrast_ = levelSlider("Slider1_1", this);
    auto *label3 = new QLabel(QStringLiteral("傾き補正"), this);
    label3->setObjectName("Label3");
    auto *command2 = tiltButton(QStringLiteral("↺"), "Command2", QStringLiteral("左に0.25°回す"), this);
    auto *command4 = tiltButton(QStringLiteral("↻"), "Command4", QStringLiteral("右に0.25°回す"), this);
    auto *label4 = new QLabel(QStringLiteral("グリッド表示"), this);
    label4->setObjectName("Label4");
    auto *option1 = gridOn_ = new QRadioButton(QStringLiteral("ON"), this);
    option1->setObjectName("Option1");
    auto *option2 = gridOff_ = new QRadioButton(QStringLiteral("OFF"), this);
    option2->setObjectName("Option2");
    option2->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("Command1");
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("Command3");

    auto *controls = new QVBoxLayout;
    controls->addWidget(label1);
    controls->addWidget(brightness_);
    controls->addWidget(label2);
    controls->addWidget(contrast_);
    controls->addSpacing(12);
    controls->addWidget(label3);
    auto *tiltRow = new QHBoxLayout;
    tiltRow->addWidget(command2);
    tiltRow->addWidget(command4);
    controls->addLayout(tiltRow);
    controls->addSpacing(12);
    controls->addWidget(label4);
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(option1);
    gridRow->addWidget(option2);
    controls->addLayout(gridRow);
    controls->addStretch();
    controls->addWidget(ok);
    controls->addWidget(cancel);
    auto *all = new QHBoxLayout(this);
    // The window follows its contents and cannot be resized, so the preview keeps the size base_
    // was scaled to.
    all->setSizeConstraint(QLayout::SetFixedSize);
    all->addWidget(picture1_);
    all->addLayout(controls);

    // Every change of a slider, by mouse or by key, reaches the preview;
    // changes in quick succession are drawn once.
    refresh_ = new QTimer(this);
    // With an interval of 0 the timer fires once the waiting events are handled, and start() on a
    // running timer restarts it. Several slider steps in one burst thus cost one rebuild.
    refresh_->setSingleShot(true);
    refresh_->setInterval(0);
    connect(refresh_, &QTimer::timeout, this, &CorrectionDialog::refreshPreview);
    for (QSlider *s : {brightness_, contrast_})
        connect(s, &QSlider::valueChanged, this, [this] {
            // Set at once rather than in the timer, so a paint that comes earlier already shows
            // the new value.
            previewStale_ = true;
            refresh_->start();
        });
    connect(command2, &QPushButton::clicked, this, &CorrectionDialog::tiltLeft);
    connect(command4, &QPushButton::clicked, this, &CorrectionDialog::tiltRight);
    // clicked is sent only for the user's action, not for setChecked(), so setGrid() can set the
    // buttons without being called again.
    connect(option1, &QRadioButton::clicked, this, [this] { setGrid(true); });
    connect(option2, &QRadioButton::clicked, this, [this] { setGrid(false); });
    connect(ok, &QPushButton::clicked, this, &CorrectionDialog::applyAndClose);
    connect(cancel, &QPushButton::clicked, this, &CorrectionDialog::reject);
}

CorrectionDialog::~CorrectionDialog() = default;

int CorrectionDialog::brightness() const { return brightness_->value(); }
int CorrectionDialog::contrast() const { return contrast_->value(); }

void CorrectionDialog::tiltLeft()
{
    // Counter-clockwise is positive, in hundredths of a degree: from 0, two presses give 50, that
    // is 0.50°. The total is kept and applied to the base picture, so repeated presses do not
    // resample an already tilted one.
    tilt_ = imaging::WrapTiltHundredths(tilt_ + kTiltStep);
    previewStale_ = true;
    refreshPreview();
}

void CorrectionDialog::tiltRight()
{
    tilt_ = imaging::WrapTiltHundredths(tilt_ - kTiltStep);
    previewStale_ = true;
    refreshPreview();
}

void CorrectionDialog::setGrid(bool on)
{
    grid_ = on;
    (on ? gridOn_ : gridOff_)->setChecked(true);
    picture1_->update();
}

QVector<QLineF> CorrectionDialog::gridLines() const
{
    QVector<QLineF> lines;
    const double w = picture1_->width(), h = picture1_->height();
    // Counting from 1 leaves the top edge without a line. At 15 twips per pixel the first line
    // lies at 200 / 15 = 13.3 px and the fortieth at 533.3; lines past the preview are clipped
    // when drawn.
    for (int i = 1; i <= kGridLinesEachWay; ++i) {
        const double y = double(kGridStepTw) * i / scale_.tppY;
        lines.append(QLineF(0, y, w, y));
    }
    for (int j = 1; j <= kGridLinesEachWay; ++j) {
        const double x = double(kGridStepTw) * j / scale_.tppX;
        lines.append(QLineF(x, 0, x, h));
    }
    return lines;
}

QImage CorrectionDialog::previewPicture()
{
    if (previewStale_ && !base_.isNull()) {
        // QImage shares its pixels until one copy is written to, so base_ stays as loaded while
        // levelled is adjusted.
        QImage levelled = base_;
        // Levels come before tilt, and contrast goes before brightness in the argument list, as it
        // does for CorrectWorkCopy().
        if (brightness() != 0 || contrast() != 0)
            imaging::AdjustPicture(levelled, contrast(), brightness());
        preview_ = imaging::TiltPicture(levelled, tilt_);
        previewStale_ = false;
    }
    return preview_;
}

void CorrectionDialog::refreshPreview()
{
    // Rebuilding here clears the stale flag, so the paint that follows only draws the finished
    // picture.
    previewPicture();
    picture1_->update();
}

void CorrectionDialog::applyAndClose()
{
    // The local event loop below still delivers events, so a second call could arrive before the
    // first has ended.
    if (busy_)
        return;
    busy_ = true;
    setEnabled(false);
    imaging::CorrectionResult result = imaging::CorrectionResult::Done;
    {
        WaitPointer wait;
        std::atomic<bool> done{false};
        // The values are read from the widgets here, on the GUI thread; the worker must not touch
        // widgets.
        const int c = contrast(), b = brightness(), t = tilt_;
        std::thread worker([&] {
            result = imaging::CorrectWorkCopy(path_, c, b, t);
            done.store(true);
        });
        QEventLoop loop;
        QTimer poll;
        // The worker only sets the atomic flag, and this timer looks at it every 20 ms from the
        // GUI thread, so no Qt object is used across threads.
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done.load())
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        // The join must come before this block ends, because the worker refers to its locals, and
        // before `result` is read below.
        worker.join();
    }
    // Cleared before the dialog is closed or a message shown, since reject() and closeEvent()
    // refuse while it is set.
    busy_ = false;
    setEnabled(true);
    switch (result) {
    case imaging::CorrectionResult::Done:
        accept();
        return;
    case imaging::CorrectionResult::Unreadable:
        prompts_.message(windowTitle(), kMsgCorrectionUnreadable.arg(path_), Prompts::Icon::Warning);
        break;
    case imaging::CorrectionResult::WriteFailed:
        prompts_.message(windowTitle(), kMsgCorrectionNotWritten.arg(path_), Prompts::Icon::Warning);
        break;
    }
    // Both failures end here after their message; the dialog does not stay open for another try.
    QDialog::reject();
}

void CorrectionDialog::reject()
{
    // Escape or キャンセル while the work copy is being written waits for it.
    if (!busy_)
        QDialog::reject();
}

void CorrectionDialog::closeEvent(QCloseEvent *event)
{
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool RunCorrectionDialog(const QString &workCopyPath, const CorrectionLayout &layout, units::PixelScale scale,
                         Prompts &prompts, QWidget *parent)
{
    CorrectionDialog dialog(workCopyPath, layout, scale, prompts, parent);
    if (!dialog.loaded()) {
        prompts.message(dialog.windowTitle(), kMsgCorrectionUnreadable.arg(workCopyPath), Prompts::Icon::Warning);
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}
