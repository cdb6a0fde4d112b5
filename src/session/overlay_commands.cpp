/*
 * Saves, opens and erases the overlay layout, keeping the document, its path, the undo list and
 * the window in step. Opening and erasing first go through askToSaveOverlay, which may run
 * saveOverlay and stops the command when it gives false. A read then passes refused, which decides
 * whether anything is usable, and ends in showRead, which makes the file the layout's own. Canvas
 * changes are only noted in ws_.damage.
 */
#include "overlay_commands.h"

#include "empty_document_rule.h"
#include "prompts.h"
#include "settings.h"
#include "command_host.h"
#include "workspace.h"

#include <QFileInfo>

namespace {

const QString kTitleErase = QStringLiteral("文字(図形・画像)データを消去");
const QString kMsgDamaged = QStringLiteral("ファイルの一部が読めませんでした。読めた部分だけを表示しています。\n"
                                           "元のファイルに上書き保存すると、読めなかった部分は失われます。\n%1");
const QString kTitleOpenDialog = QStringLiteral("文字（図形・画像）データを開く");
const QString kTitleSaveDialog = QStringLiteral("文字（図形・画像）データの保存");
// Qt takes the patterns from the last parentheses.
const QString kFilterOpen = QStringLiteral("文字(図形・画像)データファイル(*.SHT) (*.sht *.zar)");
const QString kFilterSave = QStringLiteral("文字(図形・画像)データファイル(*.sht)");
const QString kTitleLoadError = QStringLiteral("ロードエラー");
const QString kMsgZar = QStringLiteral("このファイルのサポートは終了しました。");
const QString kMsgNotOverlay =
    QStringLiteral("このファイルは文字（図形・画像）データファイルではないため、開けませんでした。\n%1");

// Called only for a failed write, so the Saved case, which leaves the reason empty, serves to
// complete the switch.
QString saveFailureText(const overlay::WriteResult &r, const QString &path)
{
    QString why;
    switch (r.status) {
    case overlay::WriteStatus::Saved: break;
    case overlay::WriteStatus::TooManyTextBoxes:
        why = QStringLiteral("文字の数が多すぎます（%1 個まで保存できます）。").arg(overlay::kMaxSavedTextBoxes);
        break;
    case overlay::WriteStatus::ValueOutOfRange:
        why = QStringLiteral("文字の位置または大きさが保存できる範囲を超えています。");
        break;
    case overlay::WriteStatus::CannotWrite:
        why = QStringLiteral("ファイルに書き込めませんでした。\n%1").arg(r.error);
        break;
    }
    // Both values go into one arg call, so a %1 or %2 inside the path is not taken for a
    // placeholder.
    return QStringLiteral("文字（図形・画像）データを保存できませんでした。\n%1\n%2").arg(path, why);
}

}  // namespace

OverlayCommands::OverlayCommands(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings)
    : ws_(ws), host_(host), prompts_(prompts), settings_(settings)
{
}

void OverlayCommands::storeTxtPath(const QString &chosen)
{
    // The folder of the choice; an empty value after a cancelled dialog.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    // "/data/forms/a.sht" stores "/data/forms".
    settings_.setStartup(QStringLiteral("TxtPath"), slash < 0 ? QString() : chosen.left(slash));
}

// False means nothing was written, by cancel or by failure, and the layout then keeps its path,
// print name and changed mark.
bool OverlayCommands::saveOverlay()
{
    host_.ClosePalettes();
    Prompts::FileRequest request;
    request.title = kTitleSaveDialog;
    request.folder = settings_.startup(QStringLiteral("TxtPath"));
    request.filters = {kFilterSave};
    // The layout's own file is proposed, so that saving again keeps its name.
    if (!ws_.overlayPath.isEmpty())
        request.fileName = QFileInfo(ws_.overlayPath).fileName();
    QString path = prompts_.saveFile(request);
    storeTxtPath(path);
    if (path.isEmpty()) {
        prompts_.beep();
        return false;
    }
    // "plan" becomes "plan.sht"; a name that already has some extension, such as "plan.v2", stays
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sht");

    const overlay::WriteResult r = overlay::WriteOverlayFile(path, ws_.doc);
    if (!r.ok()) {
        // The layout is not on disk: it stays marked as changed.
        prompts_.message(kProgramTitle, saveFailureText(r, path), Prompts::Icon::Critical);
        return false;
    }
    ws_.doc.modified = false;
    // The saved file is the layout's file from now on, and names its prints.
    ws_.doc.printDocName = DocNameForFile(path);
    ws_.overlayPath = path;
    host_.SetOpenFileName(QFileInfo(path).fileName());
    if (layoutFileChanged_)
        layoutFileChanged_(path, true);
    return true;
}

bool OverlayCommands::askToSaveOverlay(const QString &title)
{
    // An unchanged layout gives true without a question.
    return !ws_.doc.modified || AskSaveFirst(prompts_, title, kMsgSaveOverlayData, [this] { return saveOverlay(); });
}

// The undo list and the status readouts are left to the callers: showRead and eraseOverlay see to
// them.
void OverlayCommands::clearOverlay()
{
    ws_.doc.clearOverlay();
    ws_.overlayPath.clear();
    // The tools and the text box selection belong to the layout that went.
    host_.ResetTools();
    ws_.damage.allTextBoxes();
    ws_.damage.page();
    host_.SetOpenFileName(kFileNameNone);
    // Opening a file therefore calls the listener twice, first with an empty path here and then
    // with the new one from showRead.
    if (layoutFileChanged_)
        layoutFileChanged_(QString(), false);
}

void OverlayCommands::openOverlay()
{
    host_.ClosePalettes();
    // Asked before the file dialog. The folder is read afterwards, so a save made here already
    // decides where that dialog starts.
    if (!askToSaveOverlay(kTitleOpenOverlay))
        return;
    Prompts::FileRequest request;
    request.title = kTitleOpenDialog;
    request.folder = settings_.startup(QStringLiteral("TxtPath"));
    request.filters = {kFilterOpen};
    const QString path = prompts_.openFile(request);
    storeTxtPath(path);
    if (path.isEmpty()) {
        prompts_.beep();
        return;
    }
    openOverlayFile(path);
}

// Does not ask about unsaved changes; openOverlay has done so before it calls this, and another
// caller has to do it itself.
void OverlayCommands::openOverlayFile(const QString &path)
{
    // Read aside first: a file that holds no layout leaves the open one as it is.
    Document read;
    const overlay::ReadResult r = overlay::ReadOverlayFile(path, read);
    if (refused(r, path, read))
        return;
    // Cleared only now that the new layout is known to be usable, and before the new one is moved
    // in.
    clearOverlay();
    ws_.doc.takeOverlay(std::move(read));
    showRead(r, path);
}

// Reads straight into the open document, unlike openOverlayFile: after a refusal the earlier
// layout is gone and the document is left empty. The tools are not reset here either.
overlay::ReadResult OverlayCommands::readOverlayFile(const QString &path)
{
    const overlay::ReadResult r = overlay::ReadOverlayFile(path, ws_.doc);
    if (refused(r, path, ws_.doc)) {
        ws_.doc.clearOverlay();
        ws_.damage.allTextBoxes();
        return r;
    }
    showRead(r, path);
    return r;
}

// Shows the message for a refusal itself, so callers only have to stop. A damaged file with at
// least one item is not refused; showRead warns about it.
bool OverlayCommands::refused(const overlay::ReadResult &r, const QString &path, const Document &read)
{
    switch (r.status) {
    case overlay::ReadStatus::Read: return false;
    case overlay::ReadStatus::Refused:
        prompts_.message(kTitleLoadError, kMsgZar, Prompts::Icon::Warning);
        return true;
    case overlay::ReadStatus::CannotOpen:
        prompts_.message(kTitleLoadError,
                         QStringLiteral("ファイルを読み込めませんでした。\n%1\n%2").arg(path, r.error),
                         Prompts::Icon::Warning);
        return true;
    case overlay::ReadStatus::Damaged:
        // Nothing at all could be read: not a layout (a text file, an empty file).
        if (read.hasOverlayItems())
            return false;
        prompts_.message(kTitleLoadError, kMsgNotOverlay.arg(path), Prompts::Icon::Warning);
        return true;
    }
    // Reached only by a status outside the listed ones, which is treated as refused.
    return true;
}

void OverlayCommands::showRead(const overlay::ReadResult &r, const QString &path)
{
    // A damaged file shows whatever could be read.
    host_.EnableDataCommands();
    ws_.doc.modified = false;
    ws_.doc.printDocName = DocNameForFile(path);
    // The recorded steps belong to the earlier layout and must not be applied to this one.
    ws_.undo.clear();
    // The hook sees the new layout already marked unchanged with an empty undo list, but
    // ws_.overlayPath is not yet set to the new path.
    if (afterRead_)
        afterRead_();
    ws_.damage.allTextBoxes();
    ws_.damage.page();
    host_.ClearStatusReadouts();
    ws_.overlayPath = path;
    host_.SetOpenFileName(QFileInfo(path).fileName());
    if (layoutFileChanged_)
        layoutFileChanged_(path, false);
    // Saved over the original, a partly read layout would lose the rest: say so.
    if (r.status == overlay::ReadStatus::Damaged)
        prompts_.message(kTitleLoadError, kMsgDamaged.arg(path), Prompts::Icon::Warning);
}

void OverlayCommands::eraseOverlay()
{
    host_.ClosePalettes();
    if (!askToSaveOverlay(kTitleErase))
        return;
    clearOverlay();
    host_.ClearStatusReadouts();
    // Without this the next open or erase could ask to save a layout that no longer exists.
    ws_.doc.modified = false;
    ws_.undo.clear();
    ws_.damage.allTextBoxes();
    ws_.damage.page();
    // Has to follow the clearing, since the rule does nothing while any item is left.
    ApplyEmptyDocumentRule(ws_, host_);
    ws_.doc.printDocName = kDocNameAfterNew;
}
