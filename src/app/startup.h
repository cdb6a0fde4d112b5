// Program start: one instance at a time, the start-up window, then Form1.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class MainWindow;
class Prompts;
class Settings;

// frmStart: shown while the main window is being built and the files named
// on the command line are opened. It stays above every window, so it steps
// aside for good as soon as a dialog shows (a question of the start-up, such
// as the recovery offer, must be seen whole).
class StartWindow : public QWidget {
public:
    StartWindow();
    ~StartWindow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Held for the life of the program; a second instance cannot take it.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    bool acquired() const { return acquired_; }
    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

struct StartResult {
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<MainWindow> window;  // null when the program must end
};

// Runs the start sequence; a refused second instance has been told so.
// onWindow learns of the main window as soon as it exists, before it opens
// anything (an ending signal may come meanwhile); a window that was ended
// while starting is returned unshown.
StartResult StartProgram(Settings &settings, Prompts &prompts, const QStringList &arguments,
                         const QString &lockPath = SingleInstance::defaultLockPath(),
                         const std::function<void(MainWindow *)> &onWindow = {});
