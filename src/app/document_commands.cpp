/*
 * Combines the form image and overlay commands where one action touches both. Questions about
 * unsaved work come before the step that would replace it, and a refusal ends the action. Files
 * are told apart by their ending, with the same rule for drops and the command line.
 */
#include "document_commands.h"

#include "command_line.h"
#include "form_image.h"
#include "overlay_commands.h"
#include "prompts.h"
#include "command_host.h"
#include "text_entry_window.h"
#include "workspace.h"

#include <QFileInfo>

DocumentCommands::DocumentCommands(Workspace &ws, CommandHost &host, Prompts &prompts, FormImageCommands &form,
                                   OverlayCommands &overlay, TextEntryWindow &entry)
    : ws_(ws), host_(host), prompts_(prompts), form_(form), overlay_(overlay), entry_(entry)
{
}

// Both questions are asked before anything is cleared, so cancelling the second still leaves form
// and overlay whole. The modified flags and the undo list are reset after the clearing steps, so
// the new document starts unmodified with nothing to undo.
void DocumentCommands::newDocument()
{
    host_.ClosePalettes();
    if (!form_.confirmSaveBefore(kTitleNew))
        return;
    if (!overlay_.askToSaveOverlay(kTitleNew))
        return;
    overlay_.clearOverlay();
    if (!ws_.textEntry.userFont)  // mnuDefault is checked
        entry_.ResetInputFont();
    form_.removeFromCanvas();
    host_.ResetCommandStates();
    ws_.formImage.modified = false;
    ws_.doc.modified = false;
    ws_.undo.clear();
    ws_.doc.printDocName = kDocNameAfterNew;
}

void DocumentCommands::dropFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const QString path = paths.first();
    // The form side tries the file first; true means it has dealt with it.
    if (form_.dropFile(path))
        return;
    if (CommandLineKind(path) != CommandLineTarget::Overlay)
        return;
    // Yes saves the overlay, and the dropped file is then not opened.
    if (ws_.doc.modified
        && !AskSaveFirst(prompts_, kTitleOpenOverlay, kMsgSaveOverlayData, [this] { overlay_.saveOverlay(); return false; }))
        return;
    overlay_.openOverlayFile(path);
}

// Asks nothing about unsaved work. A missing file is reported and skipped, and the rest still
// open.
void DocumentCommands::openPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (CommandLineKind(path) != CommandLineTarget::None && !QFileInfo(path).isFile()) {
            prompts_.message(kProgramTitle, kMsgFileNotFound, Prompts::Icon::Warning);
            continue;
        }
        switch (CommandLineKind(path)) {
        case CommandLineTarget::Overlay: overlay_.openOverlayFile(path); break;
        case CommandLineTarget::FormImage: form_.openPath(path); break;
        case CommandLineTarget::None: break;
        }
    }
}
