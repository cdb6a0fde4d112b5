// One print run: the page for the current printer and settings, rendered
// and handed to the CUPS queue, or written to a PDF file.
#pragma once

#include "calibration_profiles.h"
#include "cups_queue.h"
#include "print_render.h"
#include "tray_choice.h"
#include "workspace.h"

#include <QString>
#include <functional>

// The settings' paper and orientation, at the queue's exact size when it
// has the paper; nothing else of a page.
PrintPage PaperPageFor(const PrinterSettings &settings, const QueueDescription *queue);

// The page as the workspace prints it now: the current settings' paper and
// orientation (the queue's exact size when it has the paper), the user's
// shift, the form when PrintFormFlag asks for it, and the raster path when
// an item needs it or `forceRaster`.
PrintPage PrintPageFor(const Workspace &ws, const QueueDescription *queue, bool forceRaster = false);

struct PrintRunResult {
    bool printed = false;     // the page reached the queue or the file
    int jobId = 0;
    PrintResult render;
    QString error;            // what went wrong, for the user
    // The queue right after it took the job, or when it was found unable to.
    QueueState queue;
    // The tray the job asked for.
    TrayChoice tray;
    // The calibration profile the page was drawn through, if any; and one
    // for this paper source that was not used because it was measured on
    // another make and model of printer.
    std::optional<CalibrationProfile> profile;
    std::optional<CalibrationProfile> staleProfile;

    // Nothing was sent: the server did not answer, or the queue refuses jobs.
    bool serverUnreachable() const { return !printed && queue.reach == QueueState::Reach::NoServer; }
    bool queueGone() const { return !printed && queue.reach == QueueState::Reach::NoQueue; }
    bool queueRefuses() const { return !printed && queue.reach == QueueState::Reach::Answered && !queue.accepting; }
    // The job was taken but waits in a stopped or holding queue.
    bool jobWaits() const { return printed && queue.jobsWait(); }
};

// Checks that the queue's server answers and that the queue takes jobs,
// renders into workDir and submits with the settings' paper, copies and
// options and the tray ChooseTray gives for what the printer reports
// loaded now; then reads the queue's state again. A server that does not
// answer or a queue that refuses jobs gets no page rendered. A page that
// brings no printer map of its own is drawn through the profile `profiles`
// hold for the queue, the chosen tray, the paper and the orientation.
PrintRunResult PrintToQueue(const Document &doc, const PrintPage &page, const QueueDescription &queue,
                            const PrinterSettings &settings, const QString &workDir,
                            const CalibrationProfiles *profiles = nullptr);

// The same for a job of many pages: `writePdf` writes the whole job, all
// its pages on `page` (with the profile's map when there is one), into the
// file it is given; the job is sent only when it wrote it, as one job
// named `title`.
using WriteJobPdf = std::function<PrintResult(const PrintPage &page, const QString &pdfPath)>;
PrintRunResult PrintPagesToQueue(const WriteJobPdf &writePdf, const QString &title, const PrintPage &page,
                                 const QueueDescription &queue, const PrinterSettings &settings,
                                 const QString &workDir, const CalibrationProfiles *profiles = nullptr);

// The paper source a job on this queue, tray and page asks for.
ProfileKey JobProfileKey(const QueueDescription &queue, const TrayChoice &tray, const PrintPage &page);
