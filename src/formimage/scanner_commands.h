// The scanner commands: choosing the source (mnuShape), scanning a form
// (mnuForm and the toolbar's Scan), and the one acquisition that the form,
// picture and seal commands all go through.
#pragma once

#include "scan_settings.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class CommandHost;
class FormImageCommands;
class Prompts;
class QWidget;
struct Workspace;

inline const QString kTitleScan = QStringLiteral("スキャン実行");
inline const QString kMsgScanFailed = QStringLiteral("画像の取込に失敗しました。");
inline const QString kMsgScanNoMemory = QStringLiteral("メモリが足りません。");
inline const QString kMsgNoScanner =
    QStringLiteral("スキャナが見つかりません。\nスキャナの接続と電源、SANE の設定を確かめてください。");
inline const QString kMsgScannerListFailed = QStringLiteral("スキャナの一覧を取得できませんでした。\n%1");
inline const QString kMsgScanUnsupported =
    QStringLiteral("このスキャナから届いた画像の形式には対応していません。\n%1");
inline const QString kLabelScanning = QStringLiteral("スキャンしています...");
inline const QString kLabelListing = QStringLiteral("スキャナを探しています...");

// A page from the scanner, finished (tone or threshold applied), with the
// resolution the scanner chose.
struct ScannedPage {
    QImage picture;
    double dpi = 0;
};

enum class ScanOutcome {
    Scanned,
    Cancelled,  // the user cancelled: nothing was said, nothing changed
    Failed,     // see acquire() for what was said
};

struct AcquiredPage {
    ScanOutcome outcome = ScanOutcome::Failed;
    ScannedPage page;  // set only when Scanned
};

class ScannerCommands {
public:
    ScannerCommands(Workspace &ws, CommandHost &host, Prompts &prompts, FormImageCommands &form);

    // The window the progress and the dialogs belong to.
    void setWindow(QWidget *window) { window_ = window; }
    // frmScan2's ヘルプ opens the scan dialog's help page over `dialog`;
    // help opened so is closed again with the dialog.
    void setHelp(std::function<void(QWidget *dialog)> open, std::function<void()> closeAll)
    {
        help_ = std::move(open);
        closeHelp_ = std::move(closeAll);
    }

    void selectScanner();  // mnuShape
    void scanForm();       // mnuForm, toolbar Scan

    // One page with the scan settings of the moment, read off the
    // user-interface thread with progress and a working キャンセル.
    // - Form: a device error is tried once more; when both attempts fail,
    //   "画像の取込に失敗しました。" is shown and Failed returned.
    // - Picture, Seal, Calibration: one attempt; a device error is not
    //   reported here (the caller tells the user in its own words).
    // For every purpose: running out of memory shows "メモリが足りません。"
    // and a page in a form this program cannot read says so; a cancel is
    // quiet. Nothing in the workspace is changed: the caller takes the page.
    AcquiredPage acquire(ScanPurpose purpose);

    // The picture command's scan (スキャナから...): the page for the
    // picture commands to place. Nothing after a cancel or a failure, both
    // with a beep and the tools back to the text tool.
    std::optional<ScannedPage> scanPicture();

    // A form scan without the dialog: the page, when it came, becomes the
    // form image (work copy, canvas, modified flag). True when it did.
    bool acquireForm();

private:
    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    FormImageCommands &form_;
    QWidget *window_ = nullptr;
    std::function<void(QWidget *)> help_;
    std::function<void()> closeHelp_;
};
