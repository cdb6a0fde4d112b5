// The multiple selection of text boxes (Ctrl-clicks) and its highlight
// frames. The entries live in the workspace (ws.selection, ws.selectionMode);
// the frames are the canvas outline layer, one rectangle per selected box.
#pragma once

#include <QLineF>
#include <QVector>

class ToolHost;
struct Workspace;

// Whether box i is one of the selection's entries.
bool IsTextSelected(const Workspace &ws, int index);
// The entry of box i in ws.selection, or -1.
int SelectionEntryOf(const Workspace &ws, int index);
// Adds box i to the selection as it stands now (a box already there is not
// added twice) and puts the selection into building mode. Returns its entry.
int SelectText(Workspace &ws, int index);

// The frames of the selected boxes as they stand, each moved by (dx, dy)
// twips: the preview of a group drag.
QVector<QLineF> SelectionFrames(const Workspace &ws, int dxTw = 0, int dyTw = 0);
void ShowSelectionFrames(const Workspace &ws, ToolHost &host, int dxTw = 0, int dyTw = 0);

// Drops the selection: no entries, no frames.
void ClearTextSelection(Workspace &ws, ToolHost &host);
