// Which handler runs each command of the main window. Every menu entry and
// toolbar button is bound here once; CommandSet refuses to start otherwise.
#include "main_window.h"

#include "canvas_tools.h"
#include "commands.h"
#include "data_file_commands.h"
#include "document_commands.h"
#include "edit_view.h"
#include "freehand_command.h"
#include "freehand_pad.h"
#include "pending_picture.h"
#include "form_image.h"
#include "scanner_commands.h"
#include "overlay_commands.h"
#include "picture_commands.h"
#include "print_commands.h"
#include "prompts.h"
#include "text_align.h"
#include "text_items.h"
#include "undo.h"
#include "view_options.h"

#include <QCursor>
#include <QMenu>

// Fills the CommandSet with handlers that run later, so commands_, text_ and tools_ must exist
// before this is called: they are dereferenced right here. The other subsystems are reached
// through this when a command runs, so they need to exist only by then.
void MainWindow::bindCommands()
{
    CommandSet &c = *commands_;
    const auto later = [this] { notAvailableYet(); };

    c.bind(cmd::mnuNew, [this] { document_->newDocument(); });
    // The release of a double-click in the file dialog lands on the canvas: ignored.
    c.bind(cmd::mnuOpen1, [this] {
        form_->openForm();
        tools_->ignoreNextRelease();
    });
    c.bind(cmd::mnuFormAj, [this] { form_->adjust(); });
    c.bind(cmd::mnuPic, [this] { form_->save(true); });
    c.bind(cmd::mnuFkes, [this] { form_->erase(); });
    c.bind(cmd::mnuOpen2, [this] {
        overlay_->openOverlay();
        tools_->ignoreNextRelease();
    });
    c.bind(cmd::mnuText, [this] { overlay_->saveOverlay(); });
    c.bind(cmd::mnuCGdel, [this] { overlay_->eraseOverlay(); });
    c.bind(cmd::mnuDataFile, [this] {
        data_->choose();
        tools_->ignoreNextRelease();
    });
    c.bind(cmd::mnuDataOff, [this] { data_->detach(); });
    // Goes through QWidget::close(), so closeEvent still has its say and the window may stay open.
    c.bind(cmd::mnuEnd, [this] { close(); });
    c.bind(cmd::mnuPrint, [this] { print_->print(); });
    c.bind(cmd::mnuPre, [this] { preview_->enter(); });
    c.bind(cmd::mnuZoom, [this] { preview_->zoomIn(); });
    c.bind(cmd::mnuZoomout, [this] { preview_->zoomOut(); });
    c.bind(cmd::mnuReturn, [this] { preview_->leave(); });
    c.bind(cmd::mnuPrint2, [this] { preview_->print(); });
    c.bind(cmd::mnuArea, [this] { print_->setUpPaper(); });
    c.bind(cmd::mnuPDF, [this] { print_->exportPdf(); });
    c.bind(cmd::mnuCalSheet, [this] { print_->printCalibrationSheet(); });
    c.bind(cmd::mnuShape, [this] { scanner_->selectScanner(); });
    c.bind(cmd::mnuForm, [this] { scanner_->scanForm(); });
    // An empty result from scanPicture() ends the command with nothing placed. Otherwise the
    // resolution travels with the picture, as pixels alone do not give its size on paper.
    c.bind(cmd::mnuFromScanner, [this] {
        if (const std::optional<ScannedPage> page = scanner_->scanPicture())
            pictures_->fromScannedPage(page->picture, page->dpi);
    });
    c.bind(cmd::mnuPicFromFile, [this] {
        pictures_->fromFile();
        tools_->ignoreNextRelease();
    });
    c.bind(cmd::mnuPicFromClip, [this] { pictures_->fromClipboard(); });

    // Taken once and captured by reference in the handlers below, so this object must live as long
    // as the bindings. Replacing text_ afterwards would leave them dangling.
    TextEntryCommands &entry = text_->entryCommands();
    c.bind(cmd::mnuMiddle, [&entry] { entry.defaultSize(); });
    c.bind(cmd::mnuW_i, [&entry] { entry.placeAtText(true); });
    c.bind(cmd::mnuW_n, [&entry] { entry.placeAtText(false); });
    c.bind(cmd::mnuShowBar, [&entry] { entry.showMenuBar(true); });
    c.bind(cmd::mnuNotShowBar, [&entry] { entry.showMenuBar(false); });
    c.bind(cmd::mnuDefault, [&entry] { entry.useBuiltInFont(); });
    c.bind(cmd::mnuUser, [&entry] { entry.chooseUserFont(); });
    // One handler body serves both entries, with on copied into each. Choosing mnuNotVisi runs
    // with on = false: mnuVisible loses its mark, mnuNotVisi gets it and the lines are hidden.
    // Both marks are set on each run, so exactly one of the two is left checked.
    for (bool on : {true, false})
        c.bind(on ? cmd::mnuVisible : cmd::mnuNotVisi, [this, on] {
            SetCommandChecked(cmd::mnuVisible, on);
            SetCommandChecked(cmd::mnuNotVisi, !on);
            view_->setPrintableLinesVisible(on);
        });

    c.bind(cmd::mnuSnap, [this] { viewOptions_->toggleSnap(); });
    const std::pair<CommandKey, double> steps[] = {
        {cmd::mnuGrid1, 1.0}, {cmd::mnuGrid2_5, 2.5}, {cmd::mnuGrid5, 5.0}, {cmd::mnuGrid10, 10.0}};
    // The table is gone when this function returns, so each handler keeps its own copy of the
    // step: mnuGrid2_5 holds 2.5. A reference to mm would dangle.
    for (const auto &[key, mm] : steps)
        c.bind(key, [this, mm = mm] { viewOptions_->chooseGridStep(mm); });
    c.bind(cmd::mnuTateChuYoko, [this] { viewOptions_->toggleUprightDigitPairs(); });

    c.bind(cmd::mnuCon, [this] {
        // Set before the help is shown, here and in the toolbar's Help command, so the workspace
        // already counts it as open while the window comes up.
        ws_.helpOpen = true;
        help_.showDefault(this);
    });
    c.bind(cmd::mnuAbout, [this] {
        ClosePalettes();
        prompts_.message(QStringLiteral("バージョン情報"), QStringLiteral("ペロリン　Ver 6.04"),
                         Prompts::Icon::Information);
    });

    // Held by reference in the handlers, like entry above: tools_ must not be replaced while these
    // bindings are in use.
    TextBoxCommands &box = tools_->boxCommands();
    c.bind(cmd::mnuFont, [&box] { box.changeFont(); });
    c.bind(cmd::mnu0, [&box] { box.rotate(0); });
    // The key's number and the angle passed run in opposite directions and add up to 360: mnu270
    // passes 90, mnu90 passes 270. Only 0 and 180 read the same both ways.
    c.bind(cmd::mnu270, [&box] { box.rotate(90); });
    c.bind(cmd::mnu180, [&box] { box.rotate(180); });
    c.bind(cmd::mnu90, [&box] { box.rotate(270); });
    c.bind(cmd::mnuCustum, [&box] { box.customRotation(); });
    c.bind(cmd::mnuPlacement, [this] { tools_->typeTextBoxPlacement(); });
    c.bind(cmd::mnuCancel, [] {});  // only closes the menu

    // Toolbar1: each button runs the menu command behind it, whatever that
    // entry's own state.
    const std::pair<CommandKey, CommandKey> behind[] = {
        {cmd::Scan, cmd::mnuForm},    {cmd::Open_F, cmd::mnuOpen1}, {cmd::FormAjust, cmd::mnuFormAj},
        {cmd::Close_F, cmd::mnuPic},  {cmd::Del_F, cmd::mnuFkes},   {cmd::Open_C, cmd::mnuOpen2},
        {cmd::Close_C, cmd::mnuText}, {cmd::Del_C, cmd::mnuCGdel},  {cmd::Limit, cmd::mnuArea},
        {cmd::Preview, cmd::mnuPre},  {cmd::Print, cmd::mnuPrint},
        {cmd::About, cmd::mnuAbout},  {cmd::End, cmd::mnuEnd},
    };
    // The menu key is copied, and its handler is looked up at each press. Scan, for example, runs
    // whatever is bound to mnuForm, so a change to that binding reaches the button too.
    for (const auto &[button, menu] : behind)
        c.bind(button, [&c, menu = menu] { c.run(menu); });
    // Kept out of the table above because the tools are reset before the menu command runs.
    c.bind(cmd::New, [this, &c] {
        ResetTools();
        c.run(cmd::mnuNew);
    });
    // Not in the table either: the button calls exportPdfAndSay(), while mnuPDF calls exportPdf().
    c.bind(cmd::toPDF, [this] { print_->exportPdfAndSay(); });
    c.bind(cmd::Help, [this] {
        ClosePalettes();
        ws_.helpOpen = true;
        help_.showContext(60, this);
    });

    // Toolbar2
    c.bind(cmd::Text, [this] { tools_->select(ToolState::Text, ToolOrigin::Command); });
    // popup() returns at once. The entry picked from the menu then runs through its own binding,
    // such as mnuPicFromFile.
    c.bind(cmd::Picture, [this, &c] {
        ClosePalettes();
        c.submenu("mnuPicSelect")->popup(QCursor::pos());
    });
    c.bind(cmd::Figure, [this] { tools_->openShapePalette(); });
    c.bind(cmd::Idou, [this] { tools_->chooseSelectTool(); });
    c.bind(cmd::Erease, [this] { tools_->chooseEraseTool(); });
    c.bind(cmd::AllMove, [this] { tools_->openMoveAll(); });
    c.bind(cmd::LeftAjust, [this] { AlignLeft(ws_, *this); });
    c.bind(cmd::TopAjust, [this] { AlignTop(ws_, *this); });
    c.bind(cmd::Return, [this] { Undo(ws_, *this, *this, *tools_); });
    c.bind(cmd::Manual, [this] { openFreehandPad(); });
}

// Selects the freehand tool, runs the pad, then either arms the drawing for placing or falls back
// to the text tool. Nothing is put on the page here; the drawing waits in ws_.pendingPicture.
void MainWindow::openFreehandPad()
{
    // The tool first: the canvas shows the placing pointer while the pad is up.
    tools_->select(ToolState::Freehand, ToolOrigin::Command);
    const std::optional<QImage> drawing = freehand_->run(this);
    // No drawing came back. The text tool is chosen whichever tool was active before the pad, and
    // ws_.pendingPicture is left as it was.
    if (!drawing) {
        tools_->select(ToolState::Text, ToolOrigin::Command);
        return;
    }
    // Placed at a quarter of its pad size, white left out, by the next press.
    ws_.pendingPicture = PendingDrawing(*drawing, FreehandPad::kPlacedScale);
    // Selected again after the pad, this time with origin Tool instead of Command, and only once
    // the pending picture is stored, so the tool never becomes armed without its drawing.
    tools_->select(ToolState::Freehand, ToolOrigin::Tool);
}
