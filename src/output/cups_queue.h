// What a CUPS queue offers, read through libcups, and handing it a job.
// Sizes are the queue description's exact points, not Qt's rounded ones.
#pragma once

#include "printer_settings.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

struct QueueChoice {
    QString keyword;
    QString text;       // what the user is shown
};

struct QueueMedia {
    QString keyword;    // PageSize choice, e.g. "A4", "JISB5"
    QString text;
    QSizeF sizePt;      // portrait, exact
    QMarginsF marginsPt;  // hardware margins, portrait, y down: left, top, right, bottom
    int paperCode = 0;  // matching paper code, 0 when none matches
};

struct QueueOption {
    QString keyword;
    QString text;
    QVector<QueueChoice> choices;
    QString defaultChoice;
};

struct QueueDescription {
    QString name;
    QString deviceUri;            // with any user name or password removed
    QVector<QueueMedia> media;
    QString defaultMedia;
    QString trayOption;           // "InputSlot", "media-source" or empty when there are no trays
    QVector<QueueChoice> trays;
    QString defaultTray;
    QVector<QueueOption> options; // the remaining options a user may set (not size, tray, copies)
};

// Installed queues, in the order CUPS gives them.
QStringList InstalledQueues();
// The user's default queue, empty when none.
QString DefaultQueue();

// Nothing when the queue does not exist or cannot be read.
std::optional<QueueDescription> DescribeQueue(const QString &name);

// A device URI with any "user:password@" part taken out.
QString SafeDeviceUri(const QString &uri);

// The queue's medium for a paper code (the nearest size within a few
// points, either orientation not accepted), or null.
const QueueMedia *MediaForPaper(const QueueDescription &queue, int paperCode);

// The settings of a queue never set up here: its default paper (A4 when it
// has it), its default tray and one copy.
PrinterSettings DefaultPrinterSettings(const QueueDescription &queue);

struct JobResult {
    int jobId = 0;      // > 0: the queue accepted the job
    QString error;      // CUPS's reason otherwise
    bool ok() const { return jobId > 0; }
};

// Sends a PDF file to the queue with the settings' paper, tray, copies and
// options, unscaled.
JobResult SubmitPdfJob(const QueueDescription &queue, const PrinterSettings &settings, const QString &pdfPath,
                       const QString &title);
