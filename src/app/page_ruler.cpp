#include "page_ruler.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QVector>

PageRuler::PageRuler(Qt::Orientation orientation, const units::PixelScale &scale, QWidget *parent)
    : QWidget(parent), orientation_(orientation), scale_(scale)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerTop") : QStringLiteral("rulerLeft"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void PageRuler::setPageOriginPx(int px)
{
    if (px == originPx_)
        return;
    originPx_ = px;
    update();
}

void PageRuler::setPageLengthTw(int lengthTw)
{
    lengthTw_ = lengthTw;
    update();
}

void PageRuler::setPointerTw(std::optional<double> tw)
{
    if (tw == pointerTw_)
        return;
    pointerTw_ = tw;
    update();
}

int PageRuler::pixelOfTw(double tw) const
{
    // The canvas puts page twips on whole pixels the same way.
    return originPx_ + (orientation_ == Qt::Horizontal ? scale_.pxFromTwX(tw) : scale_.pxFromTwY(tw));
}

int PageRuler::pixelOfMm(double mm) const { return pixelOfTw(units::mmToTwips(mm)); }

void PageRuler::paintEvent(QPaintEvent *)
{
    // The scale is drawn once per size and scroll position; a pointer move
    // only draws its mark over it.
    const qreal dpr = devicePixelRatioF();
    if (marks_.isNull() || marks_.deviceIndependentSize() != QSizeF(size()) || marks_.devicePixelRatio() != dpr
        || marksOriginPx_ != originPx_ || marksLengthTw_ != lengthTw_)
        drawMarks(dpr);
    QPainter p(this);
    p.drawPixmap(0, 0, marks_);
    if (pointerTw_) {
        const bool across = orientation_ == Qt::Horizontal;
        const int thickness = across ? height() : width();
        const int at = pixelOfTw(*pointerTw_);
        p.setPen(QColor(220, 0, 0));
        if (across)
            p.drawLine(at, 0, at, thickness - 1);
        else
            p.drawLine(0, at, thickness - 1, at);
    }
}

namespace {

// The ruler's numbers are made of ten pictures of the digits, drawn once:
// laying out and drawing each number as text costs more than all the rest
// of the ruler.
struct Digits {
    QImage picture[10];
    int advance[10] = {};
    int ascent = 0;
    int height = 0;

    Digits(const QFont &font, qreal dpr)
    {
        const QFontMetrics metrics(font);
        ascent = metrics.ascent();
        height = metrics.height();
        for (int d = 0; d < 10; ++d) {
            const QString digit(QChar(u'0' + d));
            advance[d] = metrics.horizontalAdvance(digit);
            picture[d] = QImage(QSize(std::max(1, advance[d]), height) * dpr, QImage::Format_ARGB32_Premultiplied);
            picture[d].setDevicePixelRatio(dpr);
            picture[d].fill(Qt::transparent);
            QPainter p(&picture[d]);
            p.setFont(font);
            p.setPen(QColor(0, 0, 0));
            p.drawText(QPoint(0, ascent), digit);
        }
    }
    int width(const QString &number) const
    {
        int w = 0;
        for (QChar c : number)
            w += advance[c.unicode() - u'0'];
        return w;
    }
    // The number upright with its top left at `at`.
    void draw(QPainter &p, QPoint at, const QString &number) const
    {
        for (QChar c : number) {
            const int d = c.unicode() - u'0';
            p.drawImage(at, picture[d]);
            at.rx() += advance[d];
        }
    }
};

}  // namespace

void PageRuler::drawMarks(qreal dpr)
{
    marks_ = QPixmap(size() * dpr);
    marks_.setDevicePixelRatio(dpr);
    marksOriginPx_ = originPx_;
    marksLengthTw_ = lengthTw_;
    QPainter p(&marks_);
    const bool across = orientation_ == Qt::Horizontal;
    const int thickness = across ? height() : width();
    const int length = across ? width() : height();
    p.fillRect(rect(), QColor(240, 240, 232));
    p.setPen(QColor(96, 96, 96));
    // Along the inner edge, next to the page.
    if (across)
        p.drawLine(0, thickness - 1, length, thickness - 1);
    else
        p.drawLine(thickness - 1, 0, thickness - 1, length);

    QFont small = font();
    small.setPixelSize(std::max(7, thickness / 2 - 1));
    const Digits digits(small, dpr);
    p.setPen(QColor(0, 0, 0));
    const int lastMm = int(lengthTw_ / units::kTwipsPerMm);
    // The ticks go in one call: a call a line costs more than the drawing.
    QVector<QLine> ticks;
    ticks.reserve(lastMm + 1);
    for (int mm = 0; mm <= lastMm; ++mm) {
        const int at = pixelOfMm(mm);
        if (at < -40 || at > length + 40)
            continue;
        const int tick = mm % 10 == 0 ? thickness - 2 : mm % 5 == 0 ? thickness / 2 : thickness / 4;
        if (across)
            ticks.append(QLine(at, thickness - 1 - tick, at, thickness - 1));
        else
            ticks.append(QLine(thickness - 1 - tick, at, thickness - 1, at));
        if (mm % 10 == 0 && mm > 0) {
            const QString label = QString::number(mm);
            // The baseline a pixel below the font's size, from the outer edge.
            const int baseline = small.pixelSize() + 1;
            if (across) {
                digits.draw(p, QPoint(at + 2, baseline - digits.ascent), label);
            } else {
                // Read from below, its baseline beside the ruler's edge: the
                // upright number is turned as a picture (turned text would be
                // drawn as outlines).
                const int w = digits.width(label);
                QImage upright(QSize(std::max(1, w), digits.height) * dpr, QImage::Format_ARGB32_Premultiplied);
                upright.setDevicePixelRatio(dpr);
                upright.fill(Qt::transparent);
                QPainter number(&upright);
                digits.draw(number, QPoint(0, 0), label);
                number.end();
                QImage turned = upright.transformed(QTransform().rotate(-90));
                turned.setDevicePixelRatio(dpr);
                p.drawImage(QPoint(baseline - digits.ascent, at - 2 - w), turned);
            }
        }
    }
    p.drawLines(ticks);
}
