/*
 * Applies the menu's view choices and remembers them. Each toggle or choice changes the live state
 * first, in the workspace or the upright-digit switch, then writes it to the settings and
 * refreshes the menu checks from that state. Changing the digit pairs also marks text boxes and
 * page for redrawing.
 */
#include "view_options.h"

#include "command_host.h"
#include "command_keys.h"
#include "settings.h"
#include "vertical_text.h"
#include "workspace.h"

namespace {

// Paired by index with kGridStepsMm, so both must keep the same order.
constexpr CommandKey kStepEntries[] = {cmd::mnuGrid1, cmd::mnuGrid2_5, cmd::mnuGrid5, cmd::mnuGrid10};

}  // namespace

ViewOptions::ViewOptions(Workspace &ws, Settings &settings, CommandHost &commands)
    : ws_(ws), settings_(settings), commands_(commands)
{
}

void ViewOptions::load()
{
    SetUprightDigitPairs(settings_.startupBool(QStringLiteral("TateChuYoko")));
    showChecks();
}

void ViewOptions::showChecks()
{
    commands_.SetCommandChecked(cmd::mnuSnap, ws_.snapToGrid);
    // The comparison is exact: a step equal to none of the four leaves every entry unchecked.
    for (int i = 0; i < 4; ++i)
        commands_.SetCommandChecked(kStepEntries[i], ws_.gridStepMm == kGridStepsMm[i]);
    commands_.SetCommandChecked(cmd::mnuTateChuYoko, UprightDigitPairs());
}

void ViewOptions::toggleSnap()
{
    ws_.snapToGrid = !ws_.snapToGrid;
    settings_.setStartupBool(QStringLiteral("SnapToGrid"), ws_.snapToGrid);
    showChecks();
}

void ViewOptions::chooseGridStep(double stepMm)
{
    ws_.gridStepMm = stepMm;
    ws_.snapToGrid = true;
    settings_.setStartup(QStringLiteral("GridStep"), QString::number(stepMm));
    settings_.setStartupBool(QStringLiteral("SnapToGrid"), true);
    showChecks();
}

void ViewOptions::toggleUprightDigitPairs()
{
    SetUprightDigitPairs(!UprightDigitPairs());
    // Reads the switch after the flip, so the new value is stored.
    settings_.setStartupBool(QStringLiteral("TateChuYoko"), UprightDigitPairs());
    showChecks();
    // Every vertical box may change its length.
    ws_.damage.allTextBoxes();
    ws_.damage.page();
}
