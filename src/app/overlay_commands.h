// The commands of the overlay data file: open (mnuOpen2), save (mnuText),
// erase (mnuCGdel), New (mnuNew) and opening a dropped file. They ask their
// questions through Prompts and reach the main window through Shell.
#pragma once

#include "overlay_file.h"

#include <QString>
#include <QStringList>

class Prompts;
class Settings;
class Shell;
struct Workspace;

class OverlayCommands {
public:
    OverlayCommands(Workspace &ws, Shell &shell, Prompts &prompts, Settings &settings);

    // Takes "mnuOpen2", "mnuText", "mnuCGdel" and "mnuNew"; false for any other name.
    bool handleMenu(const QString &name);

    void mnuOpen2();
    // Asks for a file and saves the overlay; false when cancelled or failed.
    bool mnuText();
    void mnuCGdel();
    void mnuNew();
    // Files dropped on the canvas: the first one is opened by its ending.
    void dropFiles(const QStringList &paths);
    // Empties the overlay and reads path into it (command line, drop).
    void openOverlayFile(const QString &path);

    // The general reader and the state after it; the overlay must be empty.
    overlay::ReadResult readOverlayFile(const QString &path);

private:
    // False when the user cancelled (or the save failed): the caller stops.
    bool askToSaveOverlay(const QString &title);
    void clearOverlay();
    void storeTxtPath(const QString &chosen);

    Workspace &ws_;
    Shell &shell_;
    Prompts &prompts_;
    Settings &settings_;
};
