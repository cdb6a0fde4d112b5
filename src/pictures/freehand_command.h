// The toolbar's "Manual": the freehand pad shown modally where it was last
// closed (centred the first time; kept while the program runs), and the
// part the user kept handed back for placing.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>

#include <functional>
#include <optional>

class FreehandWindow;
class Prompts;
class QWidget;

class FreehandCommand {
public:
    FreehandCommand(Prompts &prompts, int twipsPerPixel) : prompts_(prompts), twipsPerPixel_(twipsPerPixel) {}

    std::function<QCursor(int)> cursorFor;
    // ヘルプ in the pad: the help opened beside it. closeHelp is called as
    // the pad closes when its ヘルプ was used.
    std::function<void(QWidget *pad)> openHelp;
    std::function<void()> closeHelp;
    // Called with the window before it is shown (tests drive it from here).
    std::function<void(FreehandWindow &)> onShown;

    // The kept pixels at pad size, or nothing when the pad was cancelled.
    std::optional<QImage> run(QWidget *parent);

    std::optional<QPoint> lastPosition() const { return lastPosition_; }

private:
    Prompts &prompts_;
    int twipsPerPixel_;
    std::optional<QPoint> lastPosition_;
};
