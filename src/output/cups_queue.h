// What a CUPS queue offers, read through libcups, and handing it a job.
// libcups is opened on first use: a libcups function called here for the
// first time is added to the table in cups_library.cpp.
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
    QString makeModel;            // printer-make-and-model: which driver the queue is set up with
    QVector<QueueMedia> media;
    QString defaultMedia;
    QString trayOption;           // "InputSlot", "media-source" or empty when there are no trays
    QVector<QueueChoice> trays;
    QString defaultTray;
    QVector<QueueOption> options; // the remaining options a user may set (not size, tray, copies)
};

// Paper the printer reports loaded in one of its trays (media-col-ready).
struct LoadedMedia {
    QString tray;       // the printer's media-source keyword, e.g. "tray-2"
    QSizeF sizePt;      // as the printer gives it, short side first or not
};

// What the queue's printer reports loaded now. The print server is asked
// first; a server that does not pass it on (as for a driverless queue) is
// bypassed by asking the queue's IPP device itself, waiting at most a few
// seconds. Empty when neither says.
QVector<LoadedMedia> ReadLoadedMedia(const QString &name);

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
// has it), no tray chosen (the job then asks for the tray holding its
// paper, else lets the printer choose) and one copy.
PrinterSettings DefaultPrinterSettings(const QueueDescription &queue);

// Where libcups sends its requests: "HOST:PORT", or the socket's path.
QString PrintServerAddress();

// A queue's state as its server gives it (printer-state,
// printer-state-reasons, printer-is-accepting-jobs, printer-state-message).
struct QueueState {
    enum class Reach {
        Answered,   // the server knows the queue
        NoQueue,    // the server answered, without such a queue
        NoServer,   // the server could not be reached
    };
    Reach reach = Reach::NoServer;
    QString serverError;   // why the server could not be reached
    bool stopped = false;  // printer-state 5: jobs wait until it is enabled
    bool accepting = true; // false: new jobs are refused
    // printer-state-reasons as keywords without their -report, -warning or
    // -error ending, "none" left out: "paused", "hold-new-jobs", "media-empty".
    QStringList reasons;
    // The administrator's reason (cupsdisable -r, cupsreject -r); empty
    // when it only repeats the state.
    QString message;

    bool holdsNewJobs() const { return reasons.contains(QLatin1String("hold-new-jobs")); }
    // The reasons to give beside the wait: a holding queue's hold is the
    // wait itself and is not said twice.
    QStringList reasonsBesideTheWait() const
    {
        QStringList said = reasons;
        if (!stopped)
            said.removeAll(QStringLiteral("hold-new-jobs"));
        return said;
    }
    // A job the queue takes now waits there instead of printing.
    bool jobsWait() const { return reach == Reach::Answered && (stopped || holdsNewJobs()); }
};

// Asks the print server for the queue's state now.
QueueState ReadQueueState(const QString &name);

struct JobResult {
    int jobId = 0;      // > 0: the queue accepted the job
    QString error;      // CUPS's reason otherwise
    bool ok() const { return jobId > 0; }
};

struct TrayChoice;

// Sends a PDF file to the queue with the settings' paper, copies and
// options and the given tray, unscaled.
JobResult SubmitPdfJob(const QueueDescription &queue, const PrinterSettings &settings, const TrayChoice &tray,
                       const QString &pdfPath, const QString &title);
// The same with the tray ChooseTray gives when nothing is known loaded.
JobResult SubmitPdfJob(const QueueDescription &queue, const PrinterSettings &settings, const QString &pdfPath,
                       const QString &title);
