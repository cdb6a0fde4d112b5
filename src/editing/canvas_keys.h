// The keys of the main window that act on the canvas: Ctrl + arrow keys
// nudge a multiple selection of text boxes by half a millimetre, and under
// the select tool the Ctrl key switches the pointer between move and copy.
#pragma once

#include <Qt>

class ToolHost;
struct Workspace;

// A key pressed; true when it was taken (an arrow that nudged the selection).
// The Ctrl key's own press may come without the Ctrl modifier (X11 reports
// the modifiers as they were before the key): it counts as Ctrl by its code.
bool CanvasKeyDown(Workspace &ws, ToolHost &host, int key, Qt::KeyboardModifiers modifiers);
// A key released.
void CanvasKeyUp(Workspace &ws, ToolHost &host, int key, Qt::KeyboardModifiers modifiers);
