/*
 * Keeps the current queue, its description and its settings in step within the shared workspace. A
 * survey picks a queue and describes it, start() applies that, and choose() switches later.
 * Settings are loaded and saved under the name in the workspace, so the order of renaming,
 * describing and loading matters. RefreshPrinterMetrics() then derives measurements and status
 * text from description and settings and has the host show them.
 */
#include "printer_setup.h"

#include "print_shift.h"

#include "prompts.h"
#include "settings.h"
#include "command_host.h"

namespace {

// Larger than this either way (about 298 mm) the page does not fit the canvas.
constexpr int kLargestPaperTw = 16900;

}  // namespace

PrinterSetup::PrinterSetup(Workspace &ws, Settings &settings, CommandHost &host)
    : ws_(ws), settings_(settings), host_(host)
{
}

QStringList PrinterSetup::choosableQueues()
{
    QStringList list = InstalledQueues();
    list.removeAll(kHiddenPrinter);
    return list;
}

// Static and without access to the workspace: the remembered name comes in as an argument and the
// answers go out in the result.
QueueSurvey PrinterSetup::survey(const QString &remembered)
{
    QueueSurvey found;
    found.queues = choosableQueues();
    found.chosen = remembered;
    // Each candidate must be in the filtered list, so a hidden queue is not chosen even when it is
    // the system default. value(0) gives an empty name for an empty list, and then no description
    // is asked for.
    if (!found.queues.contains(found.chosen)) {
        found.chosen = DefaultQueue();
        if (!found.queues.contains(found.chosen))
            found.chosen = found.queues.value(0);
    }
    if (!found.chosen.isEmpty())
        found.description = DescribeQueue(found.chosen);
    return found;
}

void PrinterSetup::start() { start(survey(ws_.printer.name)); }

// Name and description must be in place first, since loading looks up the stored block by name and
// takes defaults from the description; the metrics in turn depend on the loaded settings.
void PrinterSetup::start(QueueSurvey survey)
{
    ws_.printer.name = survey.chosen;
    description_ = std::move(survey.description);
    LoadPrinterSettings();
    RefreshPrinterMetrics();
}

// Does not measure the new printer; the metrics and paper text stay those of the previous one
// until RefreshPrinterMetrics() is called.
bool PrinterSetup::choose(const QString &name)
{
    if (name.isEmpty() || !printers().contains(name))
        return false;
    // Must come before the name changes, because the block is stored under the current name;
    // later, the old settings would land under the new printer.
    SavePrinterSettings();
    ws_.printer.name = name;
    settings_.setStartup(QStringLiteral("NowPrinter"), name);
    describe();
    if (!description_) {
        // The queue went away between the list and now: whatever was kept
        // for it, never the previous printer's settings under its name.
        ws_.printer.settings = StoredPrinterSettings(settings_, name).value_or(PrinterSettings{});
        return true;
    }
    LoadPrinterSettings();
    return true;
}

void PrinterSetup::describe()
{
    description_ = ws_.printer.name.isEmpty() ? std::nullopt : DescribeQueue(ws_.printer.name);
}

void PrinterSetup::LoadPrinterSettings()
{
    // Without a description there are no defaults to fall back on, so the settings stay as they
    // are.
    if (!description_)
        return;
    const QueueDescription &queue = *description_;
    if (std::optional<PrinterSettings> stored = StoredPrinterSettings(settings_, ws_.printer.name)) {
        // What the queue supports is the queue's, whatever was stored.
        stored->dmFields = DefaultPrinterSettings(queue).dmFields;
        ws_.printer.settings = *stored;
    } else {
        ws_.printer.settings = DefaultPrinterSettings(queue);
    }
}

void PrinterSetup::SavePrinterSettings()
{
    if (!ws_.printer.name.isEmpty())
        StorePrinterSettings(settings_, ws_.printer.name, ws_.printer.settings);
}

void PrinterSetup::StorePrintShift()
{
    settings_.setStartup(QStringLiteral("UserX"), print_shift::StoredText(ws_.printShift.userXmm));
    settings_.setStartup(QStringLiteral("UserY"), print_shift::StoredText(ws_.printShift.userYmm));
    settings_.sync();
}

void PrinterSetup::RefreshPrinterMetrics()
{
    PrinterState &p = ws_.printer;
    if (!description_) {
        p.metrics.PaperWidth = kLargestPaperTw;
        p.metrics.PaperHeight = kLargestPaperTw;
        if (!p.name.isEmpty())
            return;   // a queue that cannot be read leaves the readouts as they were
        p.paperText.clear();
        host_.ShowPrinterState();
        return;
    }
    // The settings may name a paper this queue lacks, for example from a stored block, so the
    // medium is looked up before measuring.
    if (MediaForPaper(*description_, p.settings.dmPaperSize)) {
        p.metrics = MeasurePrinterMetrics(*description_, p.settings);
    } else {
        // The queue has no such paper: only the size is known to be unusable.
        p.metrics.PaperWidth = kLargestPaperTw;
        p.metrics.PaperHeight = kLargestPaperTw;
    }
    // Also runs when the medium is missing, so the status text follows the settings even if the
    // size is a fallback.
    p.paperText = PaperStatusText(&*description_, p.settings);
    host_.ShowPrinterState();
}

bool PrinterSetup::paperTooLarge() const
{
    // One side over the limit is enough: 11906 x 16838 passes, 16838 x 23811 does not.
    return ws_.printer.metrics.PaperWidth > kLargestPaperTw || ws_.printer.metrics.PaperHeight > kLargestPaperTw;
}

void PrinterSetup::WarnPaperTooLarge(Prompts &prompts) const
{
    if (paperTooLarge())
        prompts.message(QStringLiteral("警告"), QStringLiteral("用紙のサイズが大き過ぎます。"), Prompts::Icon::Warning);
}

QString PrinterSetup::ReadPrinterPort() const
{
    return description_ ? SafeDeviceUri(description_->deviceUri) : QString();
}
