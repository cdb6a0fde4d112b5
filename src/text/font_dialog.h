// The font dialog as the text commands use it: sizes travel as a cell
// height in pixels at 96 dpi (points / 0.75) and come back in whole points.
#pragma once

#include "document.h"

class Prompts;

int FontHeightFromSize(double sizePt);
int SizeFromFontHeight(int height);

// 0 with the chosen face, size and attributes in `style`, or 1 when the
// user cancelled (style unchanged). The dialog has no colour choice, so the
// colour comes back as it went in.
int ChooseFontDialog(Prompts &prompts, TextStyle &style);
