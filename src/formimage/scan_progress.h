// Long scanner work off the user-interface thread: the work runs on a thread
// of its own while a progress window shows how far it is and offers a
// Cancel; the windows keep painting meanwhile.
#pragma once

#include <QString>

#include <functional>

class QWidget;
namespace imaging { class ScanControl; }

inline const QString kProgressObjectName = QStringLiteral("scanProgress");

// Runs `work` on a worker thread and returns once it has ended. With a
// control, the window shows bytes read against bytes expected and its
// キャンセル asks the control to cancel (the work still runs to its end,
// which a cancelled scan reaches quickly); without one it only says it is busy.
void RunWithProgress(QWidget *parent, const QString &label, imaging::ScanControl *control,
                     const std::function<void()> &work);
