#include "print_commands.h"

#include "paper_setup_dialog.h"
#include "print_dialog.h"
#include "print_job.h"
#include "printer_properties_dialog.h"
#include "printer_setup.h"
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
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Why a page did not come out, in the user's words.
QString whyNotWritten(const PrintResult &render, const QString &error)
{
    if (render.status == PrintResult::Status::NoPageBitmap)
        return QStringLiteral("ページの画像を作るメモリが足りません。");
    return error.isEmpty() ? QStringLiteral("ページを作れませんでした。") : error;
}

const QString kCannotPrint = QStringLiteral("印刷できませんでした。");

// A state reason in the user's words; one not listed here as the server names it.
QString reasonText(const QString &reason)
{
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
    QString detail = words.join(QStringLiteral("、"));
    if (!message.isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral("：")) + message;
    return detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(detail);
}

// The status bar's line for a job the queue took.
QString jobSentText(const PrintRunResult &run, const QString &queueName)
{
    QString text = QStringLiteral("印刷ジョブ %1 を %2 に送りました。").arg(run.jobId).arg(queueName);
    if (!run.jobWaits())
        return text;
    const QueueState &q = run.queue;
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

}  // namespace

PrintCommands::PrintCommands(Workspace &ws, CommandHost &host, Prompts &prompts, PrinterSetup &setup,
                             std::function<void()> relayout)
    : ws_(ws), host_(host), prompts_(prompts), setup_(setup), relayout_(std::move(relayout))
{
}

PrintCommands::~PrintCommands() = default;

PrintDialog &PrintCommands::dialog()
{
    if (!dialog_) {
        dialog_ = std::make_unique<PrintDialog>(setup_, ws_, prompts_, parent_);
        dialog_->onHelp = [this] {
            if (onHelp)
                onHelp();
        };
    }
    return *dialog_;
}

void PrintCommands::print()
{
    host_.ClosePalettes();
    host_.ResetTools();
    runPrintDialog();
}

void PrintCommands::printFromPreview() { runPrintDialog(); }

void PrintCommands::runPrintDialog()
{
    for (;;) {
        PrintDialog &d = dialog();
        const PrintDialog::Outcome outcome = d.run();
        if (d.orientationChanged())
            relayout_();
        switch (outcome) {
        case PrintDialog::Outcome::Cancelled: return;
        case PrintDialog::Outcome::Print: printPage(d.rasterChosen()); return;
        case PrintDialog::Outcome::Properties: editProperties(); break;
        }
    }
}

void PrintCommands::editProperties()
{
    const QueueDescription *queue = setup_.description();
    if (!queue)
        return;
    const int before = ws_.printer.settings.dmOrientation;
    PrinterPropertiesDialog properties(*queue, ws_.printer.settings, parent_);
    if (properties.exec() != QDialog::Accepted)
        return;
    ws_.printer.settings = properties.result();
    setup_.RefreshPrinterMetrics();
    setup_.WarnPaperTooLarge(prompts_);
    if (ws_.printer.settings.landscape() || ws_.printer.settings.dmOrientation != before)
        relayout_();
}

void PrintCommands::setUpPaper()
{
    host_.ClosePalettes();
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
    const PrinterState before = ws_.printer;
    setup_.SavePrinterSettings();

    // The PDF printer prints A4 in the orientation chosen, without margins.
    PrinterSettings &pdf = ws_.printer.settings;
    pdf.dmPaperSize = 9;
    ws_.printRun.PrintFormFlag = true;
    ws_.printRun.PagePrinted = false;
    bool go = true;
    if (before.settings.dmPaperSize != 9) {
        const bool landscape = pdf.landscape();
        const int w = landscape ? units::kA4LongTw : units::kA4ShortTw;
        const int h = landscape ? units::kA4ShortTw : units::kA4LongTw;
        ws_.printer.metrics = PrinterMetrics{0, 0, w, h, w, h};
        relayout_();
        go = prompts_.ask(QStringLiteral("PDF出力"), QStringLiteral("用紙サイズを変更しました。出力を続行しますか？"),
                          Prompts::Buttons::YesNo, Prompts::Icon::Question)
             == Prompts::Answer::Yes;
    }
    if (go)
        writePdf();

    ws_.printRun.PrintFormFlag = false;
    ws_.printer = before;
    setup_.LoadPrinterSettings();
    setup_.RefreshPrinterMetrics();
    if (before.settings.dmPaperSize != 9)
        relayout_();
}

void PrintCommands::writePdf()
{
    Prompts::FileRequest request;
    request.title = QStringLiteral("PDFファイルに出力");
    request.folder = Settings::defaultFolder();
    request.fileName = ws_.doc.printDocName + QStringLiteral(".pdf");
    request.filters = {QStringLiteral("PDF (*.pdf)")};
    QString path = prompts_.saveFile(request);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    PrintResult written;
    {
        BusyPointer busy;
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
    if (ws_.printRun.PagePrinted) {
        prompts_.message(kProgramTitle, QStringLiteral("PDF ファイルを保存。"));
        ws_.printRun.PagePrinted = false;
    }
}

bool PrintCommands::printPage(bool forceRaster)
{
    const QueueDescription *queue = setup_.description();
    if (!queue) {
        ws_.printRun.PrintFormFlag = false;
        host_.ShowStatusMessage(QString());
        // A queue chosen before its server went away is no missing printer.
        const QueueState state =
            ws_.printer.name.isEmpty() ? QueueState{} : ReadQueueState(ws_.printer.name);
        if (!ws_.printer.name.isEmpty() && state.reach == QueueState::Reach::NoServer)
            prompts_.message(kTitlePrint, kCannotPrint + QStringLiteral("\n") + serverUnreachableText(state),
                             Prompts::Icon::Critical);
        else
            prompts_.message(kTitlePrint, PrintDialog::kMsgNoPrinter, Prompts::Icon::Warning);
        return false;
    }
    // The queue's calibration profiles; a damaged file is said before
    // anything prints uncorrected.
    CalibrationProfiles profiles;
    const QString profilesPath = CalibrationProfiles::DefaultPath();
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
    PrintRunResult run;
    {
        BusyPointer busy;
        const PrintPage page = PrintPageFor(ws_, queue, forceRaster);
        run = PrintToQueue(ws_.doc, page, *queue, ws_.printer.settings, ws_.tempDir, &profiles);
    }
    if (run.staleProfile)
        prompts_.message(kTitlePrint,
                         QStringLiteral("較正プロファイル「%1」は別のプリンタ(%2)で測ったため、補正せずに印刷しました。")
                             .arg(run.staleProfile->name, run.staleProfile->key.makeModel),
                         Prompts::Icon::Warning);
    // Whatever happened, the next print carries the form only when asked again.
    ws_.printRun.PrintFormFlag = false;
    ws_.printRun.PagePrinted = run.printed;
    if (run.printed)
        lastJobId_ = run.jobId;
    if (!run.printed) {
        host_.ShowStatusMessage(QString());
        QString why;
        if (run.serverUnreachable())
            why = serverUnreachableText(run.queue);
        else if (run.queueRefuses())
            why = QStringLiteral("プリンタ「%1」はジョブを受け付けていません。").arg(queue->name)
                  + (run.queue.message.isEmpty() ? QString() : QStringLiteral("\n") + run.queue.message);
        else if (run.queueGone())
            why = QStringLiteral("プリンタ「%1」が見つかりません。").arg(queue->name);
        else
            why = whyNotWritten(run.render, run.error);
        prompts_.message(kTitlePrint, kCannotPrint + QStringLiteral("\n") + why, Prompts::Icon::Critical);
        return false;
    }
    host_.ShowStatusMessage(jobSentText(run, queue->name));
    if (run.render.formUnreadable)
        prompts_.message(kTitlePrint, QStringLiteral("Formの画像が読めないため、挿入データのみ印刷しました。"),
                         Prompts::Icon::Warning);
    return true;
}
