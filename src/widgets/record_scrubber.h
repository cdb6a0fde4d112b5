// The record navigator ◀ n/m ▶ shown while a data file is attached: the
// record number can be typed or stepped; the buttons carry the keys
// Ctrl+PgUp and Ctrl+PgDown, so the records can be leafed through from the
// keyboard wherever the focus is in the window.
#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;
class QToolButton;

class RecordScrubber : public QWidget {
    Q_OBJECT
public:
    explicit RecordScrubber(QWidget *parent = nullptr);

    // The record shown (from 1) of count; count 0 shows 0/0 with nothing to step.
    void setRecords(qint64 current, qint64 count);
    qint64 current() const;

    QToolButton *backButton() const { return back_; }
    QToolButton *nextButton() const { return next_; }
    QSpinBox *numberBox() const { return number_; }

signals:
    // The user asked for record n (already held to 1 … count).
    void recordChosen(qint64 n);

private:
    QToolButton *back_;
    QSpinBox *number_;
    QLabel *count_;
    QToolButton *next_;
};
