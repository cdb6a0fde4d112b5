// frmAngle "カスタム回転": a whole angle in degrees, counter-clockwise or clockwise.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

class AngleDialog : public QDialog {
    Q_OBJECT
public:
    explicit AngleDialog(QWidget *parent = nullptr);

    QLineEdit *angleField() const { return txtAngle_; }
    void setClockwise(bool clockwise);
    // The field's value (an empty field is 0).
    int value() const;
    // The counter-clockwise angle to store: the value, or 360 - value clockwise.
    int resultAngle() const;

    // Whether a typed character is taken: digits and Backspace only.
    static bool acceptsKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);
    // The field after a change: over 360 becomes "359", a leading "0" goes.
    static QString normalised(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtAngle_;
    QRadioButton *opLeft_;
    QRadioButton *opRight_;
};
