/*
 * Draws the preview's page picture through RenderPage(), with the form image behind it when the
 * document shows one. render() works out the twips per pixel from the paper size, gets the form
 * from formFor(), which keeps the last one read, and paints through the printer's map so that the
 * preview shifts as the print does.
 */
#include "preview_render.h"

#include "page_render.h"
#include "print_job.h"
#include "workspace.h"

#include <QFileInfo>
#include <QPainter>

// The printer's paper size counts only when both sides are positive; otherwise the document's page
// size stands in.
QSize PreviewPaperTw(const Workspace &ws)
{
    const PrinterMetrics &m = ws.printer.metrics;
    if (m.PaperWidth > 0 && m.PaperHeight > 0)
        return {m.PaperWidth, m.PaperHeight};
    return {ws.pageWidthTw(), ws.pageHeightTw()};
}

// The reference points into the cache, so the next call may overwrite what it refers to. A form
// whose picture is null never counts as a hit and is read again.
const PlacedForm &PreviewPainter::formFor(const PrintPage &page, double pixelsPerTw)
{
    const QDateTime modified = QFileInfo(page.formPath).lastModified();
    // A form read for a larger picture serves a smaller one: smooth
    // downscaling of it costs less than reading the file again.
    const bool same = cached_.path == page.formPath && cached_.modified == modified
                      && cached_.orientation == page.orientation && cached_.paperCode == page.paperCode
                      && cached_.pixelsPerTw >= pixelsPerTw && !cached_.form.picture.isNull();
    if (!same) {
        cached_.path = page.formPath;
        cached_.modified = modified;
        cached_.orientation = page.orientation;
        cached_.paperCode = page.paperCode;
        cached_.pixelsPerTw = pixelsPerTw;
        cached_.form = LoadFormForPage(page, pixelsPerTw);
    }
    return cached_.form;
}

QImage PreviewPainter::render(const Workspace &ws, QSize sizePx, const std::optional<AffineMap> &printerMap)
{
    if (sizePx.isEmpty())
        return {};
    QImage picture(sizePx, QImage::Format_RGB32);
    // QImage is null when its memory cannot be allocated; the caller then gets an empty picture.
    if (picture.isNull())
        return {};
    picture.fill(Qt::white);

    const QSize paperTw = PreviewPaperTw(ws);
    PageTarget target;
    // Twips per pixel on each axis: a paper 12000 twips wide on 800 pixels gives 15, and the form
    // is then asked for at 1/15 pixel per twip.
    target.scale = {ws.scale, double(paperTw.width()) / sizePx.width(), double(paperTw.height()) / sizePx.height()};
    target.texts = TextBoxes::All;
    PrintPage page = PrintPageFor(ws, nullptr);
    page.withForm = ws.formImage.shown;
    if (page.withForm) {
        const PlacedForm &form = formFor(page, 1.0 / target.scale.twipsPerUnitX);
        target.formPicture = form.picture;
        target.formRectTw = form.rectTw;
    }

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Only the page is drawn: the canvas holds nothing beyond it.
    const QRectF pageTw(0, 0, ws.pageWidthTw(), ws.pageHeightTw());
    // Set before the world transform, so the clip stays at the unshifted page while the map moves
    // the content.
    painter.setClipRect(QRectF(0, 0, pageTw.width() / target.scale.twipsPerUnitX,
                               pageTw.height() / target.scale.twipsPerUnitY));
    // The print transform works on paper twips; the picture has its own pixels.
    const double sx = target.scale.twipsPerUnitX, sy = target.scale.twipsPerUnitY;
    // Applied from left to right: at 15 twips per pixel, pixel 10 becomes 150 twips, a map
    // shifting by 30 makes it 180, and that returns as pixel 12.
    painter.setWorldTransform(QTransform::fromScale(sx, sy) * PrintTransformTw(printerMap)
                              * QTransform::fromScale(1 / sx, 1 / sy));
    RenderPage(painter, DocumentWithRecord(ws.doc, ws.data), target);
    return picture;
}
