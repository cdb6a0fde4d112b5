// frmManual "手書き入力": the freehand pad with its rulers, the pen's width
// and colour, taking strokes back, choosing the part to keep and handing it
// over. The window holds a FreehandPad and asks its questions through
// Prompts; its buttons are methods a test can call without exec().
#pragma once

#include "freehand_pad.h"

#include <QCursor>
#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class FreehandSurface;
class PenSample;
class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class FreehandWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHintMs = 3000;
    // The pad's cursors: drawing and choosing the part to keep.
    static constexpr int kPenCursor = 125;
    static constexpr int kSelectCursor = 123;

    // twipsPerPixel: the screen's, which sizes the pad (15915 x 6810 twips).
    FreehandWindow(Prompts &prompts, int twipsPerPixel, QWidget *parent = nullptr);

    FreehandPad &pad() { return pad_; }
    const PenSample &penSample() const { return *picSize_; }

    // The program's cursors by number; Qt's cross without it.
    std::function<QCursor(int)> cursorFor;
    // ヘルプ: the owner opens the help beside this window.
    std::function<void()> onHelp;

    // ↑ and ↓: the pen one pixel wider or narrower, within 1 .. 36.
    void widenPen();
    void narrowPen();
    // The colour list's entry (0-based, 15 entries).
    void choosePenColor(int index);
    // やり直し: the last stroke taken back; a beep when the strokes left
    // are older than the history reaches.
    void takeBack();
    // 選択: the pointer chooses the part to keep, when the pad has ink.
    void startSelecting();
    // OK: the part to keep, after the questions when nothing or no part was
    // chosen. Closes the window unless the answer keeps it open.
    void confirm();

    // What OK handed over: the kept pixels, pad size. None after キャンセル,
    // a close, or No to "nothing entered".
    const std::optional<QImage> &keptPicture() const { return kept_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshPen();
    void refreshCursor();

    Prompts &prompts_;
    FreehandPad pad_;
    std::optional<QImage> kept_;
    FreehandSurface *picMain_ = nullptr;
    PenSample *picSize_ = nullptr;
    QComboBox *imgComColor_ = nullptr;
    QLabel *lblBoxShift_ = nullptr;
    QTimer *hintTimer_ = nullptr;
    int shownCursor_ = 0;
};
