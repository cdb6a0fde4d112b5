/*
 * Keeps the text's live or baked state in line with the tool and has the shell redraw the page or
 * a rectangle of it. The state is compared first, so SetTextBaked is called only for a change.
 */
#include "canvas_repaint.h"

#include "composition.h"
#include "shell.h"
#include "workspace.h"

namespace {

void defaultPointerForTextTool(const Workspace &ws, Shell &shell)
{
    if (ws.toolState == tool::Text)
        shell.SetCanvasCursor(0);
}

}  // namespace

void AfterForm(Workspace &ws, Shell &shell)
{
    const bool baked = !tool::KeepsTextLive(ws.toolState);
    if (baked != ws.textBaked)
        shell.SetTextBaked(baked);
    else
        shell.RecomposeCanvas();
    defaultPointerForTextTool(ws, shell);
}

void AfterForm2(Shell &shell) { shell.RecomposeCanvas(); }

void AfterChange(Shell &shell, double x1, double y1, double x2, double y2)
{
    // normalized() swaps reversed corners: (300, 200) and (100, 50) give a rectangle at (100, 50),
    // 200 wide and 150 high.
    shell.RecomposeCanvasRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void ForShape(Workspace &ws, Shell &shell)
{
    if (!ws.textBaked)
        shell.SetTextBaked(true);
}

void ForString2(Workspace &ws, Shell &shell)
{
    if (ws.textBaked)
        shell.SetTextBaked(false);
    defaultPointerForTextTool(ws, shell);
}

void PartialErase3(Shell &shell, double x1, double y1, double x2, double y2)
{
    shell.RecomposeCanvasRect(PartialEraseRectTw(x1, y1, x2, y2));
}
