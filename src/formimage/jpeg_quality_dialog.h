// frmJpeg: asks for the JPEG quality before the form image is written.
// The rules (steps, limits, repeat while held, reading the typed value) are
// public methods so they can be exercised without running the dialog.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTimer;

class JpegQualityDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kInitialQuality = 80;
    static constexpr int kRepeatMs = 200;

    explicit JpegQualityDialog(QWidget *parent = nullptr);

    // The integer part of the text's leading number, clamped to 0..100
    // ("150" -> 100, "-5" -> 0, "55.7" -> 55, no number -> 0).
    static int QualityFromText(const QString &text);

    int quality() const { return quality_; }
    void stepUp();      // cmdUp click: +1, at most 100
    void stepDown();    // cmdDown click: -1, at least 0
    void startRepeat(int direction);  // a button held down: +1 or -1 per tick
    void stopRepeat();                // released: timer off, focus to OK
    void tick();
    bool repeating() const;

    // OK: takes the typed value; 取消: rejects.
    void confirm();

private:
    void showQuality(int value);

    QLineEdit *text1_ = nullptr;
    QPushButton *cmdUp_ = nullptr;
    QPushButton *cmdDown_ = nullptr;
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
    QTimer *timer1_ = nullptr;
    int quality_ = kInitialQuality;
    int direction_ = 0;
};
