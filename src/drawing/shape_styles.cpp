/*
 * Translates between the texts and numbers that describe a shape's style and the colours, widths
 * and pen styles used to draw it.
 */
#include "shape_styles.h"

QColor ShapeColor(int index)
{
    static const QColor colors[16] = {
        {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
        {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    // An index such as -1 or 16 gives an invalid colour, which makes DrawItem skip the shape.
    return index >= 0 && index < 16 ? colors[index] : QColor();
}

int LineWidthOfText(const QString &text)
{
    for (const ListEntry &e : kLineWidths)
        if (text == e.textString())
            return e.value;
    return 1;
}

// A text that matches no entry leaves its output as the caller set it.
void ResolveShapeStyle(const QString &kindText, const QString &colorText, int &lineKind, int &colorIndex)
{
    for (const ListEntry &e : kLineKinds)
        if (kindText == e.textString())
            lineKind = e.value;
    for (const ListEntry &e : kShapeColors)
        if (colorText == e.textString())
            colorIndex = e.value;
}

Qt::PenStyle LineKindPenStyle(int lineKind)
{
    // The dashRuns patterns for one-pixel lines use the same numbers, so change both together.
    switch (lineKind) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}
