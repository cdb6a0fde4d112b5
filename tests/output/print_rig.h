// One window's worth of printing without the window: the print commands
// over their own workspace, with their settings in a file of their own.
#pragma once

#include "null_hosts.h"
#include "print_commands.h"
#include "printer_setup.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QDir>
#include <QString>

struct PrintRig {
    PrintRig(const QString &folder, const QString &name)
        : settings(QDir(folder).filePath(name + QStringLiteral(".ini")))
    {
        ws.tempDir = folder + QLatin1Char('/');
    }
    Settings settings;
    Workspace ws;
    NullCommandHost shell;
    ScriptedPrompts prompts;
    PrinterSetup setup{ws, settings, shell};
    PrintCommands commands{ws, shell, prompts, setup, [] {}};
};
