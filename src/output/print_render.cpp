#include "print_render.h"

#include "form_page.h"
#include "image_transform.h"
#include "item_kind.h"
#include "page_render.h"
#include "pdf_media_box.h"
#include "shrunk_picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The vector path embeds the form at no more than this: sharper than any
// printed form needs, and a 600-dpi scan stays quick to send.
constexpr double kVectorFormDpi = 300;
constexpr double kTwipsPerInch = 1440;

struct LoadedForm {
    QImage picture;
    FormPlacement place;
};

// The form read for the first page of a document, kept for its other pages:
// the pages of a batch share their paper and their form, which is decoded
// once (and written into the PDF once).
struct FormCache {
    bool filled = false;
    std::optional<LoadedForm> form;
    bool unreadable = false;
};

// The form as it goes on this paper, turned as the canvas shows it, or
// nothing when none is asked for or its file cannot be read. pixelsFor
// gives the picture's size for its rectangle (twips) from the turned
// picture's own size. The file is read straight at that size (before the
// turn: far fewer pixels to turn).
template <typename PixelsFor>
std::optional<LoadedForm> readForm(const PrintPage &page, PrintResult &result, PixelsFor pixelsFor)
{
    if (!page.withForm || page.formPath.isEmpty())
        return std::nullopt;
    const std::optional<QSize> ownPx = imaging::PictureSize(page.formPath);
    LoadedForm form;
    if (ownPx) {
        form.place = PlaceFormOnPaper(*ownPx, page);
        const bool quarter = form.place.turnDegrees == 90 || form.place.turnDegrees == 270;
        const QSize sizePx = pixelsFor(form.place.rectTw.size(), quarter ? ownPx->transposed() : *ownPx);
        const QImage read = imaging::LoadPictureAtSize(page.formPath, quarter ? sizePx.transposed() : sizePx);
        if (!read.isNull())
            form.picture = form.place.turnDegrees ? imaging::Turn(read, form.place.turnDegrees) : read;
    }
    if (form.picture.isNull()) {
        result.formUnreadable = true;
        return std::nullopt;
    }
    if (form.picture.format() != QImage::Format_RGB32)
        form.picture = form.picture.convertToFormat(QImage::Format_RGB32);
    return form;
}

// readForm for the first page, the cache's copy for the others.
template <typename PixelsFor>
std::optional<LoadedForm> loadForm(const PrintPage &page, PrintResult &result, PixelsFor pixelsFor, FormCache &cache)
{
    if (!cache.filled) {
        PrintResult read;
        cache.form = readForm(page, read, pixelsFor);
        cache.unreadable = read.formUnreadable;
        cache.filled = true;
    }
    result.formUnreadable = result.formUnreadable || cache.unreadable;
    return cache.form;
}

// The largest page bitmap within the budget: 4 times the 96-dpi page, then
// 0.2 less at a time down to the 96-dpi page itself.
QImage pageBitmap(QSize pageTw, qint64 budgetBytes, double *factor)
{
    for (int tenths = 40; tenths >= 10; tenths -= 2) {
        const double s = tenths / 10.0;
        const int w = int(units::roundHalfEven(s * pageTw.width() / 15.0));
        const int h = int(units::roundHalfEven(s * pageTw.height() / 15.0));
        if (qint64(w) * h * 4 > budgetBytes)
            continue;
        QImage bitmap(w, h, QImage::Format_RGB32);
        if (bitmap.isNull())
            continue;
        *factor = s;
        return bitmap;
    }
    return {};
}

PageTarget paperTarget(const PrintPage &page)
{
    PageTarget t;
    t.scale = {page.screen, 1, 1};
    // Page (0, 0) on the paper's corner, then the shift moves everything.
    t.originTw = QPointF(-page.shiftXtw, -page.shiftYtw);
    t.fillWhite = false;
    t.order = PaintOrder::WhiteFirst;
    return t;
}

// Raster path: the form and the items in one bitmap, drawn over the page,
// then the text on top as text.
PrintResult rasterPage(QPainter &painter, const Document &doc, const PrintPage &page, FormCache &forms)
{
    PrintResult result;
    const QSize pageTw = page.pageTw();
    double s = 0;
    QImage bitmap = pageBitmap(pageTw, page.rasterBudgetBytes, &s);
    if (bitmap.isNull()) {
        result.status = PrintResult::Status::NoPageBitmap;
        return result;
    }
    result.rasterFactor = s;
    result.bitmapPx = bitmap.size();

    PageTarget bt;
    bt.scale = {page.screen, double(pageTw.width()) / bitmap.width(), double(pageTw.height()) / bitmap.height()};
    bt.texts = TextBoxes::None;
    const auto bitmapPixels = [&](QSizeF tw, QSize) {
        return QSize(int(units::roundHalfEven(tw.width() / bt.scale.twipsPerUnitX)),
                     int(units::roundHalfEven(tw.height() / bt.scale.twipsPerUnitY)));
    };
    std::optional<LoadedForm> form = loadForm(page, result, bitmapPixels, forms);
    const bool formShown = form.has_value();
    if (form) {
        if (form->place.rectTw == QRectF(QPointF(0, 0), QSizeF(pageTw)) && form->picture.size() == bitmap.size()) {
            // The form covers the page: it is the bitmap, no second copy.
            bitmap = std::move(form->picture);
            bt.fillWhite = false;
        } else {
            bt.formPicture = std::move(form->picture);
            bt.formRectTw = form->place.rectTw;
        }
        form.reset();
    }
    {
        QPainter bp(&bitmap);
        RenderPage(bp, doc, bt);
    }

    const PageTarget paper = paperTarget(page);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Items alone are kept exact (and mostly white, so quick to pack); a
    // page holding a scanned form goes as a high-quality JPEG, ten times
    // quicker to write than the raw pixels and as good on paper.
    painter.setRenderHint(QPainter::LosslessImageRendering, !formShown);
    // Ink drawn at a coordinate fills the device unit after it, so its
    // centre lies half a unit further on: half a bitmap pixel here, half a
    // twip on the paper. The bitmap is moved back by the difference, so that
    // items land where the vector path puts them.
    const QPointF halfPixelTw(bt.scale.twipsPerUnitX / 2 - 0.5, bt.scale.twipsPerUnitY / 2 - 0.5);
    painter.drawImage(QRectF(-paper.originTw - halfPixelTw, QSizeF(pageTw)), bitmap);
    painter.restore();
    bitmap = QImage();

    PageTarget text = paper;
    text.drawItems = false;
    RenderPage(painter, doc, text);
    return result;
}

PrintResult vectorPage(QPainter &painter, const Document &doc, const PrintPage &page, FormCache &forms)
{
    PrintResult result;
    PageTarget t = paperTarget(page);
    // Never stretched up past the picture's own pixels.
    const auto formPixels = [](QSizeF tw, QSize ownPx) {
        return QSize(std::min(ownPx.width(), int(std::lround(tw.width() * kVectorFormDpi / kTwipsPerInch))),
                     std::min(ownPx.height(), int(std::lround(tw.height() * kVectorFormDpi / kTwipsPerInch))));
    };
    if (std::optional<LoadedForm> form = loadForm(page, result, formPixels, forms)) {
        t.formPicture = std::move(form->picture);
        t.formRectTw = form->place.rectTw;
    }
    RenderPage(painter, doc, t);
    return result;
}

}  // namespace

QSize PrintPage::pageTw() const
{
    return landscape() ? QSize(units::kA4LongTw, units::kA4ShortTw) : QSize(units::kA4ShortTw, units::kA4LongTw);
}

QSizeF PrintPage::paperTw() const
{
    const QSizeF tw = paperPt * units::kTwipsPerPoint;
    return landscape() ? tw.transposed() : tw;
}

bool NeedsRasterPath(const ItemTable &items)
{
    for (int r = 0; r < items.count(); ++r) {
        switch (KindOf(items.Kind(r))) {
        case ItemKind::CheckMark:
        case ItemKind::MaskedPicture:
        case ItemKind::KeyedPng:
        case ItemKind::KeyedPicture:
        case ItemKind::Freehand:
            return true;
        default: break;
        }
    }
    return false;
}

FormPlacement PlaceFormOnPaper(QSize picturePx, const PrintPage &page)
{
    FormPageInput in;
    in.orientation = page.orientation;
    in.paperSize = page.paperCode;
    in.paperHeightTw = int(std::lround(page.paperTw().height()));
    in.scale = page.screen;
    const FormPage plan = PlanFormPage(picturePx, in);
    FormPlacement place;
    place.turnDegrees = plan.turnDegrees;
    place.rectTw = QRectF(QPointF(0, 0), QSizeF(page.pageTw()));
    // On landscape paper other than A4 an upright form keeps its bottom
    // edge on the paper's bottom edge, as the canvas shows it.
    if (plan.landscapePage && !plan.landscapePicture && page.paperCode != 9)
        place.rectTw.moveTop(page.paperTw().height() - units::kA4ShortTw);
    return place;
}

PlacedForm LoadFormForPage(const PrintPage &page, double pixelsPerTw)
{
    const auto pixels = [pixelsPerTw](QSizeF tw, QSize ownPx) {
        return QSize(std::clamp(int(std::lround(tw.width() * pixelsPerTw)), 1, ownPx.width()),
                     std::clamp(int(std::lround(tw.height() * pixelsPerTw)), 1, ownPx.height()));
    };
    PrintResult unused;
    PlacedForm placed;
    if (std::optional<LoadedForm> form = readForm(page, unused, pixels)) {
        placed.picture = std::move(form->picture);
        placed.rectTw = form->place.rectTw;
    }
    return placed;
}

PrintResult WritePrintPdf(const Document &doc, const PrintPage &page, const QString &pdfPath)
{
    bool given = false;
    const NextPageDocument once = [&](const Document *&next) {
        if (given)
            return PageStep::End;
        given = true;
        next = &doc;
        return PageStep::Page;
    };
    return WritePrintPdfPages(once, doc.printDocName, page, pdfPath);
}

PrintResult WritePrintPdfPages(const NextPageDocument &next, const QString &title, const PrintPage &page,
                               const QString &pdfPath)
{
    PrintResult result;
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        result.status = PrintResult::Status::CannotWrite;
        result.error = file.errorString();
        return result;
    }
    // Written in memory first: its page boxes are set to the exact paper
    // size before it reaches the file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(int(kTwipsPerInch));
        writer.setCreator(QStringLiteral("Pelorin"));
        writer.setTitle(title);
        const QPageSize paper(page.paperPt, QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(paper, page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            result.status = PrintResult::Status::CannotWrite;
            return result;
        }
        const Document *doc = nullptr;
        FormCache forms;
        for (;;) {
            const PageStep step = next(doc);
            if (step == PageStep::End && result.pages > 0)
                break;
            if (step == PageStep::Failed || (step == PageStep::End && result.pages == 0)) {
                painter.end();
                file.cancelWriting();
                result.status = PrintResult::Status::SourceFailed;
                return result;
            }
            if (result.pages > 0 && !writer.newPage()) {
                painter.end();
                file.cancelWriting();
                result.status = PrintResult::Status::CannotWrite;
                return result;
            }
            painter.setWorldTransform(PrintTransformTw(page.printerMap));
            const PrintResult drawn =
                page.path == PrintPath::Raster ? rasterPage(painter, *doc, page, forms)
                                               : vectorPage(painter, *doc, page, forms);
            if (!drawn.ok() || (page.formRequired && drawn.formUnreadable)) {
                painter.end();
                file.cancelWriting();
                result = drawn;
                if (drawn.ok())
                    result.status = PrintResult::Status::FormUnreadable;
                return result;
            }
            const int pages = result.pages;
            result = drawn;
            result.pages = pages + 1;
        }
        painter.end();
    }
    QByteArray bytes = pdf.buffer();
    SetExactMediaBox(bytes, page.landscape() ? page.paperPt.transposed() : page.paperPt);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        result.status = PrintResult::Status::CannotWrite;
        result.error = file.errorString();
        return result;
    }
    if (!file.commit()) {
        result.status = PrintResult::Status::CannotWrite;
        result.error = file.errorString();
    }
    return result;
}
