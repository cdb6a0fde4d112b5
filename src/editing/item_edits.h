// Every change of a graphic item, in one place. Each changes the Document,
// sets the modified flag, writes the undo record and notes on the canvas
// damage what it changed.
#pragma once

#include "shape_style.h"

#include <QRect>
#include <QRectF>
#include <algorithm>

class Prompts;
struct Workspace;

// The two corners of an item as its row stores them: the first where the
// drawing began, so a line keeps its direction. Page twips.
struct ItemCorners {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    bool operator==(const ItemCorners &) const = default;
    QRectF rectTw() const { return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(); }
    // The same in whole twips: top-left is the smaller of each pair.
    QRect rect() const
    {
        return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    }
};

namespace item_edits {

// The message shown when the item table is full.
QString ItemLimitText();

ItemCorners CornersOf(const Workspace &ws, int row);

// A press with a shape tool: a row of `kind` starting at the press point,
// its end still to come. At the row limit the user is told and nothing
// changes (-1).
int AppendShapeRow(Workspace &ws, Prompts &prompts, int kind, double xTw, double yTw);
// The drawing of `row` is done: its corners and the style it is drawn with.
// Hatches and fills (5 … 11) are solid; the correction pen is solid white.
// Undo code 5.
void FinishShape(Workspace &ws, int row, const ItemCorners &corners, const ShapeStyle &style, bool correctionPen);
// A press that never became a drag: its row goes again, leaving no trace
// for Undo.
void DropShapeRow(Workspace &ws, int row);

// The tick of the check mark around (xTw, yTw): a fixed box, four dots
// wide, drawn with white as its key colour. Undo code 5. At the row limit
// the user is told and nothing changes (-1).
int PlaceCheckMark(Workspace &ws, Prompts &prompts, double xTw, double yTw);

// Row r takes a new box . Undo code 6.
void MoveItem(Workspace &ws, int row, const ItemCorners &corners);
// A copy of row r at a new box, appended; its index, or -1 at the row limit
// (the user told, nothing changed). Undo code 5.
int CopyItem(Workspace &ws, Prompts &prompts, int row, const ItemCorners &corners);
// Row r goes; the later rows move up in order. Undo code 7.
void EraseItem(Workspace &ws, int row);
// Row r scaled about its first corner by `factor`. Undo code 6.
void ResizeItem(Workspace &ws, int row, double factor);

}  // namespace item_edits
