// A batch printed from the window: the chosen records of a data file, a
// page each, as one job on a queue or as one PDF file. It runs on a worker
// thread while the window shows its progress; the window may ask it to
// stop. The job goes out whole or not at all: a stopped or failed batch
// sends nothing and writes no file.
#pragma once

#include "print_job.h"
#include "data_file.h"
#include "record_range.h"

#include <atomic>

// Shared between the worker and the window.
struct BatchControl {
    std::atomic<qint64> pagesMade{0};
    std::atomic<bool> cancel{false};   // set by the window: stop before the next page
    std::atomic<bool> sending{false};  // every page made: the job is being written or sent
};

struct BatchOutcome {
    enum class Status {
        Printed,     // the queue took the job, or the file was written
        Cancelled,   // the user stopped it: nothing sent
        DataFailed,  // the data file could not be read on: nothing sent
        Failed,      // the page, the file or the queue failed: run says why
    };
    Status status = Status::Failed;
    qint64 pagesMade = 0;
    // The record of the last page made (0: none), and the one the data file
    // failed at: the user resumes the batch from there.
    qint64 lastRecord = 0;
    qint64 failedRecord = 0;
    merge::DataError dataError;
    PrintRunResult run;  // the queue's run; for a PDF file, run.render only
};

struct BatchSource {
    const Document &layout;
    QString dataPath;
    merge::RecordRange range;
};

BatchOutcome PrintBatchToQueue(const BatchSource &source, const PrintPage &page, const QueueDescription &queue,
                               const PrinterSettings &settings, const QString &workDir,
                               const CalibrationProfiles *profiles, BatchControl &control);

BatchOutcome WriteBatchPdf(const BatchSource &source, const PrintPage &page, const QString &pdfPath,
                           BatchControl &control);
