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
        prompts_.message(kTitlePrint, PrintDialog::kMsgNoPrinter, Prompts::Icon::Warning);
        return false;
    }
    PrintRunResult run;
    {
        BusyPointer busy;
        const PrintPage page = PrintPageFor(ws_, queue, forceRaster);
        run = PrintToQueue(ws_.doc, page, *queue, ws_.printer.settings, ws_.tempDir);
    }
    // Whatever happened, the next print carries the form only when asked again.
    ws_.printRun.PrintFormFlag = false;
    ws_.printRun.PagePrinted = run.printed;
    if (run.printed)
        lastJobId_ = run.jobId;
    if (!run.printed) {
        prompts_.message(kTitlePrint, QStringLiteral("印刷できませんでした。\n%1").arg(whyNotWritten(run.render, run.error)),
                         Prompts::Icon::Critical);
        return false;
    }
    if (run.render.formUnreadable)
        prompts_.message(kTitlePrint, QStringLiteral("Formの画像が読めないため、挿入データのみ印刷しました。"),
                         Prompts::Icon::Warning);
    return true;
}
