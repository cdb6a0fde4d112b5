// Undo ("元に戻す"): one step back over the last editing operation. The
// operation left its code and what it changed in the undo record; Undo
// reverses that change in the model, writes the counterpart code and notes
// what changed on the canvas damage. The next Undo therefore redoes the
// operation: pressing it again and again toggles between the two states.
// There is no deeper history.
#pragma once

class CommandHost;
class ToolHost;
class ToolSwitch;
struct Workspace;

// Reverses (or, after a first Undo, redoes) what ws.undo describes. Nothing
// happens when the record holds no operation.
void Undo(Workspace &ws, ToolHost &host, CommandHost &commands, ToolSwitch &tools);
