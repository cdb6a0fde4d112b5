/*
 * Runs the freehand window modally, wiring its cursor and help hooks first, and returns the kept
 * picture or nothing.
 */
#include "freehand_command.h"

#include "freehand_window.h"

#include <QGuiApplication>
#include <QScreen>

std::optional<QImage> FreehandCommand::run(QWidget *parent)
{
    FreehandWindow window(prompts_, twipsPerPixel_, parent);
    window.cursorFor = cursorFor;
    bool helpUsed = false;
    window.onHelp = [this, &window, &helpUsed] {
        helpUsed = true;
        if (openHelp)
            openHelp(&window);
    };
    // The window needs its final size before it can be centred.
    window.adjustSize();
    if (lastPosition_) {
        window.move(*lastPosition_);
    } else if (QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    if (onShown)
        onShown(window);
    const bool kept = window.exec() == QDialog::Accepted;
    // Remembered after a cancel too. pos() and move() both count the window frame, so the pad does
    // not creep between openings.
    lastPosition_ = window.pos();
    if (helpUsed && closeHelp)
        closeHelp();
    if (!kept)
        return std::nullopt;
    return window.keptPicture();
}
