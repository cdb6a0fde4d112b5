// Shifting the whole overlay by half a millimetre, to bring it into register
// with the form image.
#pragma once

struct Workspace;

namespace move_all {
// Directions, as the arrows of the move-all window are numbered.
inline constexpr int Up = 0;
inline constexpr int Left = 1;
inline constexpr int Down = 2;
inline constexpr int Right = 3;

}  // namespace move_all

// Moves every text box (turned ones with their pictures) and every item row
// one step in `direction` (move_all::Up … Right): tops and Y1/Y2 for up and
// down, lefts and X1/X2 for left and right. Nothing happens on an empty
// overlay. The move cannot be undone: the undo record is cleared, since what
// it held was recorded before the move. Sets the modified flag and notes the
// whole page and every text box as changed.
//
// Each coordinate is moved by the step and rounded to the nearest whole
// twip, halves up: from whole twips that is 28 twips a click, the fraction
// being lost every time (ten clicks make 280, not 283.5). A coordinate that
// would leave the range of its field stays where it is; the others move.
void MoveEverything(Workspace &ws, int direction);
