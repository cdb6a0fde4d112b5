// Counts the scan progress windows shown, and can cancel the scan behind
// one once it has read part of the page.
#pragma once

#include "scan_progress.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

class ProgressWatch : public QObject {
public:
    int shown = 0;
    bool cancelOnceReading = false;
    explicit ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == kProgressObjectName) {
            ++shown;
            if (cancelOnceReading) {
                auto *dialog = static_cast<QProgressDialog *>(o);
                auto *timer = new QTimer(dialog);
                connect(timer, &QTimer::timeout, dialog, [dialog, timer] {
                    if (dialog->value() > 0) {
                        timer->stop();
                        dialog->findChild<QPushButton *>()->click();
                    }
                });
                timer->start(10);
            }
        }
        return false;
    }
};
