// The window's side of a batch running on a worker thread: a modal
// progress dialog ("n / m 件") with a Cancel that asks the batch to stop
// before its next record. The window keeps painting meanwhile. One dialog
// serves the check of the records and then the making of their pages.
#pragma once

#include <QDialog>
#include <functional>

struct BatchControl;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class BatchProgressDialog : public QDialog {
    Q_OBJECT
public:
    enum class Step { Checking, Making };

    // total: the records the step goes through.
    BatchProgressDialog(const QString &title, qint64 total, BatchControl &control, QWidget *parent = nullptr);

    // The next step over `total` records; the control starts afresh.
    void startStep(Step step, qint64 total);

    // Runs work on a worker thread and returns when it has ended, the
    // dialog shown meanwhile (and still shown after: hide it or go on).
    void runWhileShown(const std::function<void()> &work);

    // Cancel, Escape and closing the window: the batch stops at the next page.
    void reject() override;
    // Shows the control's progress (the timer's tick).
    void showProgress();

private:
    BatchControl &control_;
    Step step_ = Step::Checking;
    qint64 total_;
    QLabel *label_;
    QProgressBar *bar_;
    QPushButton *cancel_;
    QTimer *timer_;
};
