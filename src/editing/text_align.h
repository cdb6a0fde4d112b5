// Aligning the multiple selection of text boxes on the edge of the box that
// was selected first.
#pragma once

class ToolHost;
struct Workspace;

// Every selected box gets the left edge (AlignLeft) or the top edge
// (AlignTop) of the first entry of ws.selection. A turned box is aligned by
// the edge of its picture: the box moves by as much as its picture must.
// The selection before the move is kept for Undo (code 9), the selection is
// dropped and the status readouts describe the first box. Sets the modified
// flag. With nothing selected nothing happens.
void AlignLeft(Workspace &ws, ToolHost &host);
void AlignTop(Workspace &ws, ToolHost &host);
