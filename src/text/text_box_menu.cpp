/*
 * Runs the context menu commands on one text box, the one whose index is in ws_.textUnderEdit.
 * popup() sets that index through prepare() and shows the menu; the chosen entry returns by name
 * through handleMenu(), which calls the command. The commands check the index again, give the undo
 * state a copy of the box before changing it, then update model and view and mark the document
 * modified.
 */
#include "text_box_menu.h"

#include "angle_dialog.h"
#include "font_dialog.h"
#include "shell.h"
#include "status_line.h"
#include "text_box_views.h"
#include "text_rotation.h"
#include "workspace.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TextBoxMenu::TextBoxMenu(Workspace &ws, Shell &shell, Prompts &prompts, TextBoxViews &views, QWidget *menuRoot)
    : ws_(ws), shell_(shell), prompts_(prompts), views_(views), menuRoot_(menuRoot)
{
}

bool TextBoxMenu::validIndex() const
{
    return ws_.textUnderEdit >= 0 && ws_.textUnderEdit < ws_.doc.textBoxes.size();
}

void TextBoxMenu::prepare(int index)
{
    // Stored even when out of range, so a command that follows finds an invalid index and does
    // nothing, rather than acting on the box chosen earlier.
    ws_.textUnderEdit = index;
    if (!validIndex())
        return;
    const TextBox &box = ws_.doc.textBoxes.at(index);
    ws_.undo.keepText(index, box);
    if (QAction *zero = menuRoot_ ? menuRoot_->findChild<QAction *>(QStringLiteral("mnu0")) : nullptr)
        zero->setVisible(box.rotationAngle != 0);
}

void TextBoxMenu::popup(int index, QPoint globalPos)
{
    prepare(index);
    if (!validIndex())
        return;
    StatusLine(menuRoot_).describeText(ws_.doc.textBoxes.at(index).caption);
    if (QMenu *menu = menuRoot_ ? menuRoot_->findChild<QMenu *>(QStringLiteral("mnuShushoku")) : nullptr)
        menu->exec(globalPos);
}

bool TextBoxMenu::handleMenu(const QString &name)
{
    // For the quarter turns, the number in the entry name and the angle passed on add up to 360,
    // since stored angles run counter-clockwise: mnu270 passes 90. mnuCancel is recognised but
    // does nothing.
    if (name == QLatin1String("mnu0"))
        rotate(0);
    else if (name == QLatin1String("mnu270"))
        rotate(90);
    else if (name == QLatin1String("mnu180"))
        rotate(180);
    else if (name == QLatin1String("mnu90"))
        rotate(270);
    else if (name == QLatin1String("mnuCustum"))
        customRotation();
    else if (name == QLatin1String("mnuFont"))
        changeFont();
    else if (name != QLatin1String("mnuCancel"))
        return false;
    return true;
}

void TextBoxMenu::rotate(int angle)
{
    if (!validIndex())
        return;
    const int i = ws_.textUnderEdit;
    TextBox &box = ws_.doc.textBoxes[i];
    ws_.undo.keepText(i, box);
    if (angle == 0) {
        box.rotationAngle = 0;
        views_.removePicture(i);
        views_.placeLabel(i, true);
        // Ten twips per point is half the font size, as a point is 20 twips: 12 points put the
        // reported position 120 twips below the top.
        StatusLine(menuRoot_).setLblEnd(units::PositionText(box.leftTw, box.topTw + box.fontSize * 10));
    } else {
        LoadRotate(ws_, views_);
        if (QLabel *picture = views_.picture(i))
            picture->clear();
        RotateText3(ws_, views_, i, angle);
        box.rotationAngle = angle;
    }
    ws_.undo.lastOperation = undo_code::TextRotated;
    ws_.doc.modified = true;
}

void TextBoxMenu::applyCustomAngle(int angle)
{
    if (angle == 0 || angle == 360 || !validIndex())
        return;
    // Brings other values into 0 to 359: -90 becomes 270 and 450 becomes 90.
    angle = ((angle % 360) + 360) % 360;
    const int i = ws_.textUnderEdit;
    ws_.undo.keepText(i, ws_.doc.textBoxes.at(i));
    LoadRotate(ws_, views_);
    RotateText3(ws_, views_, i, angle);
    ws_.doc.textBoxes[i].rotationAngle = angle;
    ws_.undo.lastOperation = undo_code::TextRotated;
    ws_.doc.modified = true;
}

void TextBoxMenu::customRotation()
{
    AngleDialog dialog(menuRoot_);
    if (dialog.exec() == QDialog::Accepted)
        applyCustomAngle(dialog.resultAngle());
}

void TextBoxMenu::changeFont()
{
    if (!validIndex())
        return;
    const int i = ws_.textUnderEdit;
    ws_.undo.keepText(i, ws_.doc.textBoxes.at(i));
    ws_.undo.lastOperation = undo_code::TextEdited;
    const TextBox &box = ws_.doc.textBoxes.at(i);
    // The dialog works on this copy, so cancelling leaves the box, its view and the modified flag
    // as they were.
    FontChoice font{box.fontName, double(units::roundHalfEven(box.fontSize)), box.bold, box.italic,
                    box.strikethru, box.underline, box.foreColor};
    if (ChooseFontDialog(prompts_, font) != 0)
        return;
    TextBox &changed = ws_.doc.textBoxes[i];
    ApplyFont(changed, font);
    ws_.doc.modified = true;
    views_.showBox(i);
}
