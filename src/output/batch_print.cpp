/*
 * Prints the chosen records to a queue or a PDF file and sums up how the run ended. Both entry
 * points build a MergePages and hand it, wrapped by watchedPages, to the PDF writer, which pulls
 * one page at a time. The wrapper is where the worker meets the window: it reads the cancel flag
 * and publishes the progress. Afterwards outcomeOf works out the status from the run, the page
 * source and the control together.
 */
#include "batch_print.h"

#include "merge_pages.h"

namespace {

// The batch's pages, stopping when the window asks.
NextPageDocument watchedPages(MergePages &pages, BatchControl &control)
{
    // Both are held by reference, so they must outlive the returned function.
    return [&pages, &control](const Document *&doc) {
        // A cancel is passed to the writer as a failed source; outcomeOf tells it from a real
        // failure by the flag.
        if (control.cancel.load())
            return PageStep::Failed;
        const PageStep step = pages.next(doc);
        // The count goes up only after a page was given, and sending is set only at the true end,
        // never after a failure.
        if (step == PageStep::Page)
            control.pagesMade.store(pages.pagesGiven());
        else if (step == PageStep::End)
            control.sending.store(true);
        return step;
    };
}

BatchOutcome outcomeOf(const PrintRunResult &run, bool printed, const MergePages &pages, const BatchControl &control)
{
    BatchOutcome out;
    out.run = run;
    out.pagesMade = pages.pagesGiven();
    out.lastRecord = pages.lastRecord();
    // The order matters. A job that went out stays Printed even if a cancel was asked for, and a
    // fault in the page, file or queue is not blamed on the data.
    if (printed)
        out.status = BatchOutcome::Status::Printed;
    else if (run.render.status != PrintResult::Status::SourceFailed)
        out.status = BatchOutcome::Status::Failed;
    else if (pages.dataError()) {
        out.status = BatchOutcome::Status::DataFailed;
        out.dataError = pages.dataError();
        // The record after the last one read: with 7 records read, the fault is at record 8.
        out.failedRecord = pages.recordsRead() + 1;
    } else if (control.cancel.load()) {
        out.status = BatchOutcome::Status::Cancelled;
    }
    // A source that ended with no page at all is a failure of its own
    // (the range picks nothing): Failed, with SourceFailed in run.
    return out;
}

}  // namespace

BatchOutcome PrintBatchToQueue(const BatchSource &source, const PrintPage &page, const QueueDescription &queue,
                               const PrinterSettings &settings, const QString &workDir,
                               const CalibrationProfiles *profiles, BatchControl &control)
{
    MergePages pages(source.layout, source.dataPath, source.range);
    // PrintPagesToQueue is given this function rather than a finished file, and supplies the page
    // and path to write with.
    const auto write = [&](const PrintPage &drawn, const QString &pdfPath) {
        return WritePrintPdfPages(watchedPages(pages, control), source.layout.printDocName, drawn, pdfPath);
    };
    const PrintRunResult run =
        PrintPagesToQueue(write, source.layout.printDocName, page, queue, settings, workDir, profiles);
    return outcomeOf(run, run.printed, pages, control);
}

BatchOutcome WriteBatchPdf(const BatchSource &source, const PrintPage &page, const QString &pdfPath,
                           BatchControl &control)
{
    MergePages pages(source.layout, source.dataPath, source.range);
    PrintRunResult run;
    run.render = WritePrintPdfPages(watchedPages(pages, control), source.layout.printDocName, page, pdfPath);
    // No queue takes part, so the written file alone decides what counts as printed, and outcomeOf
    // can judge both ways of printing alike.
    run.printed = run.render.ok();
    return outcomeOf(run, run.printed, pages, control);
}
