/*
 * Only switches command states through the host; the overlay must already be emptied, or the call
 * does nothing.
 */
#include "empty_document_rule.h"

#include "command_host.h"
#include "workspace.h"

void ApplyEmptyDocumentRule(Workspace &ws, CommandHost &host)
{
    if (ws.doc.hasOverlayItems())
        return;
    if (ws.formImage.shown) {
        for (CommandKey key : {cmd::mnuText, cmd::mnuCGdel, cmd::Close_C, cmd::Del_C})
            host.SetCommandEnabled(key, false);
    } else {
        host.ResetCommandStates();
    }
}
