/*
 * Carries out the menu commands on the box that ws.textUnderEdit names. prepare sets that index
 * and saves the box for Undo before the menu opens; the commands themselves save nothing here, so
 * it has to run first. The changes go through text_edits, and a box that is turned is then also
 * rendered to the work file.
 */
#include "text_box_commands.h"

#include "angle_dialog.h"
#include "font_dialog.h"
#include "command_host.h"
#include "tool_host.h"
#include "status_line.h"
#include "text_box_views.h"
#include "text_edits.h"
#include "turned_text.h"
#include "workspace.h"

#include "gif_file.h"

namespace {

// The turned text also goes to the work file "TMP.gif", white transparent,
// as other programs expect it there.
void writeTurnedTextWorkFile(const Workspace &ws, int index)
{
    // With no work directory nothing is written. The file name is appended without a separator, so
    // tempDir has to end in one.
    if (ws.tempDir.isEmpty())
        return;
    const TextBox &box = ws.doc.textBoxes.at(index);
    const RotatedText r = RenderRotatedText(box, box.rotationAngle, ws.scale);
    imaging::SaveGifWithTransparentColour(ws.tempDir + QStringLiteral("TMP.gif"), r.image, qRgb(255, 255, 255));
}

}  // namespace

TextBoxCommands::TextBoxCommands(Workspace &ws, ToolHost &host, CommandHost &commands, Prompts &prompts,
                                 TextBoxViews &views)
    : ws_(ws), host_(host), commands_(commands), prompts_(prompts), views_(views)
{
}

bool TextBoxCommands::validIndex() const
{
    return ws_.textUnderEdit >= 0 && ws_.textUnderEdit < ws_.doc.textBoxes.size();
}

void TextBoxCommands::prepare(int index)
{
    // Set even when out of range: validIndex then makes the commands that follow do nothing.
    ws_.textUnderEdit = index;
    if (!validIndex())
        return;
    const TextBox &box = ws_.doc.textBoxes.at(index);
    ws_.undo.keepText(index, box);
    commands_.SetCommandVisible(cmd::mnu0, box.rotationAngle != 0);
}

void TextBoxCommands::popup(int index, QPoint globalPos)
{
    // Run before the menu opens, so that the visibility of its entries already fits this box.
    prepare(index);
    if (!validIndex())
        return;
    StatusLine(host_).describeText(ws_.doc.textBoxes.at(index).caption);
    host_.PopupTextBoxMenu(globalPos);
}

// Does not check the index, so callers must. The work file is written second because it reads the
// new angle from the box.
void TextBoxCommands::turn(int angle)
{
    const int i = ws_.textUnderEdit;
    text_edits::TurnText(ws_, i, angle);
    writeTurnedTextWorkFile(ws_, i);
}

void TextBoxCommands::rotate(int angle)
{
    if (!validIndex())
        return;
    if (angle != 0) {
        turn(angle);
        return;
    }
    const int i = ws_.textUnderEdit;
    text_edits::TurnText(ws_, i, 0);
    const TextBox &box = ws_.doc.textBoxes.at(i);
    // The readout lies ten twips per unit of font size below the top: size 12 at top 1000 gives
    // 1120.
    StatusLine(host_).setStartPoint(units::PositionText(box.leftTw, box.topTw + box.fontSize * 10));
}

void TextBoxCommands::applyCustomAngle(int angle)
{
    if (angle == 0 || angle == 360 || !validIndex())
        return;
    turn(angle);
}

void TextBoxCommands::customRotation()
{
    // Without a canvas the dialog has no parent window.
    AngleDialog dialog(views_.canvas() ? views_.canvas()->window() : nullptr);
    if (dialog.exec() == QDialog::Accepted)
        applyCustomAngle(dialog.resultAngle());
}

void TextBoxCommands::changeFont()
{
    if (!validIndex())
        return;
    const int i = ws_.textUnderEdit;
    TextStyle style = ws_.doc.textBoxes.at(i).style();
    // The dialog starts from a whole size, with halves going to the even number: 10.5 becomes 10
    // and 11.5 becomes 12.
    style.fontSize = double(units::roundHalfEven(style.fontSize));
    // A result other than 0 leaves the box as it was, its unrounded size included.
    if (ChooseFontDialog(prompts_, style) != 0)
        return;
    text_edits::ChangeFont(ws_, i, style);
    // The work file shows turned text, so an upright box does not touch it.
    if (ws_.doc.textBoxes.at(i).rotationAngle != 0)
        writeTurnedTextWorkFile(ws_, i);
}
