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

    // Asks for a file and opens it (after the unsaved-data question).
    void openOverlay();
    // Asks for a file and saves the overlay; false when cancelled or failed.
    bool saveOverlay();
    // Empties the overlay (after the unsaved-data question).
    void eraseOverlay();
    // Empties the overlay and reads path into it (command line, drop).
    void openOverlayFile(const QString &path);

    // The general reader and the state after it; the overlay must be empty.
    overlay::ReadResult readOverlayFile(const QString &path);

    // The unsaved-overlay question under title: true to go on (not
    // modified, No, or Yes and saved), false to stop.
    bool askToSaveOverlay(const QString &title);
    // Empties the overlay and the open file's name.
    void clearOverlay();

private:
    void storeTxtPath(const QString &chosen);

    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    Settings &settings_;
    std::function<void()> afterRead_;
};
