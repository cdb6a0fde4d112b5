// The current printer: which queue, its settings (loaded from the stored
// block or the queue's defaults, saved back per printer), and what it
// measures (printable area, paper size) for the canvas and the status bar.
#pragma once

#include "cups_queue.h"
#include "printer_settings.h"
#include "workspace.h"

#include <QString>
#include <QStringList>
#include <optional>

class Settings;
class CommandHost;
class Prompts;

// What the start needs from the print server: the queues the user may
// choose, the one to make current and its description. Gathered by
// PrinterSetup::survey on any thread, so that the server is asked while the
// window is being built; applied by PrinterSetup::start on the window's.
struct QueueSurvey {
    QStringList queues;
    QString chosen;  // empty when there is no queue
    std::optional<QueueDescription> description;
};

class PrinterSetup {
public:
    // Queues by this name are never offered.
    static inline const QString kHiddenPrinter = QStringLiteral("Rendering Subsystem");

    PrinterSetup(Workspace &ws, Settings &settings, CommandHost &host);

    // The queues the user may choose, in CUPS's order.
    QStringList printers() const { return choosableQueues(); }

    // Start-up: the queue stored under "NowPrinter" when it is still
    // installed, else the default queue, else the first; then its settings
    // and measurements. No queue at all leaves "Printer: not found".
    void start();
    // The same with the server's answers gathered beforehand.
    void start(QueueSurvey survey);
    // Asks the print server what start needs, for the queue remembered
    // under "NowPrinter"; touches nothing of a window, so any thread may.
    static QueueSurvey survey(const QString &remembered);

    // Makes another queue current: the outgoing printer's settings are
    // saved first, the name is stored under "NowPrinter" and the new one's
    // settings are loaded. False (nothing changed) for an unknown queue.
    bool choose(const QString &name);

    // ws.printer.settings from the stored block, else the queue's defaults.
    void LoadPrinterSettings();
    // The current printer's settings into its stored block.
    void SavePrinterSettings();
    // ws.printer.metrics and the status texts for the current settings;
    // shows them and the printable-area lines through the command host.
    void RefreshPrinterMetrics();
    // PaperWidth or PaperHeight over 16900 twips.
    bool paperTooLarge() const;
    // "用紙のサイズが大き過ぎます。" when the paper is too large.
    void WarnPaperTooLarge(Prompts &prompts) const;
    // The device URI shown beside "場所：", without user or password.
    QString ReadPrinterPort() const;

    const QString &current() const { return ws_.printer.name; }
    PrinterSettings &settings() { return ws_.printer.settings; }
    // The print shift into the settings file now, not only at the end.
    void StorePrintShift();
    // The current queue's description; null when there is none.
    const QueueDescription *description() const { return description_ ? &*description_ : nullptr; }
    // Reads the description again (after the queue changed).
    void describe();

private:
    static QStringList choosableQueues();

    Workspace &ws_;
    Settings &settings_;
    CommandHost &host_;
    std::optional<QueueDescription> description_;
};

// Printer measurements for the settings: paper size, hardware offsets and
// printable area in page twips, turned for landscape the way CUPS turns a
// landscape page onto the paper. A queue without the medium gives the
// 16900 x 16900 fallback.
PrinterMetrics MeasurePrinterMetrics(const QueueDescription &queue, const PrinterSettings &settings);

// The status bar's paper text: the queue's name for the medium (else the
// paper code's name) and " 縦印刷" or " 横印刷".
QString PaperStatusText(const QueueDescription *queue, const PrinterSettings &settings);
