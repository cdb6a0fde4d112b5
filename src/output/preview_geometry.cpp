/*
 * Works out the preview's layout as plain arithmetic on one PreviewLayout, which callers read back
 * after each step. Level 1 fits the page into the window; levels 2 to 4 take their size from
 * zoomedSize() and their place and bars from placeLevels2to4(). Going up stores each size in
 * levelSizes_, and zoomOut() returns to the stored ones. fitWindow() must run before the first
 * zoom or click, since the next size is derived from the current picture.
 */
#include "preview_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The picture's proportions made the page's: a landscape page keeps the
// width, a portrait page the height.
QSize pageProportions(QSize pictureTw, QSize pageTw)
{
    // Without this a page with an empty side would lead to a division by zero below.
    if (pageTw.width() <= 0 || pageTw.height() <= 0)
        return pictureTw;
    if (pageTw.height() < pageTw.width())
        return {pictureTw.width(),
                int(std::lround(double(pictureTw.width()) * pageTw.height() / pageTw.width()))};
    return {int(std::lround(double(pictureTw.height()) * pageTw.width() / pageTw.height())), pictureTw.height()};
}

// The picture size at `level` (after raising it by one) for the current
// picture height: the smallest quarter of the page taller than the picture,
// or, past 7/4 of the page, the picture's own size with its proportions
// made the page's.
QSize zoomedSize(int level, QSize pictureTw, QSize pageTw)
{
    // Tries `level` quarters first, then up to five more, and takes the first that is strictly
    // taller, so that a zoom step enlarges the picture. A 11906 x 16838 page shown 9500 high and
    // raised to level 2: 2/4 gives 8419, too small; 3/4 gives 12628, so the size is 8929 x 12628.
    // Level 3 then finds 3/4 no taller and takes 4/4.
    for (int k = 0; k <= 5; ++k) {
        const qint64 quarters = level + k;
        const int height = int(quarters * pageTw.height() / 4);
        if (height > pictureTw.height())
            return {int(quarters * pageTw.width() / 4), height};
    }
    return pageProportions(pictureTw, pageTw);
}

int half(int v) { return int(std::lround(v / 2.0)); }

// The preview bars step by the edit view's maxima, never by less than one.
int step(int maximum, int parts) { return std::max(1, int(std::lround(double(maximum) / parts))); }

}  // namespace

using preview::kBarTw;
using preview::kMarginTw;

PreviewGeometry::PreviewGeometry(QSize pageTw, QSize editScrollMaxima)
    : pageTw_(pageTw), editScrollMaxima_(editScrollMaxima)
{
}

void PreviewGeometry::fitWindow(QSize windowTw)
{
    const int w = windowTw.width();
    const int h = windowTw.height();
    // Both helpers divide by a side of the page, so neither side may be zero.
    const auto byHeight = [this](int height) {
        return QSize(int(std::lround(double(height) * pageTw_.width() / pageTw_.height())), height);
    };
    const auto byWidth = [this](int width) {
        return QSize(width, int(std::lround(double(width) * pageTw_.height() / pageTw_.width())));
    };
    const int height = int(std::lround(h * 19.0 / 20.0));
    const int width = int(std::lround(w * 19.0 / 20.0));
    // The page fits by the window's shorter side, unless it would then
    // overflow the longer one (landscape paper in a squarish window).
    QSize size = w >= h ? byHeight(height) : byWidth(width);
    // A 16838 x 11906 page in a 12000 x 11000 window: the limits are 11400 x 10450. Fitted by
    // height it would be 14779 wide, so it is fitted by width instead, as 11400 x 8061.
    if (size.width() > width || size.height() > height)
        size = w >= h ? byWidth(width) : byHeight(height);
    layout_.level = 1;
    layout_.hbar.shown = false;
    layout_.vbar.shown = false;
    layout_.cornerShown = false;
    layout_.pictureTw = QRect(QPoint(half(w - size.width()), half(h - size.height())), size);
    layout_.zoomInEnabled = true;
    layout_.zoomOutEnabled = false;
}

// Sets up the bars for the picture's present size and, with positionPicture, moves the picture
// too; click() passes false because it works out the position itself. Bars are only switched on
// here, never off, so zoomOut() and click() hide both before calling.
void PreviewGeometry::placeLevels2to4(QSize windowTw, bool positionPicture)
{
    const int w = windowTw.width();
    const int h = windowTw.height();
    QRect &pic = layout_.pictureTw;
    const int pw = pic.width();
    const int ph = pic.height();
    PreviewBar &hb = layout_.hbar;
    PreviewBar &vb = layout_.vbar;
    int left = pic.left();
    int top = pic.top();

    layout_.cornerShown = false;
    // The height is tested first, because a vertical bar takes kBarTw from the width left for the
    // picture. An 8929 x 12628 picture in a 12000 x 9000 window gets the vertical bar, but 8929 is
    // below 12000 - 330 - 255, so there is no horizontal one.
    if (ph > h - 248) {
        vb.shown = true;
        vb.rectTw = QRect(w - kBarTw, 0, kBarTw, h - kBarTw);
        if (pw > w - 2 * kMarginTw - kBarTw) {
            hb.shown = true;
            hb.rectTw = QRect(0, h - kBarTw, w - kBarTw, kBarTw);
            // The other bar's thickness is added, so that the picture's far edge can be scrolled
            // clear of it with a margin to spare.
            hb.maximum = pw - w + kBarTw + kMarginTw;
            vb.maximum = ph - h + kBarTw + kMarginTw;
            layout_.cornerShown = true;
            layout_.cornerTw = QPoint(w - kBarTw, h - kBarTw);
            if (positionPicture) {
                left = std::min(left, kMarginTw);
                top = std::min(top, kMarginTw);
            }
        } else {
            vb.rectTw.setHeight(h);
            // With 12628 in a 9000 window the maximum is 3793; scrolled that far, the picture ends
            // at 8835, one margin above the window's edge.
            vb.maximum = ph - h + kMarginTw;
            if (positionPicture) {
                left = (w - kBarTw - pw) / 2;
                top = std::min(top, kMarginTw);
            }
        }
    } else if (pw > w - 2 * kMarginTw) {
        hb.shown = true;
        hb.rectTw = QRect(0, h - kBarTw, w, kBarTw);
        hb.maximum = pw - w + kMarginTw;
        if (positionPicture) {
            left = std::min(left, kMarginTw);
            top = (h - kBarTw - ph) / 2;
        }
    } else if (positionPicture) {
        left = (w - pw) / 2;
        top = (h - ph) / 2;
    }

    if (hb.shown) {
        // A bar's value is the picture's position negated, so -165 stands for the picture lying
        // one margin inside the window.
        hb.minimum = -kMarginTw;
        hb.largeStep = step(editScrollMaxima_.width(), 20);
        hb.smallStep = step(editScrollMaxima_.width(), 40);
    }
    if (vb.shown) {
        vb.minimum = -kMarginTw;
        vb.largeStep = step(editScrollMaxima_.height(), 20);
        vb.smallStep = step(editScrollMaxima_.height(), 50);
    }
    if (!positionPicture)
        return;
    // A picture left further up or left than its bar reaches (zooming out
    // from a scrolled level) is brought back within the bar's range.
    if (hb.shown) {
        left = std::max(left, -hb.maximum);
        hb.value = -left;
    }
    if (vb.shown) {
        top = std::max(top, -vb.maximum);
        vb.value = -top;
    }
    pic.moveTo(left, top);
}

// `level` must be 2 to 4, as it indexes levelSizes_ from 2. The new size depends on the present
// one, so layout_.pictureTw must still hold the size of the level below.
void PreviewGeometry::setSizeForLevel(int level)
{
    layout_.pictureTw.setSize(zoomedSize(level, layout_.pictureTw.size(), pageTw_));
    levelSizes_[std::size_t(level - 2)] = layout_.pictureTw.size();
}

void PreviewGeometry::zoomIn(QSize windowTw)
{
    if (layout_.level >= 4)
        return;
    layout_.zoomOutEnabled = true;
    layout_.level += 1;
    setSizeForLevel(layout_.level);
    placeLevels2to4(windowTw, true);
    if (layout_.level == 4)
        layout_.zoomInEnabled = false;
}

void PreviewGeometry::zoomOut(QSize windowTw)
{
    if (layout_.level <= 1)
        return;
    layout_.zoomInEnabled = true;
    layout_.hbar.shown = false;
    layout_.vbar.shown = false;
    layout_.level -= 1;
    if (layout_.level == 1) {
        fitWindow(windowTw);
        return;
    }
    // The size stored on the way up is used, since zoomedSize() only looks for taller ones.
    layout_.pictureTw.setSize(levelSize(layout_.level));
    placeLevels2to4(windowTw, true);
}

bool PreviewGeometry::zoomCursorAt(QPoint atTw) const
{
    if (layout_.level >= 4)
        return false;
    const QRect &pic = layout_.pictureTw;
    if (atTw.x() < 0 || atTw.y() < 0 || atTw.x() >= pic.width() || atTw.y() >= pic.height())
        return false;
    // The page fills the picture along its long side; the rest is beyond it.
    if (pageTw_.height() < pageTw_.width())
        return atTw.y() < double(pic.width()) * pageTw_.height() / pageTw_.width();
    // A portrait page takes the picture's full height, which gives the page's width; points right
    // of it are not over the page.
    return atTw.x() < double(pic.height()) * pageTw_.width() / pageTw_.height();
}

bool PreviewGeometry::click(QPoint atTw, QSize windowTw)
{
    // At level 4 zoomCursorAt() is false everywhere, yet a click must still lead back to level 1.
    if (!zoomCursorAt(atTw) && layout_.level != 4)
        return false;
    layout_.hbar.shown = false;
    layout_.vbar.shown = false;
    layout_.zoomOutEnabled = true;
    if (layout_.level == 4) {
        fitWindow(windowTw);
        return true;
    }

    QRect &pic = layout_.pictureTw;
    if (layout_.level == 1)
        pic.setSize(pageProportions(pic.size(), pageTw_));
    layout_.level += 1;
    // Anchor and fractions must be taken before setSizeForLevel(), because `pic` refers to the
    // rectangle it changes. With the picture at 1000, 4000 wide and clicked at 2000, the anchor is
    // 3000 and fx 0.5; at a new width of 8000 the left edge goes to 3000 - 4000 = -1000, and the
    // same point stays under the pointer.
    const double anchorX = pic.left() + atTw.x();
    const double anchorY = pic.top() + atTw.y();
    const double fx = double(atTw.x()) / pic.width();
    const double fy = double(atTw.y()) / pic.height();
    setSizeForLevel(layout_.level);
    placeLevels2to4(windowTw, false);

    int left = int(std::floor(anchorX - pic.width() * fx));
    int top = int(std::floor(anchorY - pic.height() * fy));
    // With a bar, the position stays within what the bar can show. A bar appears only when its
    // maximum is above -kMarginTw, so the lower bound of the clamp stays below the upper one.
    // Without a bar the picture is pushed back inside the window.
    const auto keep = [](int pos, int length, int window, PreviewBar &bar) {
        if (bar.shown) {
            pos = std::clamp(pos, -bar.maximum, kMarginTw);
            bar.value = -pos;
        } else {
            pos = std::max(pos, 0);
            if (pos + length > window)
                pos = window - length;
        }
        return pos;
    };
    left = keep(left, pic.width(), windowTw.width(), layout_.hbar);
    top = keep(top, pic.height(), windowTw.height(), layout_.vbar);
    pic.moveTo(left, top);
    if (layout_.level == 4)
        layout_.zoomInEnabled = false;
    return true;
}

void PreviewGeometry::resize(QSize windowTw, int orientation)
{
    if (orientation != 1 && orientation != 2)
        return;
    if (layout_.level == 1) {
        fitWindow(windowTw);
    } else {
        // Above level 1 the picture keeps its size; only its place and the bars follow the window.
        layout_.hbar.shown = false;
        placeLevels2to4(windowTw, true);
    }
    if (orientation == 2)
        layout_.cornerTw = QPoint(windowTw.width() - kBarTw, windowTw.height() - kBarTw);
}

void PreviewGeometry::scrolled(Qt::Orientation bar, int value)
{
    // The value is the position negated: 3793 puts the edge at -3793.
    if (bar == Qt::Horizontal)
        layout_.pictureTw.moveLeft(-value);
    else
        layout_.pictureTw.moveTop(-value);
}
