#include "scan_progress.h"

#include "sane_scanner.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

void RunWithProgress(QWidget *parent, const QString &label, imaging::ScanControl *control,
                     const std::function<void()> &work)
{
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        work();
        done.store(true);
        // Wakes the waiting loop at once rather than at its next look.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog progress(label, control ? QStringLiteral("キャンセル") : QString(), 0, 0, parent);
    progress.setObjectName(kProgressObjectName);
    progress.setWindowTitle(QStringLiteral("スキャナ"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Shown at once, so no click reaches the windows behind it meanwhile.
    progress.setMinimumDuration(0);
    if (!control)
        progress.setCancelButton(nullptr);
    else
        QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
            control->cancel();
            progress.setLabelText(QStringLiteral("中止しています..."));
        });

    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done.load()) {
            loop.quit();
            return;
        }
        if (control && !control->cancelRequested() && control->bytesExpected() > 0) {
            // In thousandths, so pages over 2 GB stay within an int.
            progress.setMaximum(1000);
            progress.setValue(int(control->bytesRead() * 1000 / control->bytesExpected()));
        }
    });
    poll.start();
    progress.show();
    if (!done.load())
        loop.exec();
    worker.join();
}
