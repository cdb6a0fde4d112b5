/*
 * Copies the persisted startup entries into the Workspace fields and writes them back, one
 * function for each direction, with no state kept between them. Both sides must agree on the key
 * and on the text form of a value, since nothing else ties them together. MenuBarShow, UserFont
 * and NowPrinter are read here but not written, so a change to those fields does not reach the
 * settings through the store function.
 */
#include "workspace_settings.h"

#include "print_shift.h"

#include "settings.h"
#include "workspace.h"

void LoadWorkspaceSettings(const Settings &s, Workspace &ws)
{
    TextEntryPlacement &t = ws.textEntry;
    t.leftTw = s.startupInt("WinSizeL");
    t.topTw = s.startupInt("WinSizeT");
    t.widthTw = s.startupInt("WinSizeW");
    t.heightTw = s.startupInt("WinSizeH");
    t.menuBarShown = s.startupBool("MenuBarShow");
    t.atText = s.startupBool("WinPlace");
    t.userFont = s.startupBool("UserFont");

    ScannerValues &sc = ws.scanner;
    sc.scannerName = s.startup("ScannerName");
    sc.threshold = s.startupInt("ScanThreshold");
    sc.bright = s.startupInt("ScanBright");
    sc.bright2 = s.startupInt("ScanBright2");
    sc.contrast = s.startupInt("ScanContrast");
    sc.contrast2 = s.startupInt("ScanContrast2");
    sc.pixType = s.startupInt("PixType");
    sc.extended = s.startupBool("Extended");

    ws.printShift.userXmm = print_shift::ReadMm(s.startup("UserX"));
    ws.printShift.userYmm = print_shift::ReadMm(s.startup("UserY"));
    ws.printer.name = s.startup("NowPrinter");
    ws.snapToGrid = s.startupBool("SnapToGrid");
    // A step that is none of the offered ones keeps the default.
    const double step = s.startup("GridStep").toDouble();
    ws.gridStepMm = 5;
    for (double offered : kGridStepsMm)
        if (step == offered)
            ws.gridStepMm = offered;
}

void StoreWorkspaceSettings(const Workspace &ws, Settings &s)
{
    const TextEntryPlacement &t = ws.textEntry;
    s.setStartupBool("WinPlace", t.atText);
    s.setStartup("WinSizeL", QString::number(t.leftTw));
    s.setStartup("WinSizeT", QString::number(t.topTw));
    s.setStartup("WinSizeW", QString::number(t.widthTw));
    s.setStartup("WinSizeH", QString::number(t.heightTw));

    const ScannerValues &sc = ws.scanner;
    s.setStartup("ScannerName", sc.scannerName);
    s.setStartup("ScanThreshold", QString::number(sc.threshold));
    s.setStartup("ScanBright", QString::number(sc.bright));
    s.setStartup("ScanBright2", QString::number(sc.bright2));
    s.setStartup("ScanContrast", QString::number(sc.contrast));
    s.setStartup("ScanContrast2", QString::number(sc.contrast2));
    s.setStartup("PixType", QString::number(sc.pixType));
    s.setStartupBool("Extended", sc.extended);
    s.setStartup("UserX", print_shift::StoredText(ws.printShift.userXmm));
    s.setStartup("UserY", print_shift::StoredText(ws.printShift.userYmm));
    s.setStartupBool("SnapToGrid", ws.snapToGrid);
    // QString::number writes six significant digits and loading compares with ==, so an offered
    // step must survive that text: 2.5 becomes "2.5" and reads back equal.
    s.setStartup("GridStep", QString::number(ws.gridStepMm));
}
