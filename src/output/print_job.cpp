#include "print_job.h"

#include "paper_names.h"
#include "print_shift.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

PrintPage PaperPageFor(const PrinterSettings &ps, const QueueDescription *queue)
{
    PrintPage page;
    page.orientation = ps.dmOrientation;
    page.paperCode = ps.dmPaperSize;
    if (const QueueMedia *m = queue ? MediaForPaper(*queue, ps.dmPaperSize) : nullptr)
        page.paperPt = m->sizePt;
    else if (std::optional<QSizeF> pt = PaperSizePt(ps.dmPaperSize))
        page.paperPt = *pt;
    return page;
}

PrintPage PrintPageFor(const Workspace &ws, const QueueDescription *queue, bool forceRaster)
{
    PrintPage page = PaperPageFor(ws.printer.settings, queue);
    page.shiftXtw = print_shift::ShiftTw(ws.printShift.userXmm);
    page.shiftYtw = print_shift::ShiftTw(ws.printShift.userYmm);
    if (ws.formImage.shown)
        page.formPath = ws.formImage.path;
    page.withForm = ws.printRun.PrintFormFlag;
    page.path = forceRaster || NeedsRasterPath(ws.doc.items) ? PrintPath::Raster : PrintPath::Vector;
    page.screen = ws.scale;
    return page;
}

ProfileKey JobProfileKey(const QueueDescription &queue, const TrayChoice &tray, const PrintPage &page)
{
    return {queue.name, queue.makeModel, tray.keyword, page.paperCode, page.landscape() ? 2 : 1};
}

PrintRunResult PrintToQueue(const Document &doc, const PrintPage &page, const QueueDescription &queue,
                            const PrinterSettings &settings, const QString &workDir,
                            const CalibrationProfiles *profiles)
{
    const auto write = [&](const PrintPage &drawn, const QString &pdfPath) {
        return WritePrintPdf(doc, drawn, pdfPath);
    };
    return PrintPagesToQueue(write, doc.printDocName, page, queue, settings, workDir, profiles);
}

PrintRunResult PrintPagesToQueue(const WriteJobPdf &writePdf, const QString &title, const PrintPage &page,
                                 const QueueDescription &queue, const PrinterSettings &settings,
                                 const QString &workDir, const CalibrationProfiles *profiles)
{
    PrintRunResult run;
    // A queue its server does not list may still be one libcups sets up as
    // the job comes (a printer found on the network): only the submission
    // tells whether it is gone.
    run.queue = ReadQueueState(queue.name);
    if (run.queueRefuses() || run.serverUnreachable()) {
        run.error = run.queue.serverError;
        return run;
    }
    // A fresh name in the private work folder for each job: CUPS may still
    // be reading an earlier one.
    QTemporaryFile pdf(QDir(workDir).filePath(QStringLiteral("print-XXXXXX.pdf")));
    if (!pdf.open()) {
        run.error = pdf.errorString();
        return run;
    }
    pdf.close();
    // The tray is known before the page is drawn: its profile shapes the page.
    run.tray = ChooseTray(queue, settings, ReadLoadedMedia(queue.name));
    PrintPage drawn = page;
    drawn.trayText = run.tray.keyword.isEmpty() ? QString() : run.tray.text;
    if (profiles && !page.printerMap) {
        const ProfileLookup found = profiles->forJob(JobProfileKey(queue, run.tray, page));
        if (found.profile) {
            run.profile = *found.profile;
            drawn.printerMap = found.profile->map;
        } else if (found.stale) {
            run.staleProfile = *found.stale;
        }
    }
    run.render = writePdf(drawn, pdf.fileName());
    if (!run.render.ok()) {
        run.error = run.render.error;
        return run;
    }
    const JobResult job = SubmitPdfJob(queue, settings, run.tray, pdf.fileName(), title);
    run.jobId = job.jobId;
    run.printed = job.ok();
    if (!job.ok())
        run.error = job.error;
    // As it is now: stopped or holding after the job came, or the reason
    // it was refused (the queue or its server may have gone meanwhile).
    const QueueState after = ReadQueueState(queue.name);
    if (run.printed || after.reach != QueueState::Reach::Answered || !after.accepting)
        run.queue = after;
    return run;
}
