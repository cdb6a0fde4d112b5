// Every change of a text box, in one place. Each changes the Document, sets
// the modified flag, writes the undo record and notes on the canvas damage
// which boxes changed. Dialogs only gather the values handed in here.
#pragma once

#include "document.h"

#include <QString>

class ToolHost;
struct Workspace;

namespace text_edits {

// A press in the text tool: an empty box in the entry style, one line tall,
// centred on the press, appended while its text is typed. Returns its index.
int BeginNewText(Workspace &ws, const TextStyle &style, double xTw, double yTw);
// A font chosen while the new text is typed: the pending box takes its
// height, still centred where it was.
void RestylePendingText(Workspace &ws, const TextStyle &style);
// The typed text is put on the page: the pending box takes text and style,
// its first line staying centred on the press. Undo code 1; the status
// captions of the moment are kept for Undo. Empty text drops the box
// instead and gives false.
bool CommitNewText(Workspace &ws, const ToolHost &host, const QString &text, const TextStyle &style);
// The pending box goes again (entry cancelled or left empty).
void DropPendingText(Workspace &ws);

// Box i becomes the text under edit, kept as it is for Undo.
void BeginEdit(Workspace &ws, int index);
enum class EditOutcome { Edited, Erased, LastErased };
// New text and style for the text under edit; the top moves by the change
// of size. Emptied, the box is erased (code 4), or, when it was the only
// one, the text boxes are emptied (code 24).
EditOutcome EditText(Workspace &ws, const QString &text, const TextStyle &style);

// Turns box i to an absolute angle (0 upright, 1..359). Code 10.
void TurnText(Workspace &ws, int index, int angle);
// New face, size, attributes and colour for box i; its place stays. Code 3.
void ChangeFont(Workspace &ws, int index, const TextStyle &style);

}  // namespace text_edits
