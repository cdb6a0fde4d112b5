// What the program and its PDF page converter (pagelift) agree on: the one
// argument, the files it leaves in its working folder and its exit codes.
// Plain C++: the converter links no Qt.
#pragma once

namespace pagelift {

// The rendered page, a PNG with its resolution (pHYs).
inline constexpr char kPageFile[] = "tmpPDF.png";
// Written instead when the page does not exist: the first line is the
// number of the document's last page.
inline constexpr char kPageCountFile[] = "NumPDF.txt";
// Each is written under this name first and renamed when whole; one may be
// left over only when the converter was killed.
inline constexpr char kPageFilePart[] = ".tmpPDF.png.part";
inline constexpr char kPageCountFilePart[] = ".NumPDF.txt.part";

inline constexpr int kDpi = 300;

enum Exit : int {
    kWritten = 0,
    kBadArgument = 2,
    kNoSuchPage = 3,       // kPageCountFile written
    kUnreadable = 4,       // missing, damaged or not a PDF at all
    kLocked = 5,           // needs a password
    kRenderFailed = 6,     // the page could not be drawn or written
};

}  // namespace pagelift
