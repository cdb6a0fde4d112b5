/*
 * Works out, in twips, where the parts of the editing view go and how far it scrolls.
 * computeEditLayout places frame and scroll bars for a window size, wheelScroll and autoScrollStep
 * derive new scroll values, and the last functions turn those values into positions. Nothing is
 * stored: callers pass the scroll values in and apply the results.
 */
#include "view_layout.h"

#include <algorithm>

namespace view {
namespace {

// Limits scroll ranges to 16 bits: 40000 becomes 32767.
int toInt16Clamped(double v)
{
    return int(std::clamp<std::int64_t>(units::roundHalfEven(v), -32768, 32767));
}

// Reads bar.maximum, so that must be set first. A maximum of 9475 with divisor 50 gives steps of
// 474 and 190.
void setSteps(ScrollBarLayout &bar, int smallDivisor)
{
    bar.largeStep = int(units::roundHalfEven(bar.maximum / 20.0));
    bar.smallStep = int(units::roundHalfEven(double(bar.maximum) / smallDivisor));
}

}  // namespace

std::optional<EditLayout> computeEditLayout(double W, double H, bool landscape, const units::PixelScale &s)
{
    if (H < kMinLayoutHeightTw)
        return std::nullopt;
    // The frame is 12 px wider than the page, and wider again by the side ruler.
    const double px12X = (12.0 + kSideRulerPx) * s.tppX;
    const double px12Y = 12.0 * s.tppY;
    const double pageW = landscape ? units::kA4LongTw : units::kA4ShortTw;

    // The ruler widens the frame, so its left edge moves back by half of that to keep the frame
    // centred.
    const double rulerHalf = kSideRulerPx * s.tppX / 2;

    EditLayout l;
    // Wide means that page, frame border, ruler and vertical bar fit side by side; then no
    // horizontal bar is needed.
    l.wide = W >= pageW + kScrollTw + px12X;

    if (!landscape) {
        l.picture1 = {l.wide ? W / 2 - 5954 - rulerHalf : 0, kTopAreaTw, units::kA4ShortTw + px12X,
                      units::kA4LongTw + px12Y};
    } else {
        const double h = l.wide ? 12162 + px12Y : H - 1215 + px12Y;
        l.picture1 = {l.wide ? W / 2 - 8420 - rulerHalf : 0, kTopAreaTw, units::kA4LongTw + px12X, h};
    }

    l.vscroll.shown = true;
    l.vscroll.rect = {W - kScrollTw, kTopAreaTw, kScrollTw, l.wide ? H - 1215 : H - 1470};
    if (landscape && !l.wide)
        l.vscroll.maximum = toInt16Clamped(16840 - H + 675 + 375 + 800);
    else
        l.vscroll.maximum = toInt16Clamped(16840 - H + 1215 + px12Y + kPageTopGapTw);
    setSteps(l.vscroll, 50);

    if (!l.wide) {
        l.hscroll.shown = true;
        l.hscroll.rect = {0, H - 630, W - kScrollTw, kScrollTw};
        // The floor of 40 keeps the small step at 1 (40 / 40) when hardly anything is hidden.
        l.hscroll.maximum = std::max(40, toInt16Clamped(pageW - W + kScrollTw + px12X));
        setSteps(l.hscroll, 40);
        l.cornerShown = true;
        l.corner = {W - kScrollTw, H - 630, kScrollTw, kScrollTw};
    }

    l.grayBottom = {l.picture1.left, l.picture1.top, l.picture1.width + s.tppX, l.picture1.height + s.tppY};
    return l;
}

int wheelScroll(int value, int delta, int minimum, int maximum)
{
    // A delta of zero scrolls forward, like a negative one.
    const int next = delta <= 0 ? value + kWheelStep : value - kWheelStep;
    // std::clamp needs ordered bounds, and a tall window can make the vertical maximum negative.
    return std::clamp(next, minimum, std::max(minimum, maximum));
}

AutoScroll autoScrollStep(double xTw, double yTw, const ScrollState &sc, double innerWidthTw, double innerHeightTw,
                          double pageWidthTw, double pageHeightTw, const units::PixelScale &scale)
{
    AutoScroll r{sc.hValue, sc.vValue, xTw, yTw};
    // The point comes relative to the canvas; adding the canvas position makes it comparable with
    // the window's edges.
    const double inFrameX = canvasLeftTw(sc.hValue, scale) + xTw;
    const double inFrameY = canvasTopTw(sc.vValue, scale) + yTw;
    // The right margin leaves room for the vertical scroll bar; the bottom
    // one for the status bar, the horizontal scroll bar and the page gap.
    constexpr double kRightMarginTw = kScrollTw + 150;
    constexpr double kBottomMarginTw = 675 + kStatusTw + kPageTopGapTw;
    constexpr int kStepXTw = 21, kStepYTw = 30;
    if (inFrameX > innerWidthTw - kRightMarginTw) {
        if (sc.hValue >= sc.hMax) {
            // Pinning sideways ends the step, so the vertical value stays as it was in this call.
            r.xTw = pageWidthTw;
            return r;
        }
        // The last step is cut short: from 90 with a maximum of 100 it goes to 100, not 111.
        r.hValue = std::min(sc.hValue + kStepXTw, sc.hMax);
    }
    if (inFrameX < 150 + kSideRulerPx * scale.tppX) {
        if (sc.hValue <= 0) {
            r.xTw = 0;
            return r;
        }
        r.hValue = std::max(sc.hValue - kStepXTw, 0);
    }
    if (inFrameY > innerHeightTw - kBottomMarginTw) {
        if (sc.vValue >= sc.vMax) {
            r.yTw = pageHeightTw;
            return r;
        }
        r.vValue = std::min(sc.vValue + kStepYTw, sc.vMax);
    }
    if (inFrameY < kPageTopGapTw) {
        if (sc.vValue <= 0)
            r.yTw = 0;
        else
            r.vValue = std::max(sc.vValue - kStepYTw, 0);
    }
    return r;
}

// At 15 twips a pixel the canvas starts at 330 unscrolled and at 230 for a value of 100.
double canvasLeftTw(int hValue, const units::PixelScale &s) { return (6.0 + kSideRulerPx) * s.tppX - hValue; }
double canvasTopTw(int vValue, const units::PixelScale &s) { return 6.0 * s.tppY - vValue + kPageTopGapTw; }

// Unscrolled, the frame starts 3 pixels outside the canvas on the left: 285 against 330 at 15
// twips a pixel.
TwRect frameRect(int vValue, bool landscape, const units::PixelScale &s)
{
    // The frame's offsets are taken with the horizontal factor, as everywhere in this view.
    const double pageW = landscape ? units::kA4LongTw : units::kA4ShortTw;
    const double pageH = landscape ? units::kA4ShortTw : units::kA4LongTw;
    return {(3.0 + kSideRulerPx) * s.tppX, 3.0 * s.tppX - vValue + kPageTopGapTw, pageW + 7.0 * s.tppX,
            pageH + 7.0 * s.tppY};
}

}  // namespace view
