#include "text_selection.h"

#include "workspace.h"

void ClearTextSelection(Workspace &ws, Shell &)
{
    ws.SelectMozi = false;
    ws.selection.clear();
}
