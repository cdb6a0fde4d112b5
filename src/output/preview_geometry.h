// Where the print preview's page picture goes: its size at the four zoom
// levels, its place in the window, its scroll bars and the click zoom. All
// lengths are whole twips of the window's client area; no widgets here, so
// every rule is checked with plain numbers.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

struct PreviewBar {
    bool shown = false;
    QRect rectTw;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int largeStep = 1;
    int smallStep = 1;
};

struct PreviewLayout {
    int level = 1;         // 1 fits the page into the window, 4 is its true size
    QRect pictureTw;       // picLayout
    PreviewBar hbar;       // HScroll2
    PreviewBar vbar;       // VScroll2
    bool cornerShown = false;
    QPoint cornerTw;       // picSumi, the square between the two bars
    bool zoomInEnabled = true;
    bool zoomOutEnabled = false;
};

namespace preview {

inline constexpr int kMarginTw = 165;   // around a picture larger than the window
inline constexpr int kBarTw = 255;      // scroll bar thickness

}  // namespace preview

// The preview's geometry as the user zooms, clicks and resizes. The edit
// view's scroll maxima give the preview bars their steps.
class PreviewGeometry {
public:
    PreviewGeometry(QSize pageTw, QSize editScrollMaxima);

    const PreviewLayout &layout() const { return layout_; }
    QSize pageTw() const { return pageTw_; }

    // Level 1: the whole page, 19/20 of the window's shorter side, centred.
    void fitWindow(QSize windowTw);
    void zoomIn(QSize windowTw);
    void zoomOut(QSize windowTw);
    // A click at a point of the picture (its own twips): one level up with
    // the point kept under the pointer, or back to level 1 from level 4.
    // False when the click does nothing (not over the page below level 4).
    bool click(QPoint atTw, QSize windowTw);
    // The window took a new size.
    void resize(QSize windowTw, int orientation);
    // A scroll bar moved: the picture follows.
    void scrolled(Qt::Orientation bar, int value);

    // Whether the zoom pointer shows at a point of the picture.
    bool zoomCursorAt(QPoint atTw) const;
    // The size last reached at a level (2 .. 4); empty before.
    QSize levelSize(int level) const { return levelSizes_[std::size_t(level - 2)]; }

private:
    void placeLevels2to4(QSize windowTw, bool positionPicture);
    void setSizeForLevel(int level);

    QSize pageTw_;
    QSize editScrollMaxima_;
    PreviewLayout layout_;
    std::array<QSize, 3> levelSizes_{};
};
