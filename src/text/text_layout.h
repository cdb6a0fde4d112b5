// How a text box's lines are laid out and drawn, in one place, so that the
// live label, the rotated picture and the baked canvas text agree.
#pragma once

#include "document.h"
#include "units.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QStringList>
#include <cstdint>

class QPainter;

// Lines of a caption; only CR LF separates them.
QStringList SplitTextLines(const QString &caption);
QString JoinTextLines(const QStringList &lines);

QColor ColorFromRgbValue(std::uint32_t value);   // 0x00BBGGRR
std::uint32_t RgbValueFromColor(const QColor &color);

// Line pitch in pixels: points x 20 twips, then to pixels (halves to even).
int LineHeightPx(double fontSizePt, const units::PixelScale &scale);

// A font whose cell (ascent + descent) is cellHeightPx tall, as text sizes
// are given here, rather than Qt's em height.
QFont CellFont(const QString &face, int cellHeightPx, int weight, bool italic, bool underline, bool strikeOut);

// The font of a text box's label (weight 700 when bold).
QFont TextBoxFont(const TextBox &box, const units::PixelScale &scale);

// Extent of a text box's lines in its font: the widest line by the number of
// lines. The size is never stored; every user measures it here.
QSize TextBoxSizePx(const TextBox &box, const units::PixelScale &scale);
QSize TextBoxSizeTw(const TextBox &box, const units::PixelScale &scale);

// The font DrawRotatedText draws with: weight 800 when bold, else 400.
QFont RotatedTextFont(const QString &fontName, int lineHeightPx, bool bold, bool italic, bool strikethru,
                      bool underline);

// Draws the lines of text with their top-left corner at (xTw, yTw) on a
// pixel surface, turned counter-clockwise by angle degrees about that corner.
// Line n starts one line pitch further along the perpendicular of the base line.
void DrawRotatedText(QPainter &painter, const units::PixelScale &scale, double xTw, double yTw,
                     const QString &fontName, int fontSizePt, bool bold, bool italic, bool strikethru,
                     bool underline, std::uint32_t color, const QString &text, int angle);

// Draws already prepared lines; shared by the label view and DrawRotatedText.
void DrawTextLines(QPainter &painter, double xPx, double yPx, const QFont &font, const QColor &color,
                   const QStringList &lines, int lineHeightPx, int angle);

// Degrees to radians the way the layout's trigonometry does it (3.14, not pi).
inline double LayoutRadians(double degrees) { return degrees * 3.14 / 180.0; }
