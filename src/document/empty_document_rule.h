// What the commands do when the last overlay item is gone.
#pragma once

class Shell;
struct Workspace;

// When no text box and no graphic item is left: with a form image shown the
// data save and erase commands are disabled, without one the main window is
// reset. Nothing happens while any item is left.
void ApplyEmptyDocumentRule(Workspace &ws, Shell &shell);
