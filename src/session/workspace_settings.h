// Which "Startup" settings fill which Workspace fields, both ways. The main
// window's own place and size are the window's business, not listed here.
#pragma once

class Settings;
struct Workspace;

// The text entry window's place and choices, the scanner values, the print
// shift and the remembered printer.
void LoadWorkspaceSettings(const Settings &settings, Workspace &ws);
void StoreWorkspaceSettings(const Workspace &ws, Settings &settings);
