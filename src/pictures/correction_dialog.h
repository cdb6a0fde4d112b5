// frmBCajust: brightness, contrast, tilt and an alignment grid for the form
// image. The preview is made from a base picture (the work copy stretched
// to the preview) at every change, so changes never pile up; OK makes the
// same correction on the full work copy, on a worker, with the dialog
// disabled until it is written.
#pragma once

#include "form_page.h"
#include "units.h"
#include "work_copy_correction.h"

#include <QDialog>
#include <QImage>
#include <QLineF>
#include <QVector>

class Prompts;
class QRadioButton;
class QSlider;
class QTimer;
class CorrectionPreview;

inline const QString kMsgCorrectionUnreadable = QStringLiteral("フォームの画像を読み込めませんでした。\n%1");
inline const QString kMsgCorrectionNotWritten =
    QStringLiteral("調整したフォームを書き込めませんでした。ディスクの空きを確かめてください。\n%1");

class CorrectionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTiltStep = 25;        // hundredths of a degree a press
    static constexpr int kGridStepTw = 200;
    static constexpr int kGridLinesEachWay = 40;

    CorrectionDialog(const QString &workCopyPath, const CorrectionLayout &layout, units::PixelScale scale,
                     Prompts &prompts, QWidget *parent = nullptr);
    ~CorrectionDialog() override;

    // False when the work copy could not be read (the dialog is then not shown).
    bool loaded() const { return !base_.isNull(); }

    int brightness() const;
    int contrast() const;
    int tiltHundredths() const { return tilt_; }
    void tiltLeft();    // Command2: counter-clockwise
    void tiltRight();   // Command4
    void setGrid(bool on);
    bool gridShown() const { return grid_; }
    // The grid's lines in preview pixels: 40 across, 40 down, 200 twips apart.
    QVector<QLineF> gridLines() const;

    // What the preview shows under the grid, and the picture it is made from.
    QImage previewPicture();
    const QImage &basePicture() const { return base_; }

    // OK: the work copy rewritten; accepted when it was, otherwise the user
    // is told and the dialog is rejected with the work copy as it was.
    void applyAndClose();
    bool busy() const { return busy_; }
    // Escape, キャンセル and the window's close wait while the work copy is written.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshPreview();

    QString path_;
    units::PixelScale scale_;
    Prompts &prompts_;
    QImage base_;
    QImage preview_;
    bool previewStale_ = true;
    int tilt_ = 0;
    bool grid_ = false;
    bool busy_ = false;
    QSlider *brightness_ = nullptr;
    QSlider *contrast_ = nullptr;
    QRadioButton *gridOn_ = nullptr;   // Option1
    QRadioButton *gridOff_ = nullptr;  // Option2
    CorrectionPreview *picture1_ = nullptr;
    QTimer *refresh_ = nullptr;
};

// mnuFormAj's dialog on the work copy: true when OK rewrote it.
bool RunCorrectionDialog(const QString &workCopyPath, const CorrectionLayout &layout, units::PixelScale scale,
                         Prompts &prompts, QWidget *parent);
