/*
 * Shows a batch's progress while its work runs on another thread. The two sides share only the
 * atomics of BatchControl here: a timer on the window's side reads the counts, and reject sets the
 * cancel flag. A step is prepared by the constructor or startStep and then run by runWhileShown,
 * which blocks its caller in a local event loop until the work has ended. Asking to cancel does
 * not end that loop; the work has to notice the flag and return.
 */
#include "batch_progress.h"

#include "batch_print.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

// The total is kept at 1 or more because showProgress divides by it.
BatchProgressDialog::BatchProgressDialog(const QString &title, qint64 total, BatchControl &control, QWidget *parent)
    : QDialog(parent), control_(control), total_(std::max<qint64>(total, 1))
{
    setObjectName(QStringLiteral("dlgBatchProgress"));
    setWindowTitle(title);
    setModal(true);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblProgress"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("barProgress"));
    bar_->setAccessibleName(QStringLiteral("進行状況"));
    // A QProgressBar holds an int: very long batches are shown in parts of a thousand.
    bar_->setRange(0, 1000);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancel_, &QPushButton::clicked, this, &BatchProgressDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(360);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &BatchProgressDialog::showProgress);
    // Comes last, since it uses the label, the bar and the button made above.
    showProgress();
}

void BatchProgressDialog::showProgress()
{
    const qint64 made = control_.pagesMade.load();
    // In thousandths: 250 of 2000 records give 125. The product is taken in qint64 before
    // dividing, and the bar stops at 1000 if more pages are made than expected.
    bar_->setValue(int(std::min<qint64>(1000, made * 1000 / total_)));
    // A cancel is shown before anything else, so the user sees it was taken while the work is
    // still winding down.
    if (control_.cancel.load())
        label_->setText(QStringLiteral("中止しています…"));
    else if (step_ == Step::Checking)
        label_->setText(QStringLiteral("レコード %1 / %2 件を確認しています…").arg(made).arg(total_));
    else if (control_.sending.load())
        label_->setText(QStringLiteral("%1 ページを出力しています…").arg(made));
    else
        label_->setText(QStringLiteral("レコード %1 / %2 件のページを作っています…").arg(made).arg(total_));
    // Once every page is made the job goes out whole; it is no longer stopped.
    cancel_->setEnabled(!control_.sending.load() && !control_.cancel.load());
}

// To be called between runs, not during one: it clears the flags the worker reads, and a cancel
// left from the check would stop the next step before its first page.
void BatchProgressDialog::startStep(Step step, qint64 total)
{
    step_ = step;
    total_ = std::max<qint64>(total, 1);
    control_.pagesMade.store(0);
    control_.cancel.store(false);
    control_.sending.store(false);
    showProgress();
}

// QDialog::reject is not called, so the dialog stays open until the caller hides it. Once sending
// is set, the request is ignored.
void BatchProgressDialog::reject()
{
    if (!control_.sending.load())
        control_.cancel.store(true);
    showProgress();
}

void BatchProgressDialog::runWhileShown(const std::function<void()> &work)
{
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    // Connected before the start, so the end cannot be missed. The signal comes from the other
    // thread and is queued, so even work that ends before loop.exec still quits the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    timer_->start();
    show();
    // The modal dialog keeps the window's commands away; the window paints.
    loop.exec();
    // finished is emitted just before the thread is really over, and a QThread must not be
    // destroyed while it runs.
    worker->wait();
    timer_->stop();
    // The timer may have missed the last pages, so the final counts are shown once more.
    showProgress();
}
