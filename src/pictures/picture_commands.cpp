/*
 * Brings in a picture from a file, the clipboard or a scanned page and leaves it in the workspace,
 * ready to be placed. Each route builds a local PendingPicture, asks for its magnification and
 * stores it only once a factor was given, so backing out leaves the workspace's pending picture
 * unwritten here. The tool switch follows along: a picture tool while the command succeeds, the
 * text tool when it is given up.
 */
#include "picture_commands.h"

#include "clipboard_picture.h"
#include "magnification_dialog.h"
#include "picture_files.h"
#include "prompts.h"
#include "settings.h"
#include "tool_switch.h"
#include "workspace.h"

#include <QFileInfo>

namespace {

const QString kClipPath = QStringLiteral("ClipPath");
const QString kTitleOpenPicture = QStringLiteral("画像ファイルを開く");
const QString kMsgCannotLoad = QStringLiteral("このファイルはロードできません。");
const QString kTitleClipboard = QStringLiteral("クリップボード情報");
const QString kMsgNoClipboardPicture = QStringLiteral("クリップボードに画像がありません。");

QString filter(const QString &caption, const QString &patterns)
{
    // The dialog reads space-separated patterns from the last parentheses.
    return caption + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// Absolute, so the remembered folder does not depend on the working directory.
QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

}  // namespace

// The captions bring parentheses of their own; matching goes by the second pair, which filter()
// appends.
QStringList PictureOpenFilters()
{
    // A .jpeg is a JPEG like any .jpg.
    return {filter(QStringLiteral("画像ファイル(*.PNG;*JPG;*.BMP;*.GIF)"),
                   QStringLiteral("*.png *jpg *.jpeg *.bmp *.gif")),
            filter(QStringLiteral("画像ファイル(*.PNG)"), QStringLiteral("*.png")),
            filter(QStringLiteral("画像ファイル(*.JPG)"), QStringLiteral("*.jpg *.jpeg")),
            filter(QStringLiteral("画像ファイル(*.BMP)"), QStringLiteral("*.bmp")),
            filter(QStringLiteral("画像ファイル(*.GIF)"), QStringLiteral("*.gif"))};
}

PictureCommands::PictureCommands(Workspace &ws, ToolSwitch &tools, Prompts &prompts, Settings &settings)
    : ws_(ws), tools_(tools), prompts_(prompts), settings_(settings)
{
    // The default source, which a caller may replace; fromClipboard treats an emptied hook as a
    // null image.
    clipboardPicture = [] { return imaging::ClipboardPicture(); };
}

// A hook, when set, answers in place of the dialog. Either way the size is the box at 100 per cent
// in twips, and no value means the question was cancelled.
std::optional<double> PictureCommands::ask(QSizeF sizeTw)
{
    if (askMagnification)
        return askMagnification(sizeTw);
    MagnificationDialog dialog(sizeTw.width(), sizeTw.height(), owner_);
    dialog.placeOver(owner_);
    return dialog.ask();
}

void PictureCommands::fromFile()
{
    // The picture tool from the start: its pointer, text baked, no selection.
    tools_.select(ToolState::Picture, ToolOrigin::Command);
    // Left only by cancelling the file dialog or by a complete choice. An unreadable file or a
    // cancelled magnification leads back to the file dialog, not out of the command.
    for (;;) {
        Prompts::FileRequest request;
        request.title = kTitleOpenPicture;
        request.folder = settings_.startup(kClipPath);
        request.filters = PictureOpenFilters();
        const QString chosen = prompts_.openFile(request);
        if (chosen.isEmpty()) {
            tools_.select(ToolState::Text, ToolOrigin::Command);
            return;
        }
        PendingPicture pending = picture_files::FromFile(chosen, ws_.scale);
        if (pending.isNull()) {
            prompts_.message(kProgramTitle, kMsgCannotLoad);
            continue;
        }
        const std::optional<double> factor = ask(pending.sizeTw(ws_.scale));
        if (!factor)
            continue;
        pending.magnification = *factor;
        // Remembered only now, so a file that failed to load or was turned down does not move the
        // starting folder.
        settings_.setStartup(kClipPath, folderOf(chosen));
        ws_.pendingPicture = std::move(pending);
        // The kind is read from the workspace because pending has just been moved from. The cast
        // relies on the picture kinds having the same numbers as their tool states.
        tools_.select(ToolState(int(ws_.pendingPicture.kind)), ToolOrigin::Command);
        return;
    }
}

void PictureCommands::fromClipboard()
{
    tools_.select(ToolState::ClipboardPicture, ToolOrigin::Command);
    // Taken now, once: the placement uses these pixels, whatever the
    // clipboard holds by then (its owner may have gone).
    PendingPicture pending = picture_files::FromClipboardImage(clipboardPicture ? clipboardPicture() : QImage(),
                                                               ws_.scale);
    if (pending.isNull()) {
        prompts_.message(kTitleClipboard, kMsgNoClipboardPicture, Prompts::Icon::Warning);
        tools_.select(ToolState::Text, ToolOrigin::Command);
        return;
    }
    const std::optional<double> factor = ask(pending.sizeTw(ws_.scale));
    // Unlike fromFile there is no second round: with a single source, cancelling ends the command.
    if (!factor) {
        tools_.select(ToolState::Text, ToolOrigin::Command);
        return;
    }
    pending.magnification = *factor;
    // The clipboard tool was selected at the start, so no further switch follows.
    ws_.pendingPicture = std::move(pending);
}

bool PictureCommands::fromScannedPage(const QImage &page, double dpi)
{
    PendingPicture pending = PendingPictureFromScan(page, dpi, ws_.scale);
    // No message is shown here; the false result is how the caller learns that the page was
    // unusable or the magnification was cancelled.
    if (pending.isNull()) {
        tools_.select(ToolState::Text, ToolOrigin::Command);
        return false;
    }
    tools_.select(ToolState::Picture, ToolOrigin::Command);
    const std::optional<double> factor = ask(pending.sizeTw(ws_.scale));
    if (!factor) {
        tools_.select(ToolState::Text, ToolOrigin::Command);
        return false;
    }
    pending.magnification = *factor;
    ws_.pendingPicture = std::move(pending);
    return true;
}
