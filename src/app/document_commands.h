// The commands that act on the form image and the overlay data together:
// New, files dropped on the canvas and files named on the command line.
#pragma once

#include <QString>
#include <QStringList>

class FormImageCommands;
class OverlayCommands;
class Prompts;
class CommandHost;
class TextEntryWindow;
struct Workspace;

inline const QString kTitleNew = QStringLiteral("新規作成");

class DocumentCommands {
public:
    DocumentCommands(Workspace &ws, CommandHost &host, Prompts &prompts, FormImageCommands &form,
                     OverlayCommands &overlay, TextEntryWindow &entry);

    void newDocument();
    // Files dropped on the canvas: the first one is opened by its ending.
    void dropFiles(const QStringList &paths);
    // Opens each path by its ending (command line).
    void openPaths(const QStringList &paths);

private:
    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    FormImageCommands &form_;
    OverlayCommands &overlay_;
    TextEntryWindow &entry_;
};
