// frmShape: the shape palette. Its buttons choose the drawing tool (a shape,
// the check mark) or the correction pen and show the style palette; the
// seal button opens the seal manager.
#pragma once

#include "tool_state.h"
#include "tool_window.h"

#include <array>
#include <functional>

class QPushButton;
class QToolButton;
class StylePalette;
class ToolSwitch;

class ShapePalette : public ToolWindow {
    Q_OBJECT
public:
    static constexpr int kButtons = 14;
    // The names of the shape buttons, in button order; also their tooltips.
    static const std::array<const char *, kButtons> kButtonNames;

    ShapePalette(ToolSwitch &tools, StylePalette &style, QWidget *owner);

    // The seal manager, opened by the seal button.
    void setSealManager(std::function<void()> open) { openSeals_ = std::move(open); }

    QToolButton *button(int index) const { return cmdShape_.at(std::size_t(index)); }
    QToolButton *correctionPen() const { return allDell_; }

    // The tool a button stands for (the Kind its items get); Text for none.
    static ToolState toolOfButton(int index);
    // A shape button pressed (either mouse button).
    void press(int index);
    // The correction pen (allDell).
    void pressCorrectionPen();
    // Shown at three quarters of the screen's width and a third of its
    // height the first time, at its last place after that.
    void showPalette();

private:
    ToolSwitch &tools_;
    StylePalette &style_;
    std::array<QToolButton *, kButtons> cmdShape_{};
    QToolButton *allDell_ = nullptr;
    QPushButton *command1_ = nullptr;
    std::function<void()> openSeals_;
    bool placed_ = false;
};
