/*
 * Turns a scanned page into a seal file in two stages. BoostedInk raises the contrast and cuts the
 * page to its ink; SaveSeal later turns that cut by the tilt and writes it as PNG. Between them
 * the angle functions turn pointer positions into a tilt in whole degrees. Nothing is kept between
 * calls, so the caller holds the cut, the tilt and the resolution.
 */
#include "seal_scan.h"

#include "image_file.h"
#include "pixel_levels.h"
#include "seal_loader.h"
#include "units.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace seal_scan {
namespace {

// A pixel is ink when its darkest channel is below this level after the boost.
constexpr int kInkLevel = 160;
constexpr double kMarginMm = 2.0;

bool isInk(QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) < kInkLevel; }

}  // namespace

QImage BoostedInk(const QImage &page, double dpi)
{
    // Written as a negation so that a NaN resolution is refused along with zero and negative ones.
    if (page.isNull() || !(dpi > 0))
        return {};
    QImage boosted = imaging::FlattenToRgb(page);
    imaging::AdjustPicture(boosted, seal_loader::kSealContrast, 0);
    // The bounds start inside out, so the first ink found sets all four; right still at -1
    // afterwards means no ink.
    int left = boosted.width(), right = -1, top = boosted.height(), bottom = -1;
    for (int y = 0; y < boosted.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(boosted.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < boosted.width(); ++x) {
            if (isInk(row[x])) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return {};
    // At 300 dpi, 2 / 25.4 * 300 = 23.6 gives 24 pixels.
    const int margin = int(std::lround(kMarginMm / 25.4 * dpi));
    const QRect ink = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-margin, -margin, margin, margin);
    // Ink near the page's edge would push the margin outside; the intersection keeps the cut
    // within the page.
    QImage cut = boosted.copy(ink.intersected(boosted.rect()));
    imaging::SetDpi(cut, dpi, dpi);
    return cut;
}

double Degrees(double radians) { return radians * 180.0 / 3.14; }

namespace {

struct Quarter {
    bool right;  // x >= cx
    bool upper;  // y <= cy
    int theta;
};

Quarter angleOf(double xTw, double yTw)
{
    const double cy = kCentreTw;
    // Straight above or below the centre the divisor would be 0; moving cx by one twip makes it 1
    // and counts the pointer as right.
    const double cx = xTw == kCentreTw ? kCentreTw - 1 : kCentreTw;
    // 500 twips left of and above the centre, atan(1) gives 45 and the angle is 135; 500 below
    // instead gives -45 and 225.
    if (xTw < cx)
        return {false, yTw <= cy, 180 - int(std::floor(Degrees(std::atan((cy - yTw) / (cx - xTw))) + 0.5))};
    const int t = int(std::floor(Degrees(std::atan((cy - yTw) / (xTw - cx))) + 0.5));
    if (yTw <= cy)
        return {true, true, t};
    return {true, false, t + 360};
}

}  // namespace

int PointerAngle(double xTw, double yTw) { return angleOf(xTw, yTw).theta; }

int PointerAngleFrom(double xTw, double yTw, double startDeg)
{
    const Quarter q = angleOf(xTw, yTw);
    if (!q.right)
        return q.theta;
    // A drag begun at 350 that reaches 10 gives 370, a step of 20 and not of -340.
    if (q.upper)
        return startDeg > 270 && startDeg < 360 ? q.theta + 360 : q.theta;
    // The other way round, a drag begun at 10 that reaches 350 gives -10.
    return startDeg >= 0 && startDeg < 90 ? q.theta - 360 : q.theta;
}

int AddToTilt(int tiltDeg, double dragDeg)
{
    int total = int(units::roundHalfEven(tiltDeg + dragDeg));
    // One turn is taken off at most: 350 + 20 = 370 becomes 10, while 360 itself stays.
    if (total > 360)
        total -= 360;
    else if (total < -360)
        total += 360;
    return total;
}

int TurnAngle(int deg)
{
    // The shorter way round is taken: 270 becomes -90, and a full 360 becomes 0, which TurnSeal
    // returns without resampling.
    if (deg > 179)
        deg -= 360;
    else if (deg < -179)
        deg += 360;
    return deg;
}

QImage TurnSeal(const QImage &seal, int deg)
{
    const int angle = TurnAngle(deg);
    QImage rgb = imaging::FlattenToRgb(seal);
    if (angle == 0 || rgb.isNull())
        return rgb;
    // Counter-clockwise as seen is a negative turn with y pointing down.
    const QImage turned = rgb.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .transformed(QTransform().rotate(-angle), Qt::SmoothTransformation);
    // The corners uncovered by the turn are transparent until this flattening fills them.
    QImage out = imaging::FlattenToRgb(turned);
    out.setDotsPerMeterX(seal.dotsPerMeterX());
    out.setDotsPerMeterY(seal.dotsPerMeterY());
    return out;
}

QString StampText(double dpi)
{
    return QStringLiteral("PelorinStamp") + QString::number(qint64(std::lround(dpi))) + QStringLiteral("\r\n");
}

bool SaveSeal(const QString &path, const QImage &boostedInk, int tiltDeg, double dpi)
{
    // The whole tilt is applied to the untilted ink in one turn, so the picture is resampled only
    // once.
    QImage turned = TurnSeal(boostedInk, tiltDeg);
    if (turned.isNull())
        return false;
    imaging::SetDpi(turned, dpi, dpi);
    return imaging::SavePng(path, turned, Qt::white, StampText(dpi));
}

}  // namespace seal_scan
