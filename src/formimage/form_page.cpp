#include "form_page.h"

#include "image_transform.h"

#include <QPainter>

FormPage PlanFormPage(QSize sizePx, const FormPageInput &in)
{
    FormPage page;
    page.landscapePicture = sizePx.height() < sizePx.width();
    page.landscapePage = in.orientation == 2;
    if (page.landscapePage) {
        page.pageWidthTw = units::kA4LongTw;
        page.pageHeightTw = units::kA4ShortTw;
        page.turnDegrees = page.landscapePicture ? 0 : 270;
        // On other paper the page keeps its bottom edge on the paper's bottom edge.
        if (!page.landscapePicture && in.paperSize != 9)
            page.offsetYPx = int(units::roundHalfEven(double(in.paperHeightTw - units::kA4ShortTw) / in.scale.tppY));
    } else {
        page.turnDegrees = page.landscapePicture ? 90 : 0;
    }
    return page;
}

FormPage ComposeFormPage(const QImage &picture, const FormPageInput &in)
{
    FormPage page = PlanFormPage(picture.size(), in);
    if (picture.isNull())
        return page;
    const QSize pagePx(in.scale.pxFromTwX(page.pageWidthTw), in.scale.pxFromTwY(page.pageHeightTw));
    // Stretching before the quarter turn gives the same pixels and turns far fewer of them.
    const bool quarter = page.turnDegrees == 90 || page.turnDegrees == 270;
    const QImage stretched = imaging::Stretch(picture, quarter ? pagePx.transposed() : pagePx, true);
    QImage turned = imaging::Turn(stretched, page.turnDegrees);
    if (turned.format() != QImage::Format_RGB32)
        turned = turned.convertToFormat(QImage::Format_RGB32);
    if (page.offsetYPx == 0) {
        page.picture = turned;
        return page;
    }
    QImage shifted(pagePx, QImage::Format_RGB32);
    shifted.fill(Qt::white);
    QPainter p(&shifted);
    p.drawImage(0, page.offsetYPx, turned);
    p.end();
    page.picture = shifted;
    return page;
}

CorrectionLayout CorrectionDialogLayout(bool landscapePicture)
{
    if (landscapePicture)
        return {8170, 5954, 9780, 8820, 7095, 8880};
    return {5954, 8170, 7545, 11085, 5640, 6660};
}
