/*
 * Passes a text style through the font chooser and back, converting between point sizes and pixel
 * heights on the way.
 */
#include "font_dialog.h"

#include "prompts.h"
#include "units.h"

#include <QFont>
#include <cmath>

int FontHeightFromSize(double sizePt) { return int(units::roundHalfEven(sizePt / 0.75)); }

int SizeFromFontHeight(int height) { return int(units::roundHalfEven(std::abs(height) * 0.75)); }

int ChooseFontDialog(Prompts &prompts, TextStyle &font)
{
    QFont initial(font.fontName);
    // The size is first rounded to a whole pixel height: 10 points give 13 pixels, offered as 9.75
    // points, and come back as 10. The minimum of 1 keeps the point size positive, as QFont
    // requires.
    initial.setPointSizeF(std::max(1, FontHeightFromSize(font.fontSize)) * 0.75);
    initial.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    initial.setItalic(font.italic);
    initial.setUnderline(font.underline);
    initial.setStrikeOut(font.strikethru);

    const std::optional<QFont> chosen = prompts.chooseFont(initial);
    if (!chosen)
        return 1;
    const QFont &f = *chosen;
    // pixelSize() is -1 for a font set in points.
    const int height = f.pixelSize() > 0 ? f.pixelSize() : int(units::roundHalfEven(f.pointSizeF() / 0.75));
    QString name = f.family();
    if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0)
        name.truncate(nul);
    font.fontName = name;
    font.bold = f.weight() > QFont::Medium;  // a light style is not bold
    font.italic = f.italic();
    font.strikethru = f.strikeOut();
    font.underline = f.underline();
    font.fontSize = SizeFromFontHeight(height);
    return 0;
}
