// The user's choices of how the page is edited and laid out that the menus
// toggle and the settings remember: snapping to the grid with its step, and
// two-digit numbers upright in vertical text.
#pragma once

class CommandHost;
class Settings;
struct Workspace;

class ViewOptions {
public:
    ViewOptions(Workspace &ws, Settings &settings, CommandHost &commands);

    // From the settings at start-up, menu checks included.
    void load();

    void toggleSnap();                 // mnuSnap
    void chooseGridStep(double stepMm);  // mnuGrid1 .. mnuGrid10: also turns snapping on
    void toggleUprightDigitPairs();    // mnuTateChuYoko

private:
    void showChecks();

    Workspace &ws_;
    Settings &settings_;
    CommandHost &commands_;
};
