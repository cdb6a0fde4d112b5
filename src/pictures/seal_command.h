// The shape palette's seal button: the seal manager opened modally with
// the seal tool chosen, centred the first time and afterwards where it was
// last closed (while the program runs), and the chosen seal handed over
// for placing (kind 101 at 100 %, white as its key).
#pragma once

#include "seal_manager.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class Prompts;
class Settings;
class ToolHost;
class ToolSwitch;
struct Workspace;

class SealCommand {
public:
    SealCommand(Workspace &ws, ToolSwitch &tools, ToolHost &host, Prompts &prompts, Settings &settings);
    ~SealCommand();

    std::function<std::optional<ScannedSeal>()> scan;
    std::function<QCursor(int)> cursorFor;
    // ヘルプ: topic 40 beside the manager; closeHelp as the manager closes
    // when its ヘルプ was used.
    std::function<void(QWidget *manager)> openHelp;
    std::function<void()> closeHelp;
    // Called with the window before it is shown (tests drive it from here).
    std::function<void(SealManager &)> onShown;

    void run(QWidget *parent);

    // The window, made at the first run.
    SealManager *manager() const { return manager_.get(); }
    std::optional<QPoint> lastPosition() const { return lastPosition_; }

private:
    void build(QWidget *parent);

    Workspace &ws_;
    ToolSwitch &tools_;
    ToolHost &host_;
    Prompts &prompts_;
    Settings &settings_;
    std::unique_ptr<SealManager> manager_;
    std::optional<QPoint> lastPosition_;
    bool helpUsed_ = false;
};
