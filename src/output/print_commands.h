// The print, preview-print and paper-setup commands: the dialogs, then the
// print run on the current printer, with what happened told to the user.
#pragma once

#include "calibration_scanner.h"
#include "record_range.h"
#include "source_profile.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class PrintDialog;
struct PrintRunResult;
class PrinterSetup;
class Prompts;
class QWidget;
class CommandHost;
class CalibrationProfiles;
struct BatchControl;
struct BatchOutcome;
struct Document;
class BatchProgressDialog;
struct PrintPage;
struct QueueDescription;
struct Workspace;
namespace merge {
struct PreflightResult;
}

class PrintCommands {
public:
    // relayout: the canvas laid out again for a changed page orientation
    // (the form picture turned anew when one is shown).
    PrintCommands(Workspace &ws, CommandHost &host, Prompts &prompts, PrinterSetup &setup,
                  std::function<void()> relayout);
    ~PrintCommands();

    void setDialogParent(QWidget *parent) { parent_ = parent; }
    // Opens the help on printing (the dialog's help button).
    std::function<void()> onHelp;
    // The scanner for the calibration dialog's scan page; empty: image files only.
    CalibrationScanner scanCalibration;

    // The menu's and the toolbar's print: palettes closed and the tool
    // cancelled first; printFromPreview is the preview's, without those two.
    void print();
    void printFromPreview();
    // The paper setup ("印刷用紙の設定").
    void setUpPaper();
    // The page as a PDF file through the program's own PDF printer: A4 in
    // the current orientation, the form included, the page bitmap path; the
    // printer and its settings come back afterwards. PagePrinted tells
    // whether a file was written (a cancelled save dialog writes none).
    void exportPdf();
    // The toolbar's PDF button: the same, then "PDF ファイルを保存。" when a file was written.
    void exportPdfAndSay();

    // Prints the page now on the current printer. True when the queue took
    // it; otherwise the user has been told why. PrintFormFlag ends false.
    bool printPage(bool forceRaster = false);
    // While a data file is attached to the layout (ws.data), the print
    // dialog offers its records and the PDF command writes them all.
    // Prints the chosen records of the attached data file as one job: the
    // check first (its findings shown, printing only when the user goes
    // on), then the pages on a worker with a progress dialog. True when
    // the queue took the whole job; otherwise nothing was sent and the
    // user has been told how far it came.
    bool printBatch(const merge::RecordRange &records, bool forceRaster = false);
    // The calibration sheet on the current printer, tray, paper and
    // orientation ("較正シートを印刷"); told as a print is when the queue
    // does not take it.
    bool printCalibrationSheet();
    // "較正...": the calibration dialog for the paper source the print
    // dialog shows.
    void calibrate(const SourceProfile &source);
    // The current paper source and its profile; nothing without a printer.
    std::optional<SourceProfile> currentSource();

    // The queue's number for the last job it took; 0 before any.
    int lastJobId() const { return lastJobId_; }

    // The dialog kept between prints (it keeps the user's choices); created on first use.
    PrintDialog &dialog();

private:
    void runPrintDialog();
    void editProperties();
    void writePdf();
    bool writeBatchPdf(const QString &path);
    const QueueDescription *queueOrSayWhy();
    bool loadProfilesOrAsk(CalibrationProfiles &profiles);
    bool preflightPasses(const merge::PreflightResult &result);
    // Checks the batch's records with the page as it prints, on a worker,
    // and shows what it found; false when the batch stops here. progress
    // then makes the pages.
    bool checkBatch(BatchProgressDialog &progress, BatchControl &control, const Document &layout,
                    const QString &dataPath, const merge::RecordRange &records, const PrintPage &page);
    // Why a batch printed nothing, to the printer or to a PDF file.
    void sayBatchStopped(const BatchOutcome &outcome, bool toFile);
    QString dataFile() const;

    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    PrinterSetup &setup_;
    std::function<void()> relayout_;
    QPointer<QWidget> parent_;
    std::unique_ptr<PrintDialog> dialog_;
    int lastJobId_ = 0;
};
