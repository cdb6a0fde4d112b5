/*
 * Carries out the entry window's menu commands: each one updates the menu checks and
 * ws_.textEntry, and where needed the window and the settings. The size and position choices reach
 * the settings later, through StoreWorkspaceSettings(); the menu bar and font choices are written
 * at once, because that function leaves them out. showChecks() derives its checks from
 * ws_.textEntry, while the commands set the same entries directly. The font itself lives in the
 * window, from which storeEntryFont() reads it.
 */
#include "text_entry_commands.h"

#include "font_dialog.h"
#include "settings.h"
#include "command_host.h"
#include "text_entry_window.h"
#include "workspace.h"

namespace {

QString boolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

constexpr int kDefaultWidthTw = 10980;
constexpr int kDefaultHeightTw = 3180;

}  // namespace

TextEntryCommands::TextEntryCommands(Workspace &ws, CommandHost &host, Settings &settings, Prompts &prompts,
                                     TextEntryWindow &window)
    : ws_(ws), host_(host), settings_(settings), prompts_(prompts), window_(window)
{
}

void TextEntryCommands::showChecks()
{
    const TextEntryPlacement &t = ws_.textEntry;
    // Checked only when both measures match exactly; 10980 by 3000 leaves it off.
    host_.SetCommandChecked(cmd::mnuMiddle, t.widthTw == kDefaultWidthTw && t.heightTw == kDefaultHeightTw);
    host_.SetCommandChecked(cmd::mnuShowBar, t.menuBarShown);
    host_.SetCommandChecked(cmd::mnuNotShowBar, !t.menuBarShown);
    host_.SetCommandChecked(cmd::mnuW_i, t.atText);
    host_.SetCommandChecked(cmd::mnuW_n, !t.atText);
    host_.SetCommandChecked(cmd::mnuUser, t.userFont);
    host_.SetCommandChecked(cmd::mnuDefault, !t.userFont);
}

void TextEntryCommands::storeEntryFont()
{
    const TextStyle &f = window_.entryFont();
    // Writes True whatever the current mode, so call this only after userFont has been switched
    // on.
    settings_.setStartup(QStringLiteral("UserFont"), QStringLiteral("True"));
    settings_.setStartup(QStringLiteral("FontName"), f.fontName);
    settings_.setStartup(QStringLiteral("FontSize"), QString::number(f.fontSize));
    settings_.setStartup(QStringLiteral("FontBold"), boolText(f.bold));
    settings_.setStartup(QStringLiteral("FontItalic"), boolText(f.italic));
    settings_.setStartup(QStringLiteral("FontStrikethru"), boolText(f.strikethru));
    settings_.setStartup(QStringLiteral("FontUnderline"), boolText(f.underline));
    settings_.setStartup(QStringLiteral("ForeColor"), QString::number(f.foreColor));
}

// Only the remembered placement changes here; the window itself is not called.
void TextEntryCommands::defaultSize()
{
    host_.SetCommandChecked(cmd::mnuMiddle, true);
    ws_.textEntry.widthTw = kDefaultWidthTw;
    ws_.textEntry.heightTw = kDefaultHeightTw;
}

void TextEntryCommands::placeAtText(bool atText)
{
    host_.SetCommandChecked(cmd::mnuW_i, atText);
    host_.SetCommandChecked(cmd::mnuW_n, !atText);
    ws_.textEntry.atText = atText;
}

void TextEntryCommands::showMenuBar(bool shown)
{
    host_.SetCommandChecked(cmd::mnuShowBar, shown);
    host_.SetCommandChecked(cmd::mnuNotShowBar, !shown);
    ws_.textEntry.menuBarShown = shown;
    window_.setMenuBarShown(shown);
    settings_.setStartup(QStringLiteral("MenuBarShow"), boolText(shown));
}

void TextEntryCommands::useBuiltInFont()
{
    host_.SetCommandChecked(cmd::mnuDefault, true);
    host_.SetCommandChecked(cmd::mnuUser, false);
    ws_.textEntry.userFont = false;
    window_.ResetInputFont();
    // The same keys as in storeEntryFont(), so that no attribute of the former user font stays in
    // the settings. ForeColor 0 is black.
    settings_.setStartup(QStringLiteral("UserFont"), QStringLiteral("False"));
    settings_.setStartup(QStringLiteral("FontName"), QStringLiteral("ＭＳ Ｐ明朝"));
    settings_.setStartup(QStringLiteral("FontSize"), QStringLiteral("12"));
    for (const char *key : {"FontBold", "FontItalic", "FontStrikethru", "FontUnderline"})
        settings_.setStartup(QLatin1String(key), QStringLiteral("False"));
    settings_.setStartup(QStringLiteral("ForeColor"), QStringLiteral("0"));
}

void TextEntryCommands::chooseUserFont()
{
    host_.SetCommandChecked(cmd::mnuUser, true);
    host_.SetCommandChecked(cmd::mnuDefault, false);
    ws_.textEntry.userFont = true;
    // A copy, so cancelling leaves the window's font alone. User font mode stays on even then, and
    // storeEntryFont() saves the font the window already had.
    TextStyle font = window_.entryFont();
    if (ChooseFontDialog(prompts_, font) == 0)
        window_.setEntryFont(font);
    // Stored whether the dialog was confirmed or not.
    storeEntryFont();
    window_.SyncInputWindow();
}
