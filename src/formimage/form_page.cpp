/*
 * Works out how a picture of any size fills an A4 page and builds the page picture from it. The
 * plan comes first and needs just the picture's size; the stretched size follows from the plan,
 * and PlaceOnPage then turns and shifts the small result. ComposeFormPage does this for a whole
 * image, while FormPageSink does it for streamed rows through begin, rows and end, in that order.
 */
#include "form_page.h"

#include "image_transform.h"

#include <QPainter>

FormPage PlanFormPage(QSize sizePx, const FormPageInput &in)
{
    FormPage page;
    // A square picture counts as portrait, so on a landscape page it is turned by 270 degrees.
    page.landscapePicture = sizePx.height() < sizePx.width();
    page.landscapePage = in.orientation == 2;
    if (page.landscapePage) {
        // Only the offset depends on the paper; the page stays A4. With tppY at 15, paper 150
        // twips higher than A4's short side moves the picture 10 pixels down, and lower paper
        // gives a negative offset that moves it up.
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

QSize StretchedSizePx(const FormPage &plan, const FormPageInput &in)
{
    const QSize pagePx(in.scale.pxFromTwX(plan.pageWidthTw), in.scale.pxFromTwY(plan.pageHeightTw));
    // Stretching before the quarter turn gives the same pixels and turns far fewer of them.
    const bool quarter = plan.turnDegrees == 90 || plan.turnDegrees == 270;
    // For a page of 800 x 1100 pixels and a 90 degree turn, the picture is stretched to 1100 x
    // 800; the turn then makes it 800 x 1100.
    return quarter ? pagePx.transposed() : pagePx;
}

FormPage PlaceOnPage(FormPage plan, const QImage &stretched, const FormPageInput &in)
{
    if (stretched.isNull())
        return plan;
    QImage turned = imaging::Turn(stretched, plan.turnDegrees);
    if (turned.format() != QImage::Format_RGB32)
        turned = turned.convertToFormat(QImage::Format_RGB32);
    if (plan.offsetYPx == 0) {
        plan.picture = turned;
        return plan;
    }
    const QSize pagePx(in.scale.pxFromTwX(plan.pageWidthTw), in.scale.pxFromTwY(plan.pageHeightTw));
    QImage shifted(pagePx, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the strip uncovered by the shift has to be filled.
    // What moves past the opposite edge is cut off, and the page keeps its size.
    shifted.fill(Qt::white);
    QPainter p(&shifted);
    p.drawImage(0, plan.offsetYPx, turned);
    p.end();
    plan.picture = shifted;
    return plan;
}

FormPage ComposeFormPage(const QImage &picture, const FormPageInput &in)
{
    const FormPage plan = PlanFormPage(picture.size(), in);
    if (picture.isNull())
        return plan;
    return PlaceOnPage(plan, imaging::Stretch(picture, StretchedSizePx(plan, in), true), in);
}

// Replaces both the plan and the shrinking sink, so nothing from an earlier picture is carried
// over.
bool FormPageSink::begin(const imaging::PictureHeader &header)
{
    page_ = PlanFormPage(QSize(header.widthPx, header.heightPx), in_);
    shrink_.emplace(StretchedSizePx(page_, in_));
    return shrink_->begin(header);
}

bool FormPageSink::rows(int y, int count, const uchar *data, qsizetype stride)
{
    return shrink_ && shrink_->rows(y, count, data, stride);
}

bool FormPageSink::end()
{
    if (!shrink_ || !shrink_->end())
        return false;
    page_ = PlaceOnPage(page_, shrink_->picture(), in_);
    // Once the page is made the shrinking sink is dropped; further rows() or end() calls return
    // false until begin() is called again.
    shrink_.reset();
    return !page_.picture.isNull();
}

CorrectionLayout CorrectionDialogLayout(bool landscapePicture)
{
    if (landscapePicture)
        return {8170, 5954, 9780, 8820, 7095, 8880};
    return {5954, 8170, 7545, 11085, 5640, 6660};
}
