// What the commands do when the last overlay item is gone.
#pragma once

class CommandHost;
struct Workspace;

// When no text box and no graphic item is left: with a form image shown the
// data save and erase commands are disabled, without one the commands are
// those of an empty window. Nothing happens while any item is left.
void ApplyEmptyDocumentRule(Workspace &ws, CommandHost &host);
