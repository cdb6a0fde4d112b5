// One print run: the page for the current printer and settings, rendered
// and handed to the CUPS queue, or written to a PDF file.
#pragma once

#include "cups_queue.h"
#include "print_render.h"
#include "workspace.h"

#include <QString>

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
};

// Renders into workDir and submits to the queue with the settings' paper,
// tray, copies and options.
PrintRunResult PrintToQueue(const Document &doc, const PrintPage &page, const QueueDescription &queue,
                            const PrinterSettings &settings, const QString &workDir);
