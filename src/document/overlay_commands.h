// The commands of the overlay data file: open (mnuOpen2), save (mnuText)
// and erase (mnuCGdel), and reading a named file. They ask their questions
// through Prompts and reach the main window through Shell.
#pragma once

#include "overlay_file.h"

#include <QString>
#include <functional>

class Prompts;
class Settings;
class Shell;
struct Workspace;

inline const QString kMsgSaveOverlayData = QStringLiteral("文字（図形・画像）データの変更を保存しますか？");
inline const QString kTitleOpenOverlay = QStringLiteral("文字(図形・画像)データを開く");
// What the file-name box shows while no overlay data file is open.
inline const QString kFileNameNone = QStringLiteral("File Name");

class OverlayCommands {
public:
    OverlayCommands(Workspace &ws, Shell &shell, Prompts &prompts, Settings &settings);

    // Run after a file was read: the entry font goes back to its default.
    void setAfterRead(std::function<void()> afterRead) { afterRead_ = std::move(afterRead); }

    void mnuOpen2();
    // Asks for a file and saves the overlay; false when cancelled or failed.
    bool mnuText();
    void mnuCGdel();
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
    Shell &shell_;
    Prompts &prompts_;
    Settings &settings_;
    std::function<void()> afterRead_;
};
