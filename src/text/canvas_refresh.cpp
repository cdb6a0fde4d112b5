#include "canvas_refresh.h"

#include "text_box_views.h"
#include "workspace.h"

void RefreshCanvas(Workspace &ws, TextBoxViews &views, CanvasSurface &surface)
{
    if (ws.damage.isEmpty())
        return;
    const CanvasDamage::Changes changes = ws.damage.take();
    const bool textChanged = changes.allTextBoxes || !changes.textBoxes.isEmpty();
    if (changes.allTextBoxes)
        views.rebuild();
    else if (!ws.textBaked())
        for (int i : changes.textBoxes)
            views.showBox(i);
    // Baked text is in the raster: a box that moved or changed leaves
    // pixels anywhere on the page.
    if (changes.page || (ws.textBaked() && textChanged)) {
        surface.recomposePage();
        return;
    }
    for (const QRectF &r : changes.rectsTw)
        surface.recomposeRect(r);
}
