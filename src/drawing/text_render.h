// How a text box's lines are laid out and drawn, in one place, for every
// surface: the live label, the turned picture, the canvas raster, a page
// bitmap and the printer. The layout is the screen's: line pitch and font
// size come from the screen's twips per pixel, so printed text has the size
// and pitch the user saw; a surface only scales it.
#pragma once

#include "document.h"
#include "units.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <cstdint>

class QPainter;

// A drawing surface in page terms: how many twips one device unit covers
// (15 on a 96-dpi screen, 1 on a 1440-dpi printer, any factor for a page
// bitmap), and the screen scale the text layout is made at.
struct SurfaceScale {
    units::PixelScale screen;
    double twipsPerUnitX = 15;
    double twipsPerUnitY = 15;

    // The screen itself: one unit is one screen pixel.
    static SurfaceScale screenOf(const units::PixelScale &scale)
    {
        return {scale, double(scale.tppX), double(scale.tppY)};
    }
    // Device units from page twips, rounded to whole units (halves to even).
    double unitsX(double tw) const { return double(units::roundHalfEven(tw / twipsPerUnitX)); }
    double unitsY(double tw) const { return double(units::roundHalfEven(tw / twipsPerUnitY)); }
    // Device units of one screen pixel.
    QSizeF unitsPerScreenPx() const { return {screen.tppX / twipsPerUnitX, screen.tppY / twipsPerUnitY}; }
};

// Lines of a caption; only CR LF separates them.
QStringList SplitTextLines(const QString &caption);
QString JoinTextLines(const QStringList &lines);

QColor ColorFromRgbValue(std::uint32_t value);   // 0x00BBGGRR
std::uint32_t RgbValueFromColor(const QColor &color);

// Line pitch in screen pixels: points x 20 twips, then to pixels (halves to even).
int LineHeightPx(double fontSizePt, const units::PixelScale &scale);

// A font whose cell (ascent + descent) is cellHeightPx screen pixels tall,
// as text sizes are given here, rather than Qt's em height. Outlines are
// not hinted, so the screen shows the glyphs where the printer puts them.
QFont CellFont(const QString &face, int cellHeightPx, int weight, bool italic, bool underline, bool strikeOut);

// The font of an upright text box (weight 700 when bold).
QFont TextBoxFont(const TextStyle &style, const units::PixelScale &scale);
// The font of turned text: weight 800 when bold, else 400.
QFont RotatedTextFont(const QString &fontName, int lineHeightPx, bool bold, bool italic, bool strikethru,
                      bool underline);

// Extent of a text box's lines in its font: the widest line by the number of
// lines (vertical text: the columns by the longest one), in screen pixels.
// The size is never stored; every user measures it here.
QSize TextBoxSizePx(const TextBox &box, const units::PixelScale &scale);
QSize TextBoxSizeTw(const TextBox &box, const units::PixelScale &scale);

// Draws lines with the top-left corner of the first at originUnits (device
// units), turned counter-clockwise by angle degrees about that corner. The
// font and the line pitch are in screen pixels; each line is scaled to the
// device. Line n starts n pitches further along the perpendicular of the
// base line, rounded to whole device units.
void DrawTextLines(QPainter &painter, const SurfaceScale &surface, QPointF originUnits, const QFont &font,
                   const QColor &color, const QStringList &lines, int lineHeightPx, int angle);

// The same for vertical lines (a face marked "@"): the box's top-left
// corner at originUnits, columns from right to left, turned by angle.
void DrawVerticalLines(QPainter &painter, const SurfaceScale &surface, QPointF originUnits, const QFont &font,
                       const QColor &color, const QStringList &lines, int lineHeightPx, int angle);

// Draws text with its top-left corner at (xTw, yTw) (page twips, rounded to
// whole device units), turned by angle degrees.
void DrawRotatedText(QPainter &painter, const SurfaceScale &surface, double xTw, double yTw,
                     const QString &fontName, int fontSizePt, bool bold, bool italic, bool strikethru,
                     bool underline, std::uint32_t color, const QString &text, int angle);

// Draws a text box where the canvas shows it: an upright box at its left and
// top in its label's font, a turned one where its turned picture puts it.
void DrawTextBox(QPainter &painter, const SurfaceScale &surface, const TextBox &box);

// Degrees to radians the way the layout's trigonometry does it (3.14, not pi).
inline double LayoutRadians(double degrees) { return degrees * 3.14 / 180.0; }
