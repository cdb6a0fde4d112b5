// The multiple selection of text boxes (Ctrl-clicks) and its highlight
// frames. The entries live in the workspace (ws.selection); the frames are
// the canvas outline layer, one rectangle per selected box.
#pragma once

#include <QLineF>
#include <QVector>

class Shell;
struct Workspace;

// The values of ws.SelectMozi.
namespace select_mode {
inline constexpr int None = 0;
inline constexpr int Moving = 1;    // a plain press on a selected box drags the whole selection
inline constexpr int Building = 2;  // Ctrl-clicks add boxes; a drag from the selection copies it
}  // namespace select_mode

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
void ShowSelectionFrames(const Workspace &ws, Shell &shell, int dxTw = 0, int dyTw = 0);

// Drops the selection: no entries, no frames.
void ClearTextSelection(Workspace &ws, Shell &shell);
