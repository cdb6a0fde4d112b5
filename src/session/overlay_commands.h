// The commands of the overlay data file: open, save and erase, and reading
// a named file. They ask their questions through Prompts and reach the main
// window through CommandHost.
#pragma once

#include "overlay_file.h"

#include <QString>
#include <functional>

class Prompts;
class Settings;
class CommandHost;
struct Workspace;

inline const QString kMsgSaveOverlayData = QStringLiteral("文字（図形・画像）データの変更を保存しますか？");
inline const QString kTitleOpenOverlay = QStringLiteral("文字(図形・画像)データを開く");
// What the file-name box shows while no overlay data file is open.
inline const QString kFileNameNone = QStringLiteral("File Name");

class OverlayCommands {
public:
    OverlayCommands(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings);

    // Run after a file was read: the entry font goes back to its default.
    void setAfterRead(std::function<void()> afterRead) { afterRead_ = std::move(afterRead); }
    // Told when the layout's file changes: the path it was read from or
    // saved to (saved true), or an empty path when the layout was emptied.
    using LayoutFileChanged = std::function<void(const QString &path, bool saved)>;
    void setOnLayoutFile(LayoutFileChanged changed) { layoutFileChanged_ = std::move(changed); }

    // Asks for a file and opens it (after the unsaved-data question).
    void openOverlay();
    // Asks for a file and saves the overlay; false when cancelled or failed.
    bool saveOverlay();
    // Empties the overlay (after the unsaved-data question).
    void eraseOverlay();
    // Reads path and, when it holds a layout (whole or in part), puts it in
    // place of the open one (command line, drop, the open command). A file
    // that cannot be opened, is refused or holds nothing readable is said so
    // and the open layout stays.
    void openOverlayFile(const QString &path);

    // The general reader into the emptied overlay and the state after it.
    overlay::ReadResult readOverlayFile(const QString &path);

    // The unsaved-overlay question under title: true to go on (not
    // modified, No, or Yes and saved), false to stop.
    bool askToSaveOverlay(const QString &title);
    // Empties the overlay and the open file's name.
    void clearOverlay();

private:
    void storeTxtPath(const QString &chosen);
    // Says why a read gives no layout; false when there is one to show.
    bool refused(const overlay::ReadResult &r, const QString &path, const Document &read);
    // The window's state after a layout was read from path.
    void showRead(const overlay::ReadResult &r, const QString &path);

    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    Settings &settings_;
    std::function<void()> afterRead_;
    LayoutFileChanged layoutFileChanged_;
};
