#include "text_entry_commands.h"

#include "font_dialog.h"
#include "settings.h"
#include "text_entry_window.h"
#include "workspace.h"

#include <QAction>
#include <QWidget>

namespace {

QString boolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

TextEntryCommands::TextEntryCommands(Workspace &ws, Settings &settings, Prompts &prompts,
                                     TextEntryWindow &window, QWidget *menuRoot)
    : ws_(ws), settings_(settings), prompts_(prompts), window_(window), menuRoot_(menuRoot)
{
}

void TextEntryCommands::check(const char *on, const char *off)
{
    if (!menuRoot_)
        return;
    if (QAction *a = menuRoot_->findChild<QAction *>(QLatin1String(on)))
        a->setChecked(true);
    if (off)
        if (QAction *a = menuRoot_->findChild<QAction *>(QLatin1String(off)))
            a->setChecked(false);
}

void TextEntryCommands::storeEntryFont()
{
    const FontChoice &f = window_.entryFont();
    settings_.setStartup(QStringLiteral("UserFont"), QStringLiteral("True"));
    settings_.setStartup(QStringLiteral("FontName"), f.name);
    settings_.setStartup(QStringLiteral("FontSize"), QString::number(f.size));
    settings_.setStartup(QStringLiteral("FontBold"), boolText(f.bold));
    settings_.setStartup(QStringLiteral("FontItalic"), boolText(f.italic));
    settings_.setStartup(QStringLiteral("FontStrikethru"), boolText(f.strikethru));
    settings_.setStartup(QStringLiteral("FontUnderline"), boolText(f.underline));
    settings_.setStartup(QStringLiteral("ForeColor"), QString::number(f.color));
}

bool TextEntryCommands::handleMenu(const QString &name)
{
    TextEntryPlacement &t = ws_.textEntry;
    if (name == QLatin1String("mnuMiddle")) {
        check("mnuMiddle");
        t.widthTw = 10980;
        t.heightTw = 3180;
    } else if (name == QLatin1String("mnuW_i")) {
        check("mnuW_i", "mnuW_n");
        t.atText = true;
    } else if (name == QLatin1String("mnuW_n")) {
        check("mnuW_n", "mnuW_i");
        t.atText = false;
    } else if (name == QLatin1String("mnuShowBar") || name == QLatin1String("mnuNotShowBar")) {
        const bool shown = name == QLatin1String("mnuShowBar");
        check(shown ? "mnuShowBar" : "mnuNotShowBar", shown ? "mnuNotShowBar" : "mnuShowBar");
        t.menuBarShown = shown;
        window_.setMenuBarShown(shown);
        settings_.setStartup(QStringLiteral("MenuBarShow"), boolText(shown));
    } else if (name == QLatin1String("mnuDefault")) {
        check("mnuDefault", "mnuUser");
        t.userFont = false;
        window_.ResetInputFont();
        settings_.setStartup(QStringLiteral("UserFont"), QStringLiteral("False"));
        settings_.setStartup(QStringLiteral("FontName"), QStringLiteral("ＭＳ Ｐ明朝"));
        settings_.setStartup(QStringLiteral("FontSize"), QStringLiteral("12"));
        for (const char *key : {"FontBold", "FontItalic", "FontStrikethru", "FontUnderline"})
            settings_.setStartup(QLatin1String(key), QStringLiteral("False"));
        settings_.setStartup(QStringLiteral("ForeColor"), QStringLiteral("0"));
    } else if (name == QLatin1String("mnuUser")) {
        check("mnuUser", "mnuDefault");
        t.userFont = true;
        FontChoice font = window_.entryFont();
        if (ChooseFontDialog(prompts_, font) == 0)
            window_.setEntryFont(font);
        // Stored whether the dialog was confirmed or not.
        storeEntryFont();
        window_.SyncInputWindow();
    } else {
        return false;
    }
    return true;
}
