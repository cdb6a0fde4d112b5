// Changes of a text box's place and of the multiple selection: drags, group
// moves and copies, nudges, erasing. Like text_edits, each changes the
// Document, sets the modified flag, writes the undo record and notes the
// changed boxes on the canvas damage; the caller sets the status readouts.
#pragma once

#include <QString>

class ToolHost;
struct Workspace;

namespace text_box_edits {

// Box i dragged so that its corner is at (leftTw, topTw). Its place before
// the drag and the status captions of the moment are kept for Undo; code 2,
// or 102 for a turned box (its picture follows its corner).
void MoveText(Workspace &ws, const ToolHost &host, int index, int leftTw, int topTw);

// Every selected box moved by (dx, dy) twips. The selection's entries, with
// the places the boxes had when they were chosen, become the undo group;
// code 9. The selection itself stays: the caller drops it.
void MoveSelection(Workspace &ws, int dxTw, int dyTw);

// A copy of every selected box, moved by (dx, dy), appended after the last
// box in the order of the selection; a turned box keeps its angle. The
// copies and the status captions given are kept for Undo; code 201.
// Returns the number of copies made: none past the 32767 boxes a layout
// holds, and then the undo record is left as it was.
int CopySelection(Workspace &ws, int dxTw, int dyTw, const QString &startOwnerCaption,
                  const QString &startPointCaption);

// Box i taken away; the later boxes move down by one. The box is kept whole
// for Undo, its angle included, with the status captions of the moment;
// code 4.
void EraseText(Workspace &ws, const ToolHost &host, int index);

// Every selected box moved by steps of half a millimetre (28.35 twips),
// each coordinate rounded to the twip from where it stands: 28 twips a step
// from whole twips. The undo group is the selection as chosen, so Undo
// returns every box to where it was when it was selected; code 9. With no
// step either way nothing moves and the undo record stays as it was.
void NudgeSelection(Workspace &ws, int stepsX, int stepsY);

}  // namespace text_box_edits
