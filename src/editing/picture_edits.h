// Placing a pending picture on the page: its row, its picture buffer (and
// mask buffer), the undo record. One edit for every source of pictures.
#pragma once

#include <QtGlobal>

class Prompts;
struct Document;
struct PendingPicture;
struct Workspace;

namespace picture_edits {

// The index the next picture (or mask) buffer takes. Buffer 0 serves while
// no buffer is in use; otherwise one past both the buffers in use and the
// highest index a row refers to, so that a damaged file's dangling index
// never shows a new picture.
int NextPictureIndex(const Document &doc);
int NextMaskIndex(const Document &doc);

// The row of `pending` with its top-left corner at the press point, page
// twips; its far corner is clipped to 32767. The picture's buffer (and
// mask) are stored, undo code 8 written, the canvas damaged and the
// modified flag set. The new row, or -1 when the picture is null or the
// item table is full (the user told); then nothing changed.
int PlacePicture(Workspace &ws, Prompts &prompts, const PendingPicture &pending, double xTw, double yTw);

}  // namespace picture_edits
