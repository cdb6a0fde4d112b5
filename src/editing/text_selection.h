// The multiple selection of text boxes (Ctrl-clicks) and its highlight frames.
#pragma once

class Shell;
struct Workspace;

// Drops the selection: no entries, no frames.
void ClearTextSelection(Workspace &ws, Shell &shell);
