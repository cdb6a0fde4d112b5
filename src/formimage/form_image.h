// The form image commands: open, show, save, erase and adjust the picture
// of the blank paper form. The form image always lives in a work copy
// ("Pelorin.TMP", a 24-bit BMP in the run's private folder); printing,
// saving and the correction dialog read it from there.
#pragma once

#include "form_page.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Prompts;
class Settings;
class CommandHost;
struct Workspace;

inline const QString kWorkCopyName = QStringLiteral("Pelorin.TMP");
inline const QString kTitleOpenForm = QStringLiteral("フォームを開く");
inline const QString kTitleEraseForm = QStringLiteral("フォームだけ消去");
inline const QString kTitleOpenFormDialog = QStringLiteral("フォームファイルを開く");
inline const QString kTitleSaveFormDialog = QStringLiteral("フォームファイルの保存");
inline const QString kMsgSaveShownForm = QStringLiteral("表示中のフォームを保存しますか？");
inline const QString kMsgFileNotFound = QStringLiteral("ファイルが見つかりません。");
inline const QString kTitleCaution = QStringLiteral("注意！");
inline const QString kMsgNoJpeg = QStringLiteral("このファイルはJPEG形式\r\nでは保存できません。");
inline const QString kMsgSaveFailed = QStringLiteral("フォームを保存できませんでした。\n%1");
inline const QString kMsgSaveKind = QStringLiteral("フォームは PNG、JPEG（.jpg）、BMP のいずれかの形式で保存してください。\n%1");
inline const QString kMsgOverwrite = QStringLiteral("%1 は既に存在します。\n上書きしますか？");
inline const QString kMsgCorrectionNotAvailable = QStringLiteral("フォームの調整は、まだ使用できません。");

inline const QString kMsgFormNotRead = QStringLiteral("フォームを開けませんでした。\n%1\n%2");
inline const QString kMsgReasonMissing = QStringLiteral("ファイルが見つかりません。");
inline const QString kMsgReasonUndecodable =
    QStringLiteral("画像として読み込めませんでした。壊れているか、対応していない形式です。");
inline const QString kMsgWorkCopyFailed =
    QStringLiteral("作業用のファイルを書き込めませんでした。ディスクの空きを確かめてください。\n%1");

// What a file name says it holds, by its ending (any case): ".jpeg" and
// ".jpe" are JPEG as ".jpg" is.
enum class FormFileKind { None, Png, Jpeg, Bmp, Gif, Pdf };
FormFileKind FormFileKindOf(const QString &path);

// File dialog filters as the prompts take them: the caption the user reads,
// then the patterns in parentheses.
QStringList FormOpenFilters();
QStringList FormSaveFilters();

class FormImageCommands {
public:
    FormImageCommands(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings);

    void openForm();                       // mnuOpen1
    // Opens the named file as the form image (command line, drops, the open
    // command). A file that cannot be read changes nothing.
    void openPath(const QString &path);
    // A scanned page becomes the form image: written to the work copy
    // (whole, or the old one stays), shown, and marked as modified. False,
    // after saying so, when the work copy could not be written.
    bool takeScannedPage(const QImage &page);
    // The work copy was rewritten by the correction: shown again and
    // marked as modified.
    void takeCorrectedWorkCopy();
    // Shows the work copy on the canvas, turned and stretched to the page.
    // Called again after a scan, a correction or a change of orientation.
    void display();
    // mnuPic and the "save first?" answers: false when nothing was saved
    // (cancelled or failed); the save-cancelled flag says the same.
    bool save(bool fromMenu = false);
    void erase();                          // mnuFkes
    // The form image leaves the canvas (New): blank page, nothing shown.
    void removeFromCanvas();
    void adjust();                         // mnuFormAj

    // The question asked before a command replaces the form image: true to
    // go on (not modified, "No", or "Yes" and saved), false to stop.
    bool confirmSaveBefore(const QString &title);
    // A file dropped on the canvas: png, jpg, bmp, gif or pdf (any case) is
    // taken as a form image and true returned; any other name is left to the
    // caller.
    bool dropFile(const QString &path);

    QString workCopyPath() const;

    // The correction dialog opens on the work copy with this layout; until
    // it exists, the user is told the command is not available yet.
    using CorrectionDialog = std::function<void(const CorrectionLayout &)>;
    void setCorrectionDialog(CorrectionDialog dialog) { correctionDialog_ = std::move(dialog); }

private:
    FormPageInput pageInput() const;
    void showPicture(const FormPage &page);
    std::optional<int> askJpegQuality();

    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    Settings &settings_;
    CorrectionDialog correctionDialog_;
};
