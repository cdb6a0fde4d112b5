/*
 * Tests for remaining overlay items first, so the shell is untouched while one is left; after that
 * formImage.shown alone picks the branch.
 */
#include "empty_document_rule.h"

#include "shell.h"
#include "workspace.h"

void ApplyEmptyDocumentRule(Workspace &ws, Shell &shell)
{
    if (ws.doc.hasOverlayItems())
        return;
    if (ws.formImage.shown) {
        for (CommandKey key : {cmd::mnuText, cmd::mnuCGdel, cmd::Close_C, cmd::Del_C})
            shell.SetCommandEnabled(key, false);
    } else {
        shell.mnuReset();
    }
}
