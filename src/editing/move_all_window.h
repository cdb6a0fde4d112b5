// frmIdou: the small window of four arrows that shifts the whole overlay half
// a millimetre a click. Frameless, kept above every window, moved by
// dragging its body; it stays alive hidden between uses, so it reopens
// where it was last closed until the program ends.
#pragma once

#include "tool_window.h"

#include <array>

class PictureButton;
class QLabel;
class QPushButton;
struct Workspace;
class ToolHost;

class MoveAllWindow : public ToolWindow {
public:
    // The client area, in pixels.
    static constexpr int kSizePx = 191;

    MoveAllWindow(Workspace &ws, ToolHost &host, QWidget *owner);

    // picMig(direction): 0 up, 1 left, 2 down, 3 right.
    PictureButton *arrow(int direction) const { return picMig_.at(std::size_t(direction)); }
    QLabel *caption() const { return label5_; }
    QPushButton *closeButton() const { return command7_; }

    // Shown modeless at three quarters of the screen's width and a third of
    // its height the first time, where it was closed after that.
    void showWindow();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void click(int direction);

    Workspace &ws_;
    ToolHost &host_;
    std::array<PictureButton *, 4> picMig_{};
    QLabel *label5_ = nullptr;
    QPushButton *command7_ = nullptr;
    bool placed_ = false;
    QPoint closedAt_;
};
