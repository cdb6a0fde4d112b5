/*
 * Measures and draws text boxes, laying everything out in screen pixels and scaling only at the
 * painter. The line height from LineHeightPx sets both the font's size and the line pitch, and
 * measuring uses the same upright font as drawing, so the two agree. DrawTextBox and
 * DrawRotatedText turn page twips into device units, choose the font, and pass the lines to the
 * horizontal or the vertical routine according to the face name.
 */
#include "text_render.h"

#include "turned_text.h"
#include "vertical_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

QStringList SplitTextLines(const QString &caption)
{
    // An empty caption still gives one empty line, so it measures one line high. A lone LF stays
    // inside its line.
    return caption.split(QStringLiteral("\r\n"));
}

QString JoinTextLines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }

QColor ColorFromRgbValue(std::uint32_t value)
{
    // Red is the low byte: 0x0000FF is pure red, 0xFF0000 pure blue. Bits above the 24th are
    // ignored.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

std::uint32_t RgbValueFromColor(const QColor &color)
{
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 | std::uint32_t(color.blue()) << 16;
}

int LineHeightPx(double fontSizePt, const units::PixelScale &scale)
{
    // 10.5 points are 210 twips, or 14 pixels at 15 twips each. The minimum of 1 keeps tiny sizes
    // from giving a zero pitch.
    return std::max(1, int(units::roundHalfEven(fontSizePt * units::kTwipsPerPoint / scale.tppY)));
}

QFont CellFont(const QString &face, int cellHeightPx, int weight, bool italic, bool underline, bool strikeOut)
{
    // The "@" of a vertical face only says how the lines run.
    QFont font(HorizontalFace(face));
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Qt refuses a pixel size of zero or less.
    cellHeightPx = std::max(1, cellHeightPx);
    font.setPixelSize(cellHeightPx);
    const QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    // The pixel size sets the em, while the cell is often taller. With 16 wanted and a cell of 20,
    // 16 * 16 / 20 = 12.8 is floored to 12, so rounding does not push the cell back up. A font
    // whose cell already fits is not enlarged.
    if (cell > cellHeightPx)
        font.setPixelSize(std::max(1, int(std::floor(cellHeightPx * double(cellHeightPx) / cell))));
    return font;
}

QFont TextBoxFont(const TextStyle &style, const units::PixelScale &scale)
{
    return CellFont(style.fontName, LineHeightPx(style.fontSize, scale), style.bold ? 700 : 400, style.italic,
                    style.underline, style.strikethru);
}

QFont RotatedTextFont(const QString &fontName, int lineHeightPx, bool bold, bool italic, bool strikethru,
                      bool underline)
{
    return CellFont(fontName, lineHeightPx, bold ? 800 : 400, italic, underline, strikethru);
}

QSize TextBoxSizePx(const TextBox &box, const units::PixelScale &scale)
{
    const QStringList lines = SplitTextLines(box.caption);
    // Vertical text is measured by the same layout call that DrawVerticalLines draws from.
    if (IsVerticalFace(box.fontName)) {
        const QSizeF size = LayOutVertically(TextBoxFont(box, scale), lines, LineHeightPx(box.fontSize, scale),
                                             UprightDigitPairs()).sizePx;
        return QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
    }
    const QFontMetricsF metrics(TextBoxFont(box, scale));
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Slanted glyphs reach past their advance.
    if (box.italic && widest > 0)
        widest += metrics.ascent() * 0.2;
    // The height counts whole pitches, empty lines included, and not the font's own line spacing,
    // because DrawTextLines steps by the pitch.
    return QSize(std::max(1, int(std::ceil(widest))), int(lines.size()) * LineHeightPx(box.fontSize, scale));
}

QSize TextBoxSizeTw(const TextBox &box, const units::PixelScale &scale)
{
    const QSize px = TextBoxSizePx(box, scale);
    return QSize(px.width() * scale.tppX, px.height() * scale.tppY);
}

void DrawTextLines(QPainter &painter, const SurfaceScale &surface, QPointF originUnits, const QFont &font,
                   const QColor &color, const QStringList &lines, int lineHeightPx, int angle)
{
    // Only the line offsets use this angle; the glyphs are turned by painter.rotate in true
    // degrees.
    const double rad = LayoutRadians(angle);
    // The base line sits a whole number of screen pixels below the line's top,
    // as the screen must draw it, so paper and screen agree.
    const double ascent = std::round(QFontMetricsF(font).ascent());
    const QSizeF perPx = surface.unitsPerScreenPx();
    // The pitch is a height, so tppY converts it to twips for both axes; each axis then divides by
    // its own twips per unit.
    const double pitchX = lineHeightPx * surface.screen.tppY / surface.twipsPerUnitX;
    const double pitchY = lineHeightPx * surface.screen.tppY / surface.twipsPerUnitY;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // An empty line draws nothing, but n still advances, so the gap it leaves is kept.
    for (int n = 0; n < lines.size(); ++n) {
        if (lines.at(n).isEmpty())
            continue;
        const double x = units::roundHalfEven(originUnits.x() + n * pitchX * std::sin(rad));
        const double y = units::roundHalfEven(originUnits.y() + n * pitchY * std::cos(rad));
        // Saved per line, so that one line's shift and turn do not add to the next one's.
        painter.save();
        // The shift comes before the scaling because x and y are already device units; after it
        // they would be multiplied by perPx.
        painter.translate(x, y);
        painter.rotate(-angle);  // counter-clockwise on a surface whose y points down
        if (perPx != QSizeF(1, 1))
            painter.scale(perPx.width(), perPx.height());
        painter.drawText(QPointF(0, ascent), lines.at(n));
        painter.restore();
    }
    painter.restore();
}

void DrawVerticalLines(QPainter &painter, const SurfaceScale &surface, QPointF originUnits, const QFont &font,
                       const QColor &color, const QStringList &lines, int lineHeightPx, int angle)
{
    const QSizeF perPx = surface.unitsPerScreenPx();
    painter.save();
    // The whole block is placed and turned once, so its columns are not rounded here one by one as
    // the horizontal lines are.
    painter.translate(units::roundHalfEven(originUnits.x()), units::roundHalfEven(originUnits.y()));
    painter.rotate(-angle);  // counter-clockwise on a surface whose y points down
    if (perPx != QSizeF(1, 1))
        painter.scale(perPx.width(), perPx.height());
    DrawVerticalLayout(painter, LayOutVertically(font, lines, lineHeightPx, UprightDigitPairs()), color, font);
    painter.restore();
}

void DrawRotatedText(QPainter &painter, const SurfaceScale &surface, double xTw, double yTw,
                     const QString &fontName, int fontSizePt, bool bold, bool italic, bool strikethru,
                     bool underline, std::uint32_t color, const QString &text, int angle)
{
    const int h = LineHeightPx(fontSizePt, surface.screen);
    const QFont font = RotatedTextFont(fontName, h, bold, italic, strikethru, underline);
    if (IsVerticalFace(fontName)) {
        DrawVerticalLines(painter, surface, QPointF(surface.unitsX(xTw), surface.unitsY(yTw)), font,
                          ColorFromRgbValue(color), SplitTextLines(text), h, angle);
        return;
    }
    DrawTextLines(painter, surface, QPointF(surface.unitsX(xTw), surface.unitsY(yTw)), font,
                  ColorFromRgbValue(color), SplitTextLines(text), h, angle);
}

void DrawTextBox(QPainter &painter, const SurfaceScale &surface, const TextBox &box)
{
    if (box.rotationAngle == 0) {
        if (IsVerticalFace(box.fontName)) {
            DrawVerticalLines(painter, surface, QPointF(surface.unitsX(box.leftTw), surface.unitsY(box.topTw)),
                              TextBoxFont(box, surface.screen), ColorFromRgbValue(box.foreColor),
                              SplitTextLines(box.caption), LineHeightPx(box.fontSize, surface.screen), 0);
            return;
        }
        DrawTextLines(painter, surface, QPointF(surface.unitsX(box.leftTw), surface.unitsY(box.topTw)),
                      TextBoxFont(box, surface.screen), ColorFromRgbValue(box.foreColor),
                      SplitTextLines(box.caption), LineHeightPx(box.fontSize, surface.screen), 0);
        return;
    }
    // The picture's corner and the text's place on it are rounded each on
    // its own, as the turned picture shows them.
    const TurnedPlacement at = PlaceTurnedText(box, box.rotationAngle, surface.screen);
    // Turned text takes whole points: 10.5 becomes 10, which is 13 pixels at 15 twips each, where
    // the upright box gets 14.
    const int h = LineHeightPx(double(units::roundHalfEven(box.fontSize)), surface.screen);
    // At 15 twips per unit, 22 and 22 twips give 1 + 1 = 2 units, while their sum of 44 would give
    // 3. Adding before converting would therefore move the text.
    const QPointF origin(surface.unitsX(at.pictureLeftTw) + surface.unitsX(at.originXTw),
                         surface.unitsY(at.pictureTopTw) + surface.unitsY(at.originYTw));
    const QFont font = RotatedTextFont(box.fontName, h, box.bold, box.italic, box.strikethru, box.underline);
    if (IsVerticalFace(box.fontName))
        DrawVerticalLines(painter, surface, origin, font, ColorFromRgbValue(box.foreColor),
                          SplitTextLines(box.caption), h, box.rotationAngle);
    else
        DrawTextLines(painter, surface, origin, font, ColorFromRgbValue(box.foreColor), SplitTextLines(box.caption),
                      h, box.rotationAngle);
}
