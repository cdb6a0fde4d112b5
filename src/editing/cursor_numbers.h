// The canvas pointers of the tools, by the numbers of the program's own
// cursor images (ToolHost::SetCanvasCursor; 0 is the default arrow).
#pragma once

namespace cursor {
inline constexpr int Default = 0;
inline constexpr int FirstShape = 101;  // + the shape palette's button index
inline constexpr int ClipboardPicture = 114;
inline constexpr int Select = 115;
inline constexpr int Copy = 116;        // Ctrl held with the select tool
inline constexpr int Erase = 117;
inline constexpr int Picture = 121;  // a picture from a file or the scanner
inline constexpr int CorrectionPen = 122;
inline constexpr int Freehand = 124;
inline constexpr int Seal = 126;  // a chosen seal waits for its press
inline constexpr int Grabbed = 129;
inline constexpr int GrabbedCopy = 130;  // grabbed with Ctrl held
inline constexpr int PreviewZoom = 127;   // over the print preview's page
}  // namespace cursor
