// frmMagni: how much to scale a picture before it is placed, or an item
// being resized by a double click. The slider runs from 10 to 200 per cent;
// the two readouts show the resulting width and height in millimetres, red
// once the box no longer fits on A4 (210 x 297 mm).
#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QSlider;

class MagnificationDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinPercent = 10;
    static constexpr int kMaxPercent = 200;
    static constexpr int kStartPercent = 100;
    static constexpr int kSmallStep = 5;
    static constexpr int kLargeStep = 10;
    static constexpr int kTickInterval = 5;
    static constexpr double kMaxWidthMm = 210.0;
    static constexpr double kMaxHeightMm = 297.0;

    // widthTw x heightTw: the box at 100 per cent, in twips.
    MagnificationDialog(double widthTw, double heightTw, QWidget *parent = nullptr);

    // Moves the slider (clamped to its range) and refreshes the readouts.
    void setSlider(int percent);
    int slider() const;
    double factor() const { return slider() / 100.0; }

    // The readouts as shown: millimetres of the scaled box, and whether
    // each one is shown in red.
    QString widthText() const;
    QString heightText() const;
    bool widthTooLarge() const;
    bool heightTooLarge() const;

    // Puts the dialog's top-left corner at the middle of `owner`'s inner area.
    void placeOver(const QWidget *owner);

    // Shows the dialog modally, starting again at 100 per cent. The factor
    // (slider / 100) on OK, nothing on キャンセル or when closed.
    std::optional<double> ask();

signals:
    // The slider moved: the owner redraws the outline it scales.
    void factorChanged(double factor);

private:
    void refresh();

    double widthTw_;
    double heightTw_;
    QSlider *slider1_ = nullptr;
    QLabel *lblYoko_ = nullptr;
    QLabel *lblTate_ = nullptr;
    QPushButton *cmdMgOK_ = nullptr;
    QPushButton *cmdMgCan_ = nullptr;
};
