// Geometry of the editing view in twips: where the page frame, the scroll
// bars and the corner square go for a given window size and page orientation.
#pragma once

#include "units.h"

#include <optional>

struct TwRect {
    double left = 0, top = 0, width = 0, height = 0;
};

struct ScrollBarLayout {
    bool shown = false;
    TwRect rect;
    int maximum = 0;
    int largeStep = 0;
    int smallStep = 0;
};

struct EditLayout {
    bool wide = false;
    TwRect picture1;       // frame that holds the canvas
    TwRect grayBottom;     // grey shape behind the frame
    ScrollBarLayout hscroll;
    ScrollBarLayout vscroll;
    bool cornerShown = false;
    TwRect corner;         // picSumi
};

namespace view {

inline constexpr int kTopAreaTw = 840;
inline constexpr int kStatusTw = 375;
inline constexpr int kScrollTw = 255;
inline constexpr int kPageTopGapTw = 240;
// The millimetre ruler along the frame's left edge: the page starts beside
// it, not under it. (The top ruler lies in the gap above the page.)
inline constexpr int kSideRulerPx = 16;
inline constexpr int kMinLayoutHeightTw = 2000;
inline constexpr int kWheelStep = 150;

// Nothing is laid out for windows lower than 2000 twips.
std::optional<EditLayout> computeEditLayout(double innerWidthTw, double innerHeightTw, bool landscape,
                                            const units::PixelScale &scale);

// New scroll value after one wheel notch; the sign of the delta is all that counts.
int wheelScroll(int value, int delta, int minimum, int maximum);

// One step of auto-scroll while a drag nears the edge of the view: the new
// scroll values, and the point pinned to the page's edge on a side where
// the view cannot scroll further.
struct AutoScroll {
    int hValue = 0;
    int vValue = 0;
    double xTw = 0;
    double yTw = 0;
};
struct ScrollState {
    int hValue = 0, hMax = 0, vValue = 0, vMax = 0;
};
AutoScroll autoScrollStep(double xTw, double yTw, const ScrollState &scroll, double innerWidthTw,
                          double innerHeightTw, double pageWidthTw, double pageHeightTw,
                          const units::PixelScale &scale);

// Positions, in twips inside the frame, that follow the scroll bars.
double canvasLeftTw(int hValue, const units::PixelScale &scale);
double canvasTopTw(int vValue, const units::PixelScale &scale);
TwRect frameRect(int vValue, bool landscape, const units::PixelScale &scale);

}  // namespace view
