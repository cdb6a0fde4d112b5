// The program's own pointer shapes, known by number as the tools ask for
// them (101 + shape button, 115 move, 129 item grabbed, ...). Each is a
// 32 x 32 PNG under resources/cursors, drawn by draw_cursors.cpp there
// from the table below; the hot spot is the pixel the tool acts on.
#pragma once

#include <QCursor>

#include <array>

struct ProgramCursorEntry {
    int number;
    int hotX;
    int hotY;
    const char *role;
};

inline constexpr int kProgramCursorSize = 32;

// Drawing and placing tools aim with a cross hair whose centre is (8, 8);
// pointing tools with an arrow whose tip is (1, 1).
inline constexpr std::array<ProgramCursorEntry, 27> kProgramCursors = {{
    {101, 8, 8, "straight line"},
    {102, 8, 8, "cross"},
    {103, 8, 8, "capsule"},
    {104, 8, 8, "rectangle"},
    {105, 8, 8, "horizontal hatching"},
    {106, 8, 8, "vertical hatching"},
    {107, 8, 8, "slash hatching"},
    {108, 8, 8, "backslash hatching"},
    {109, 8, 8, "grid"},
    {110, 8, 8, "diagonal grid"},
    {111, 8, 8, "fill"},
    {112, 8, 8, "ellipse"},
    {113, 8, 8, "check mark"},
    {114, 8, 8, "picture from the clipboard"},
    {115, 1, 1, "select and move"},
    {116, 1, 1, "copy (Ctrl while moving)"},
    {117, 1, 1, "erase"},
    {121, 8, 8, "picture from a file or the scanner"},
    {122, 8, 8, "correction pen"},
    {123, 8, 8, "freehand pad: select a part"},
    {124, 8, 8, "freehand drawing placement"},
    {125, 1, 30, "freehand pad: pen"},
    {126, 8, 8, "seal placement"},
    {127, 12, 12, "zoom of the print preview"},
    {128, 15, 15, "seal tilt"},
    {129, 10, 10, "item grabbed"},
    {130, 10, 10, "item grabbed, copying (Ctrl)"},
}};

// The shape for `number`; the standard arrow for a number without one.
QCursor ProgramCursor(int number);
bool HasProgramCursor(int number);
// The resource path of a number's picture (":/cursors/115.png"), empty
// for a number without one.
QString ProgramCursorPath(int number);

