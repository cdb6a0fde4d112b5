// Vertical text (縦書き). A text box whose face name begins with "@" (the
// name under which such a face is stored in layout files) is set in columns
// from right to left: each line of the caption is one column, read from the
// top. Japanese characters stand upright, in the vertical forms the font's
// own substitutions give (、。「」ー…); runs of Latin letters and digits lie
// turned a quarter clockwise, their tops to the right. A number of exactly
// two digits may instead stand upright side by side in one character cell.
//
// The layout is made in screen pixels at the font's cell size, as the
// horizontal layout is, so the canvas, the preview, the printer and PDF
// files all show the same glyphs at the same places.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QSizeF>
#include <QStringList>

class QPainter;

bool IsVerticalFace(const QString &faceName);
// The face that draws the glyphs: the name without its "@".
QString HorizontalFace(const QString &faceName);
// The face name with or without the "@" that marks vertical text.
QString WithVerticalMark(const QString &faceName, bool vertical);

// Whether two-digit numbers stand upright side by side. One choice for the
// whole program (it is a user preference, not part of a layout file), set
// at start-up and by its menu entry, read by every layout.
void SetUprightDigitPairs(bool upright);
bool UprightDigitPairs();

struct VerticalGlyph {
    quint32 glyph = 0;   // in the layout's font, after vertical substitution
    // The glyph's origin (on its base line) in screen pixels from the box's
    // top-left corner. A turned glyph is drawn turned 90 degrees clockwise
    // about this point.
    QPointF originPx;
    bool turned = false;
    double squeezeX = 1;  // an upright digit pair is narrowed to fit its cell
};

struct VerticalColumn {
    QString text;          // the line, as a reader takes it
    double centreXPx = 0;  // the column's middle
    double lengthPx = 0;   // from the box's top to the end of its last glyph
};

struct VerticalLayout {
    QRawFont font;
    QList<VerticalGlyph> glyphs;
    QList<VerticalColumn> columns;  // first line (rightmost column) first
    double ascentPx = 0;
    double descentPx = 0;
    QSizeF sizePx;  // columns x pitch by the longest column
};

// Lays out lines in font (its pixel size is the cell's em) with one column
// every columnPitchPx screen pixels.
VerticalLayout LayOutVertically(const QFont &font, const QStringList &lines, int columnPitchPx,
                                bool uprightDigitPairs);

// Draws a layout with the box's top-left at the painter's origin, in the
// painter's current units (screen pixels); font gives bold, underline (a
// line on each column's right) and strike-out. On a PDF device the glyphs are
// outlines and each column is written once more as invisible text along the
// column, so that the text is extracted in reading order.
void DrawVerticalLayout(QPainter &painter, const VerticalLayout &layout, const QColor &color, const QFont &font);
