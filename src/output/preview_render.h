// The print preview's page picture, drawn by the page renderer at the
// picture's own size: sharp at every zoom level, where a stretched copy of
// the screen canvas would blur.
#pragma once

#include "print_render.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

struct Workspace;

// The paper the preview shows, in twips as the page lies: the printer's
// paper, or A4 in the page's orientation when the printer gave no size.
QSize PreviewPaperTw(const Workspace &ws);

class PreviewPainter {
public:
    // The top-left paper-sized part of the page as the canvas shows it (form
    // image, items, text), `sizePx` device pixels over the whole paper.
    // Paper beyond the page is white. With `printerMap` (the calibration
    // profile of the paper source) the page is drawn through its inverse,
    // as the printer is sent it.
    QImage render(const Workspace &ws, QSize sizePx, const std::optional<AffineMap> &printerMap = std::nullopt);
    // Forget the form read for the last picture (a new form, a new session).
    void clear() { cached_ = {}; }

private:
    struct CachedForm {
        QString path;
        QDateTime modified;
        int orientation = 0;
        int paperCode = 0;
        double pixelsPerTw = 0;
        PlacedForm form;
    };
    const PlacedForm &formFor(const PrintPage &page, double pixelsPerTw);

    CachedForm cached_;
};
