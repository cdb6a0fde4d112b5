// The commands of the 画像選択 menu: a picture from a file, from the
// clipboard, and the hand-over of a scanned page. Each ends with the
// pending picture filled in and its tool armed, or with the text tool
// when the user gave up; the next left press on the canvas places it.
#pragma once

#include <QImage>
#include <QSizeF>

#include <functional>
#include <optional>

class Prompts;
class QWidget;
class Settings;
class ToolSwitch;
struct Workspace;

class PictureCommands {
public:
    PictureCommands(Workspace &ws, ToolSwitch &tools, Prompts &prompts, Settings &settings);

    // The magnification dialog for a picture of sizeTw at 100 %: the factor
    // on OK, nothing on キャンセル. By default frmMagni over `dialogOwner`.
    std::function<std::optional<double>(QSizeF sizeTw)> askMagnification;
    // The clipboard's picture (null: none). By default the system clipboard.
    std::function<QImage()> clipboardPicture;
    void setDialogOwner(QWidget *owner) { owner_ = owner; }

    // 画像ファイルから....: the file dialog (folder "ClipPath"), the picture
    // read, the magnification dialog; its キャンセル opens the file dialog
    // again, the file dialog's ends the command.
    void fromFile();
    // クリップボードから...: the clipboard's picture as it is now.
    void fromClipboard();
    // スキャナから..., once the page is scanned: the page at `dpi` (0: 300)
    // becomes the pending picture through the magnification dialog. False
    // (and the text tool) when the page is too small to place or the dialog
    // was cancelled.
    bool fromScannedPage(const QImage &page, double dpi);

private:
    std::optional<double> ask(QSizeF sizeTw);

    Workspace &ws_;
    ToolSwitch &tools_;
    Prompts &prompts_;
    Settings &settings_;
    QWidget *owner_ = nullptr;
};

// The file dialog's filters, in order.
QStringList PictureOpenFilters();
