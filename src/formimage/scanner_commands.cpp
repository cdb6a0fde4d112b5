/*
 * Runs the scanner commands: choosing a device, scanning a new form image and scanning a picture.
 * Both scans go through acquire, which builds a request from the current settings, runs it behind
 * the progress window and finishes the page. scanForm stores the dialog's values in the workspace
 * before it scans, since acquire reads them from there and not from the dialog. A form page is
 * then handed to the form image commands, while a picture goes back to the caller.
 */
#include "scanner_commands.h"

#include "command_host.h"
#include "form_image.h"
#include "prompts.h"
#include "sane_scanner.h"
#include "scan_progress.h"
#include "scanner_dialogs.h"
#include "workspace.h"

ScannerCommands::ScannerCommands(Workspace &ws, CommandHost &host, Prompts &prompts, FormImageCommands &form)
    : ws_(ws), host_(host), prompts_(prompts), form_(form)
{
}

void ScannerCommands::selectScanner()
{
    imaging::ScanDeviceList list;
    RunWithProgress(window_, kLabelListing, nullptr, [&list] { list = imaging::ListScanDevices(); });
    if (!list.ok)
        prompts_.message(kProgramTitle, kMsgScannerListFailed.arg(list.error), Prompts::Icon::Warning);
    else if (list.devices.isEmpty())
        prompts_.message(kProgramTitle, kMsgNoScanner, Prompts::Icon::Information);

    // The dialog opens even after an empty or failed listing; the stored name changes only on OK.
    SelectScannerDialog dialog(list.devices, ws_.scanner.scannerName, window_);
    if (dialog.exec() == QDialog::Accepted)
        ws_.scanner.scannerName = dialog.chosenName();
}

void ScannerCommands::scanForm()
{
    host_.ClosePalettes();
    // Asked before the dialog, so stopping here leaves the scan settings as they were and skips
    // EnableFormCommands below.
    if (!form_.confirmSaveBefore(kTitleScan))
        return;
    bool scan = false;
    {
        // Declared before the dialog because the help callback writes to it by reference; the
        // block ends both before the scan starts.
        bool helpOpened = false;
        ScanConditionsDialog dialog(ws_.scanner, {}, window_);
        dialog.setHelp([this, &dialog, &helpOpened] {
            if (help_) {
                helpOpened = true;
                help_(&dialog);
            }
        });
        scan = dialog.exec() == QDialog::Accepted;
        if (helpOpened && closeHelp_)
            closeHelp_();
        // The values are the user's settings whichever way the dialog closed.
        ws_.scanner = dialog.values();
    }
    if (scan)
        acquireForm();
    // The form commands come on whether or not a page came.
    host_.EnableFormCommands();
}

bool ScannerCommands::acquireForm()
{
    const AcquiredPage got = acquire(ScanPurpose::Form);
    if (got.outcome != ScanOutcome::Scanned)
        return false;
    return form_.takeScannedPage(got.page.picture);
}

std::optional<ScannedPage> ScannerCommands::scanPicture()
{
    const AcquiredPage got = acquire(ScanPurpose::Picture);
    if (got.outcome == ScanOutcome::Scanned)
        return got.page;
    // A cancelled scan comes here too. After a device error acquire shows no message for a
    // picture, so the beep marks the failure.
    prompts_.beep();
    host_.ResetTools();
    return std::nullopt;
}

AcquiredPage ScannerCommands::acquire(ScanPurpose purpose)
{
    // Every request is made from the settings of this moment, whatever the
    // purpose and whatever was scanned before.
    const ScannerValues values = ws_.scanner;
    const bool calibration = purpose == ScanPurpose::Calibration;
    const imaging::ScanRequest request = calibration ? CalibrationScanRequest(values) : ScanRequestFor(values);
    const int attempts = purpose == ScanPurpose::Form ? 2 : 1;

    AcquiredPage out;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // A fresh control for each attempt, so neither a cancel request nor byte counts carry
        // over.
        imaging::ScanControl control;
        imaging::ScanResult result;
        RunWithProgress(window_, kLabelScanning, &control,
                        [&] { result = imaging::ScanPage(request, control); });
        switch (result.status) {
        case imaging::ScanStatus::Scanned:
            // A calibration sheet is measured as the scanner saw it.
            out.page.picture = calibration ? result.page : FinishScannedPage(result.page, values);
            out.page.dpi = result.dpi;
            // A null picture is reported as lack of memory. The page is cleared so its resolution
            // does not go back without a picture, and the outcome keeps its initial value.
            if (out.page.picture.isNull()) {
                prompts_.beep();
                prompts_.message(kProgramTitle, kMsgScanNoMemory);
                out.page = {};
                return out;
            }
            out.outcome = ScanOutcome::Scanned;
            return out;
        case imaging::ScanStatus::Cancelled:
            out.outcome = ScanOutcome::Cancelled;
            return out;
        case imaging::ScanStatus::OutOfMemory:
            prompts_.beep();
            prompts_.message(kProgramTitle, kMsgScanNoMemory);
            return out;
        case imaging::ScanStatus::Unsupported:
            prompts_.beep();
            prompts_.message(kProgramTitle, kMsgScanUnsupported.arg(result.detail), Prompts::Icon::Warning);
            return out;
        // The break leaves only the switch, so the loop goes on: a form gets a second attempt,
        // other purposes have just the one.
        case imaging::ScanStatus::DeviceError:
            break;  // tried again while attempts are left
        }
    }
    // Reached only when the last attempt ended in a device error, as the other results return
    // inside the loop. For a picture or a calibration sheet the caller has just the outcome to go
    // by.
    if (purpose == ScanPurpose::Form) {
        host_.ResetTools();
        prompts_.beep();
        prompts_.message(kProgramTitle, kMsgScanFailed);
    }
    return out;
}
