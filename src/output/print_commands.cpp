/*
 * Runs the window's print, PDF export, paper setup and calibration commands on the shared
 * workspace. A print goes from the dialog to the queue lookup, the calibration profiles and the
 * page, and then to the queue; with a data file attached, the records are checked first and the
 * work runs behind a progress dialog. Results come back as values, which the helpers at the top
 * turn into a status line or a message. PrintFormFlag and PagePrinted are state shared with the
 * rest of the workspace: the first is cleared when a print or an export ends, the second tells
 * whether the last attempt that got as far as making output succeeded.
 */
#include "print_commands.h"

#include "batch_print.h"
#include "batch_progress.h"
#include "calibration_dialog.h"
#include "calibration_sheet_pdf.h"
#include "paper_setup_dialog.h"
#include "preflight.h"
#include "preflight_dialog.h"
#include "data_fault_message.h"
#include "preflight_messages.h"
#include "print_dialog.h"
#include "print_job.h"
#include "printer_properties_dialog.h"
#include "printer_setup.h"
#include "scan_calibration_page.h"
#include "prompts.h"
#include "settings.h"
#include "command_host.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

namespace {

const QString kTitlePrint = QStringLiteral("印刷");

// The busy pointer for the life of a long step.
struct BusyPointer {
    // Qt keeps override pointers on a stack, so this one call needs exactly one restore, which the
    // destructor gives on early returns too.
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore twice for one set and take away a pointer that another scope had put
    // up.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Why a page did not come out, in the user's words.
QString whyNotWritten(const PrintResult &render, const QString &error)
{
    // Tested before the error text, so a lack of memory gets this wording whatever `error` holds.
    if (render.status == PrintResult::Status::NoPageBitmap)
        return QStringLiteral("ページの画像を作るメモリが足りません。");
    return error.isEmpty() ? QStringLiteral("ページを作れませんでした。") : error;
}

// The first line of a failure message; the callers add a line break and the reason.
const QString kCannotPrint = QStringLiteral("印刷できませんでした。");

// A state reason in the user's words; one not listed here as the server names it.
QString reasonText(const QString &reason)
{
    // Built on the first call and kept. The whole reason must match: "media-empty-warning" is not
    // found under "media-empty" and comes back unchanged.
    static const QHash<QString, QString> known = {
        {QStringLiteral("paused"), QStringLiteral("一時停止")},
        {QStringLiteral("hold-new-jobs"), QStringLiteral("新しいジョブを保留")},
        {QStringLiteral("media-empty"), QStringLiteral("用紙切れ")},
        {QStringLiteral("media-needed"), QStringLiteral("用紙の補給待ち")},
        {QStringLiteral("media-jam"), QStringLiteral("紙詰まり")},
        {QStringLiteral("toner-empty"), QStringLiteral("トナー切れ")},
        {QStringLiteral("marker-supply-empty"), QStringLiteral("インク・トナー切れ")},
        {QStringLiteral("cover-open"), QStringLiteral("カバーが開いています")},
        {QStringLiteral("door-open"), QStringLiteral("扉が開いています")},
        {QStringLiteral("offline"), QStringLiteral("オフライン")},
    };
    return known.value(reason, reason);
}

// "（一時停止：用紙を補給してください）": the reasons and the administrator's words.
QString stateDetail(const QStringList &reasons, const QString &message)
{
    QStringList words;
    for (const QString &r : reasons)
        words.append(reasonText(r));
    // The colon goes in only between reasons and a message: "paused" with the message X gives
    // （一時停止：X）, and X alone gives （X）. With neither, the result is empty, so the caller's sentence
    // gets no empty brackets.
    QString detail = words.join(QStringLiteral("、"));
    if (!message.isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral("：")) + message;
    return detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(detail);
}

// The status bar's line for a job the queue took; a batch names its pages.
QString jobSentText(const PrintRunResult &run, const QString &queueName, int pages = 0)
{
    // Zero pages stands for a single-page print: job 12 is shown as "12", and as "12（3 ページ）" for a
    // batch of three pages.
    const QString job = pages > 0 ? QStringLiteral("%1（%2 ページ）").arg(run.jobId).arg(pages) : QString::number(run.jobId);
    // Both values go in through one two-argument call, so a "%1" or "%2" inside a queue name is
    // not taken for a placeholder.
    QString text = QStringLiteral("印刷ジョブ %1 を %2 に送りました。").arg(job, queueName);
    if (!run.jobWaits())
        return text;
    const QueueState &q = run.queue;
    // A queue that is both stopped and holding jobs is described as stopped. The detail comes from
    // reasonsBesideTheWait(), so that the sentence need not name the same cause twice.
    return text
           + (q.stopped ? QStringLiteral("プリンタが停止中のため、再開されるまで印刷されません")
                        : QStringLiteral("プリンタが新しいジョブを保留中のため、解除されるまで印刷されません"))
           + stateDetail(q.reasonsBesideTheWait(), q.message) + QStringLiteral("。");
}

QString serverUnreachableText(const QueueState &state)
{
    QString text = QStringLiteral("印刷サーバー（%1）に接続できません。").arg(PrintServerAddress());
    if (!state.serverError.isEmpty())
        text += QStringLiteral("\n") + state.serverError;
    return text;
}

// Why a queue did not take the job, in the user's words.
QString whyNotPrinted(const PrintRunResult &run, const QString &queueName)
{
    // The queue's own state is asked first. The page's status and error are the last resort, used
    // when the server answered and the queue exists and accepts jobs.
    if (run.serverUnreachable())
        return serverUnreachableText(run.queue);
    if (run.queueRefuses())
        return QStringLiteral("プリンタ「%1」はジョブを受け付けていません。").arg(queueName)
               + (run.queue.message.isEmpty() ? QString() : QStringLiteral("\n") + run.queue.message);
    if (run.queueGone())
        return QStringLiteral("プリンタ「%1」が見つかりません。").arg(queueName);
    return whyNotWritten(run.render, run.error);
}

const QString kTitlePdf = QStringLiteral("PDFファイルに出力");

// What a printed job left out, said after it went.
void sayStaleProfile(Prompts &prompts, const PrintRunResult &run)
{
    if (run.staleProfile)
        prompts.message(kTitlePrint,
                        QStringLiteral("較正プロファイル「%1」は別のプリンタ(%2)で測ったため、補正せずに印刷しました。")
                            .arg(run.staleProfile->name, run.staleProfile->key.makeModel),
                        Prompts::Icon::Warning);
}

// Called after the job has gone: from the window an unreadable form does not fail the print, it is
// left out, and the user has to be told that the paper carries the inserted data alone.
void sayFormUnreadable(Prompts &prompts, const PrintRunResult &run)
{
    if (run.render.formUnreadable)
        prompts.message(kTitlePrint, QStringLiteral("Formの画像が読めないため、挿入データのみ印刷しました。"),
                        Prompts::Icon::Warning);
}

}  // namespace

// `relayout` must hold a callable: it is called without a test, unlike onHelp, and calling an
// empty std::function throws.
PrintCommands::PrintCommands(Workspace &ws, CommandHost &host, Prompts &prompts, PrinterSetup &setup,
                             std::function<void()> relayout)
    : ws_(ws), host_(host), prompts_(prompts), setup_(setup), relayout_(std::move(relayout))
{
}

// Defined here, where print_dialog.h is included, because deleting the dialog through its
// unique_ptr needs the complete type.
PrintCommands::~PrintCommands() = default;

PrintDialog &PrintCommands::dialog()
{
    // Made on first use and kept for later prints. The help handler looks at onHelp when it is
    // called, so onHelp may be set or changed after the dialog exists.
    if (!dialog_) {
        dialog_ = std::make_unique<PrintDialog>(setup_, ws_, prompts_, parent_);
        dialog_->onHelp = [this] {
            if (onHelp)
                onHelp();
        };
        dialog_->onCalibrate = [this](const SourceProfile &source) { calibrate(source); };
    }
    return *dialog_;
}

void PrintCommands::print()
{
    host_.ClosePalettes();
    host_.ResetTools();
    runPrintDialog();
}

// Leaves palettes and tools as they are, unlike print().
void PrintCommands::printFromPreview() { runPrintDialog(); }

void PrintCommands::runPrintDialog()
{
    // Properties comes back round to the dialog; Cancelled and Print leave the loop.
    for (;;) {
        PrintDialog &d = dialog();
        // Renewed on each round, since the kept dialog may still offer the records of a data file
        // that has been detached or replaced.
        if (const QString data = dataFile(); !data.isEmpty())
            d.offerRecords(QFileInfo(data).fileName(), ws_.data.recordCount());
        else
            d.withdrawRecords();
        const PrintDialog::Outcome outcome = d.run();
        // Looked at before the outcome, so a changed orientation is laid out even when the dialog
        // was then cancelled.
        if (d.orientationChanged())
            relayout_();
        switch (outcome) {
        case PrintDialog::Outcome::Cancelled: return;
        case PrintDialog::Outcome::Print:
            // OK takes no range that is not one.
            if (d.recordsOffered()) {
                if (const std::optional<merge::RecordRange> records = d.chosenRecords())
                    printBatch(*records, d.rasterChosen());
            } else
                printPage(d.rasterChosen());
            return;
        // This break leaves the switch, not the loop: the print dialog opens again with the edited
        // settings.
        case PrintDialog::Outcome::Properties: editProperties(); break;
        }
    }
}

void PrintCommands::editProperties()
{
    const QueueDescription *queue = setup_.description();
    if (!queue)
        return;
    // Noted before the settings are replaced below; afterwards the old orientation could not be
    // compared.
    const int before = ws_.printer.settings.dmOrientation;
    PrinterPropertiesDialog properties(*queue, ws_.printer.settings, parent_);
    if (properties.exec() != QDialog::Accepted)
        return;
    // The new settings must be in place before the metrics are refreshed and the paper size is
    // checked, as both steps concern the paper just chosen.
    ws_.printer.settings = properties.result();
    setup_.RefreshPrinterMetrics();
    setup_.WarnPaperTooLarge(prompts_);
    // Landscape is laid out again even when unchanged; portrait only when it was something else
    // before. So 1 to 1 does nothing, while 1 to 2, 2 to 2 and 2 to 1 call relayout_.
    if (ws_.printer.settings.landscape() || ws_.printer.settings.dmOrientation != before)
        relayout_();
}

void PrintCommands::setUpPaper()
{
    host_.ClosePalettes();
    // The dialog works on the current settings, so the old orientation has to be noted before it
    // opens.
    const int before = ws_.printer.settings.dmOrientation;
    PaperSetupDialog d(setup_, prompts_, parent_);
    d.exec();
    // Another printer chosen and then cancelled stays current, and its
    // orientation may differ too.
    if (ws_.printer.settings.landscape() || ws_.printer.settings.dmOrientation != before)
        relayout_();
}

void PrintCommands::exportPdf()
{
    host_.ClosePalettes();
    host_.ResetTools();
    // The export borrows the workspace's printer state: the fields are overwritten below and this
    // copy is put back at the end. Code added in between must not return early, or the A4 settings
    // would stay.
    const PrinterState before = ws_.printer;
    setup_.SavePrinterSettings();

    // The PDF printer prints A4 in the orientation chosen, without margins.
    PrinterSettings &pdf = ws_.printer.settings;
    // Paper code 9 is A4; the orientation is left as the user had it.
    pdf.dmPaperSize = 9;
    ws_.printRun.PrintFormFlag = true;
    // Cleared first, so that answering No or cancelling the file name leaves it false for
    // exportPdfAndSay().
    ws_.printRun.PagePrinted = false;
    bool go = true;
    // Paper that is A4 already keeps its metrics and layout, and nothing is asked.
    if (before.settings.dmPaperSize != 9) {
        const bool landscape = pdf.landscape();
        const int w = landscape ? units::kA4LongTw : units::kA4ShortTw;
        const int h = landscape ? units::kA4ShortTw : units::kA4LongTw;
        // No offset, and a printable area equal to the paper. In landscape w is the long side of
        // A4 and h the short one. The layout is redone before the question, so the user can judge
        // the result while answering.
        ws_.printer.metrics = PrinterMetrics{0, 0, w, h, w, h};
        relayout_();
        go = prompts_.ask(QStringLiteral("PDF出力"), QStringLiteral("用紙サイズを変更しました。出力を続行しますか？"),
                          Prompts::Buttons::YesNo, Prompts::Icon::Question)
             == Prompts::Answer::Yes;
    }
    if (go)
        writePdf();

    // Reached whether the PDF was written, failed, was cancelled or was declined. PagePrinted is
    // left alone, as it carries the outcome to the caller.
    ws_.printRun.PrintFormFlag = false;
    ws_.printer = before;
    setup_.LoadPrinterSettings();
    setup_.RefreshPrinterMetrics();
    // The same test as above on the saved copy, so the canvas is laid out again exactly when the
    // export had changed it.
    if (before.settings.dmPaperSize != 9)
        relayout_();
}

void PrintCommands::writePdf()
{
    Prompts::FileRequest request;
    request.title = kTitlePdf;
    request.folder = Settings::defaultFolder();
    request.fileName = ws_.doc.printDocName + QStringLiteral(".pdf");
    request.filters = {QStringLiteral("PDF (*.pdf)")};
    QString path = prompts_.saveFile(request);
    if (path.isEmpty())
        return;
    // Added only when the name has no suffix: "report" becomes "report.pdf", "report.txt" stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // With a data file attached the export covers its records, and writeBatchPdf() reports its own
    // failures.
    if (!dataFile().isEmpty()) {
        ws_.printRun.PagePrinted = writeBatchPdf(path);
        return;
    }
    PrintResult written;
    {
        // The inner scope ends the busy pointer before a message box can open.
        BusyPointer busy;
        // There is no queue here, and the argument that printPage() fills from forceRaster is
        // fixed to true.
        written = WritePrintPdf(ws_.doc, PrintPageFor(ws_, nullptr, true), path);
    }
    ws_.printRun.PagePrinted = written.ok();
    if (!written.ok())
        prompts_.message(kProgramTitle,
                         QStringLiteral("PDFファイルを保存できませんでした。\n%1").arg(whyNotWritten(written, written.error)),
                         Prompts::Icon::Critical);
}

void PrintCommands::exportPdfAndSay()
{
    exportPdf();
    // False after a cancel, which needs no words, and after a failure, which has been reported
    // already. The flag is cleared once the success has been said, so it is not announced again.
    if (ws_.printRun.PagePrinted) {
        prompts_.message(kProgramTitle, QStringLiteral("PDF ファイルを保存。"));
        ws_.printRun.PagePrinted = false;
    }
}

// Empty when no data is attached; callers use that to choose between a single page and a batch.
QString PrintCommands::dataFile() const { return ws_.data.attached() ? ws_.data.path() : QString(); }

// A null result means that the user has been told and the form flag cleared, so callers just
// return.
const QueueDescription *PrintCommands::queueOrSayWhy()
{
    if (const QueueDescription *queue = setup_.description())
        return queue;
    ws_.printRun.PrintFormFlag = false;
    host_.ShowStatusMessage(QString());
    // A queue chosen before its server went away is no missing printer.
    const QueueState state = ws_.printer.name.isEmpty() ? QueueState{} : ReadQueueState(ws_.printer.name);
    if (!ws_.printer.name.isEmpty() && state.reach == QueueState::Reach::NoServer)
        prompts_.message(kTitlePrint, kCannotPrint + QStringLiteral("\n") + serverUnreachableText(state),
                         Prompts::Icon::Critical);
    else
        prompts_.message(kTitlePrint, PrintDialog::kMsgNoPrinter, Prompts::Icon::Warning);
    return nullptr;
}

bool PrintCommands::loadProfilesOrAsk(CalibrationProfiles &profiles)
{
    // A damaged file is said before anything prints uncorrected.
    const QString profilesPath = CalibrationProfiles::DefaultPath();
    // The question is asked only for a damaged file; other load results pass without a word. Yes
    // lets the print go on, so true does not mean that profiles were read.
    if (const CalibrationProfiles::Load load = profiles.load(profilesPath);
        load.status == CalibrationProfiles::LoadStatus::Damaged
        && prompts_.ask(kTitlePrint,
                        QStringLiteral("較正プロファイルのファイルが読めません。\n%1\n(%2)\n\n補正なしで印刷しますか?")
                            .arg(profilesPath, load.error),
                        Prompts::Buttons::YesNo, Prompts::Icon::Warning)
               != Prompts::Answer::Yes) {
        ws_.printRun.PrintFormFlag = false;
        return false;
    }
    return true;
}

bool PrintCommands::printPage(bool forceRaster)
{
    const QueueDescription *queue = queueOrSayWhy();
    if (!queue)
        return false;
    CalibrationProfiles profiles;
    if (!loadProfilesOrAsk(profiles))
        return false;
    PrintRunResult run;
    {
        // The pointer goes back to normal before the messages below, which wait for the user.
        BusyPointer busy;
        const PrintPage page = PrintPageFor(ws_, queue, forceRaster);
        run = PrintToQueue(ws_.doc, page, *queue, ws_.printer.settings, ws_.tempDir, &profiles);
    }
    sayStaleProfile(prompts_, run);
    // Whatever happened, the next print carries the form only when asked again.
    ws_.printRun.PrintFormFlag = false;
    ws_.printRun.PagePrinted = run.printed;
    // A failed print keeps the number of the last job that was taken.
    if (run.printed)
        lastJobId_ = run.jobId;
    if (!run.printed) {
        // Clears the line, so that an earlier "job sent" does not stand beside the failure
        // message.
        host_.ShowStatusMessage(QString());
        prompts_.message(kTitlePrint, kCannotPrint + QStringLiteral("\n") + whyNotPrinted(run, queue->name),
                         Prompts::Icon::Critical);
        return false;
    }
    host_.ShowStatusMessage(jobSentText(run, queue->name));
    sayFormUnreadable(prompts_, run);
    return true;
}

bool PrintCommands::checkBatch(BatchProgressDialog &progress, BatchControl &control, const Document &layout,
                               const QString &dataPath, const merge::RecordRange &records, const PrintPage &page)
{
    merge::PreflightResult check;
    // The records to read, not those chosen: with 100 records and a last() of 25 the total is 25,
    // with 10 records it is 10.
    progress.startStep(BatchProgressDialog::Step::Checking, std::min(ws_.data.recordCount(), records.last()));
    progress.runWhileShown([&] {
        check = merge::RunPreflight(layout, dataPath, records, page.paperTw().toSize(), page.screen,
                                    [&control](qint64 read) {
                                        // The page counter serves as the count of records read
                                        // during this step. Returning false, once cancel is set,
                                        // asks the check to stop.
                                        control.pagesMade.store(read);
                                        return !control.cancel.load();
                                    });
    });
    // Comes before the findings, since a check that was stopped has seen only part of the data.
    if (check.cancelled)
        return false;
    if (!check.findings.isEmpty()) {
        // The progress window makes way for the list of findings. Accepting the list goes on with
        // the batch, anything else ends it.
        progress.hide();
        PreflightDialog d(check, prompts_, parent_);
        if (d.exec() != QDialog::Accepted)
            return false;
    }
    // The total is now the number of records checked, which can be lower than the highest record
    // number used for the first step.
    progress.startStep(BatchProgressDialog::Step::Making, check.records);
    return true;
}

void PrintCommands::sayBatchStopped(const BatchOutcome &out, bool toFile)
{
    const QString title = toFile ? kTitlePdf : kTitlePrint;
    const QString cannot = toFile ? QStringLiteral("PDFファイルを保存できませんでした。") : kCannotPrint;
    // Both texts say that nothing went out, which relies on a batch sending or keeping nothing
    // unless it finishes. Sending it in parts would make them untrue.
    const QString nothing = toFile ? QStringLiteral("PDFファイルは作っていません（印刷したレコード: 0 件）。")
                                   : QStringLiteral("プリンタには何も送っていません（印刷したレコード: 0 件）。");
    QString text;
    switch (out.status) {
    case BatchOutcome::Status::Printed:
        return;
    case BatchOutcome::Status::Cancelled:
        text = (toFile ? QStringLiteral("PDFファイルの作成を中止しました。") : QStringLiteral("印刷を中止しました。"))
               + QStringLiteral("\nレコード %1 件のページを作ったところで止めました。").arg(out.pagesMade) + nothing;
        break;
    case BatchOutcome::Status::DataFailed:
        // The fault's text is put in last, so a percent sign in it cannot be taken for a
        // placeholder.
        text = cannot
               + QStringLiteral("\nデータファイルのレコード %1 を読めません。\n%2\n")
                     .arg(out.failedRecord)
                     .arg(DataFaultMessage(out.dataError))
               + nothing;
        break;
    case BatchOutcome::Status::Failed:
        // SourceFailed without a data fault is reported as no records to print. Otherwise a file
        // has only the page to blame, while a print may have failed at the queue.
        text = cannot + QStringLiteral("\n")
               + (out.run.render.status == PrintResult::Status::SourceFailed
                      ? QStringLiteral("印刷するレコードがありません。")
                  : toFile ? whyNotWritten(out.run.render, out.run.render.error)
                           : whyNotPrinted(out.run, setup_.current()))
               + QStringLiteral("\n") + nothing;
        break;
    }
    prompts_.message(title, text,
                     out.status == BatchOutcome::Status::Cancelled ? Prompts::Icon::Information : Prompts::Icon::Critical);
}

bool PrintCommands::printBatch(const merge::RecordRange &records, bool forceRaster)
{
    const QString dataPath = dataFile();
    const QueueDescription *queue = queueOrSayWhy();
    if (!queue)
        return false;
    CalibrationProfiles profiles;
    if (!loadProfilesOrAsk(profiles))
        return false;
    // Made here, before the worker starts, because it reads the live workspace.
    const PrintPage page = PrintPageFor(ws_, queue, forceRaster);
    // The worker reads its own copies: the window may paint meanwhile.
    const Document layout = ws_.doc;
    // Shared by the progress dialog and the work: one side sets cancel, the other counts pages.
    // Declared before the dialog, so it is destroyed after it.
    BatchControl control;
    BatchProgressDialog progress(kTitlePrint, 0, control, parent_);
    if (!checkBatch(progress, control, layout, dataPath, records, page)) {
        ws_.printRun.PrintFormFlag = false;
        return false;
    }
    // Copied like the layout, so the worker does not depend on the description that `queue` points
    // to in the printer setup.
    const QueueDescription target = *queue;
    const PrinterSettings settings = ws_.printer.settings;
    const QString workDir = ws_.tempDir;
    BatchOutcome out;
    // The work writes to `out` and uses the profiles by reference; both are locals, so this call
    // must not return before the work has ended.
    progress.runWhileShown([&] {
        out = PrintBatchToQueue({layout, dataPath, records}, page, target, settings, workDir, &profiles, control);
    });
    progress.hide();

    const PrintRunResult &run = out.run;
    sayStaleProfile(prompts_, run);
    ws_.printRun.PrintFormFlag = false;
    // Set only once pages were tried; a batch given up during the check leaves the earlier value.
    ws_.printRun.PagePrinted = out.status == BatchOutcome::Status::Printed;
    if (out.status != BatchOutcome::Status::Printed) {
        host_.ShowStatusMessage(QString());
        sayBatchStopped(out, false);
        return false;
    }
    lastJobId_ = run.jobId;
    host_.ShowStatusMessage(jobSentText(run, target.name, run.render.pages));
    sayFormUnreadable(prompts_, run);
    return true;
}

bool PrintCommands::writeBatchPdf(const QString &path)
{
    const QString dataPath = dataFile();
    const PrintPage page = PrintPageFor(ws_, nullptr, true);
    // A default range, the same as the command line uses when no --records is given.
    const merge::RecordRange every;
    const Document layout = ws_.doc;
    BatchControl control;
    BatchProgressDialog progress(kTitlePdf, 0, control, parent_);
    // Ends without a message, as the user stopped it. The form flag is not cleared here because
    // exportPdf() does so for both kinds of export.
    if (!checkBatch(progress, control, layout, dataPath, every, page))
        return false;
    BatchOutcome out;
    progress.runWhileShown([&] { out = WriteBatchPdf({layout, dataPath, every}, page, path, control); });
    progress.hide();
    if (out.status == BatchOutcome::Status::Printed)
        return true;
    sayBatchStopped(out, true);
    return false;
}

bool PrintCommands::printCalibrationSheet()
{
    host_.ClosePalettes();
    const QueueDescription *queue = queueOrSayWhy();
    if (!queue)
        return false;
    PrintRunResult run;
    {
        BusyPointer busy;
        // Takes no calibration profiles, unlike printPage(), and leaves PagePrinted and, once a
        // queue is found, the form flag untouched.
        run = PrintCalibrationSheet(*queue, ws_.printer.settings, ws_.tempDir);
    }
    if (!run.printed) {
        host_.ShowStatusMessage(QString());
        prompts_.message(kTitlePrint, kCannotPrint + QStringLiteral("\n") + whyNotPrinted(run, queue->name),
                         Prompts::Icon::Critical);
        return false;
    }
    lastJobId_ = run.jobId;
    host_.ShowStatusMessage(jobSentText(run, queue->name));
    return true;
}

std::optional<SourceProfile> PrintCommands::currentSource()
{
    const QueueDescription *queue = setup_.description();
    if (!queue)
        return std::nullopt;
    BusyPointer busy;
    // The tray is worked out from the settings and the loaded media first, because the profile is
    // looked up for that paper source.
    const TrayChoice tray = ChooseTray(*queue, ws_.printer.settings, ReadLoadedMedia(queue->name));
    return FindSourceProfile(*queue, ws_.printer.settings, tray, CalibrationProfiles::DefaultPath());
}

void PrintCommands::calibrate(const SourceProfile &source)
{
    CalibrationDialog d(source, CalibrationProfiles::DefaultPath(), prompts_, parent_);
    // The sheet can be printed while the dialog is open. Its success or failure is told by
    // printCalibrationSheet() itself, so the result is dropped here.
    d.onPrintSheet = [this] { printCalibrationSheet(); };
    // Has to come before exec(), which does not return until the dialog is closed.
    AddScanCalibrationPage(d, prompts_, scanCalibration);
    d.exec();
}
