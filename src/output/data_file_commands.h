// The commands of the data file whose records fill in the text boxes'
// fields: choosing it, detaching it, showing one of its records, and
// attaching again the one last used with a layout when that layout is read.
// Counting a file runs on a worker with a progress window that can cancel
// it; the window keeps repainting meanwhile.
#pragma once

#include "data_index.h"

#include <QObject>
#include <QString>

class CommandHost;
class Prompts;
class Settings;
class QWidget;
struct Workspace;

inline const QString kTitleDataFile = QStringLiteral("データファイル");

class DataFileCommands : public QObject {
    Q_OBJECT
public:
    DataFileCommands(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings, QWidget *window);

    // Asks for a CSV or TSV file and attaches it.
    void choose();
    // Back to the layout's own text: no data file.
    void detach();
    // Counts path and attaches it in place of the attached one. A file that
    // cannot be used is said with its line and the old attachment stays.
    bool attachFile(const QString &path);
    // Shows record n (held to 1 … count) on the canvas and in the preview.
    void showRecord(qint64 n);

    // The layout's file changed (OverlayCommands::setOnLayoutFile): a layout
    // read takes the data file last used with it, a saved one remembers the
    // attached file under its new name, an emptied one has none.
    void layoutFileChanged(const QString &layoutPath, bool saved);

    // Counts a file, with the progress window once it takes longer than
    // quietCountMs (the window frmDataCount, whose Cancel stops the count).
    merge::DataIndex count(const QString &path);
    void setQuietCountMs(int ms) { quietCountMs_ = ms; }

signals:
    // Attached, detached or another record shown: the navigator and the
    // pictures follow.
    void recordShown();

private:
    enum class Attach { Attached, Cancelled, Refused };
    // quiet: said in the status bar (a layout being read), not in a message.
    Attach attach(const QString &path, bool quiet);
    void attached();

    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    Settings &settings_;
    QWidget *window_;
    // A count this quick shows no progress window, only the wait pointer.
    int quietCountMs_ = 300;
};
