// The font dialog as the text commands use it: sizes travel as a cell
// height in pixels at 96 dpi (points / 0.75) and come back in whole points.
#pragma once

#include "document.h"

#include <QString>
#include <cstdint>

class Prompts;

struct FontChoice {
    QString name;
    double size = 12;  // points
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
    std::uint32_t color = 0;  // 0x00BBGGRR
};

// Gives a text box the face, size, attributes and colour of a font choice.
void ApplyFont(TextBox &box, const FontChoice &font);

int FontHeightFromSize(double sizePt);
int SizeFromFontHeight(int height);

// 0 with the chosen font in `font`, or 1 when the user cancelled (font unchanged).
// The dialog has no colour choice, so the colour comes back as it went in.
int ChooseFontDialog(Prompts &prompts, FontChoice &font);
