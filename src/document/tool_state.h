// The tool state: what a press on the canvas does. The values of the drawing
// and picture tools are stored as the Kind of the items they make, so they
// are part of the file format and never change.
#pragma once

namespace tool {
inline constexpr int Text = 0;            // a press places text (the default)
inline constexpr int Line = 1;            // shape tools 1 .. 11 and 13
inline constexpr int FilledBox = 11;
inline constexpr int Picture = 12;        // place the pending picture
inline constexpr int Ellipse = 13;
inline constexpr int CheckMark = 14;
inline constexpr int Select = 15;         // select, move and resize an item
inline constexpr int Copy = 16;           // only for the length of a Ctrl release
inline constexpr int CorrectionPen = 18;
inline constexpr int Erase = 20;
inline constexpr int MoveAll = 30;        // the move-all window is open
inline constexpr int MaskedPicture = 51;
inline constexpr int KeyedPng = 54;
inline constexpr int KeyedPicture = 55;
inline constexpr int Freehand = 101;
inline constexpr int Seal = 102;
inline constexpr int SealInMaking = 103;
inline constexpr int ClipboardPicture = 122;
inline constexpr int ScanSeal = 123;
inline constexpr int Scanning = 1000;

// Text boxes are live (picked, dragged, edited) under these tools and baked
// into the canvas under every other.
constexpr bool KeepsTextLive(int state) { return state == Text || state == Erase || state == MoveAll; }
}  // namespace tool
