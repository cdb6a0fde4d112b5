/*
 * Reads a seal file and returns it as an opaque RGB32 image at screen size, or a status saying why
 * not. LoadSeal checks the path and picks a loader by the last three characters of the name; each
 * loader decodes, works out the width in twips or pixels, applies its limit and passes the result
 * to loaded for flattening and scaling. Widths are checked before any scaling, so a picture that
 * is too wide costs no further work.
 */
#include "seal_loader.h"

#include "image_file.h"
#include "pdf_page_render.h"
#include "pixel_levels.h"

#include <QFileInfo>

#include <algorithm>

namespace seal_loader {
namespace {

SealPicture refused(Status status) { return {status, {}}; }

SealPicture loaded(const QImage &picture, QSize sizePx)
{
    QImage rgb = imaging::FlattenToRgb(picture);
    if (rgb.size() != sizePx)
        rgb = rgb.scaled(sizePx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    rgb.setDotsPerMeterX(0);
    rgb.setDotsPerMeterY(0);
    return {Status::Loaded, rgb.convertToFormat(QImage::Format_RGB32)};
}

SealPicture loadPng(const QString &path, const units::PixelScale &scale)
{
    const imaging::DecodedImage d = imaging::LoadImageFile(path, imaging::FileKind::Png);
    if (d.isNull())
        return refused(Status::Unreadable);
    const double w = d.image.width(), h = d.image.height();
    double widthTw = w * scale.tppX, heightTw = h * scale.tppY;
    // 300 pixels at 300 dpi make 1440 twips, or 96 pixels at 15 twips a pixel. The height follows
    // from the width, so the pixel proportions hold even if the vertical resolution differs.
    if (d.dpiX >= 1) {
        widthTw = w * 1440.0 / d.dpiX;
        heightTw = widthTw * h / w;
    }
    if (widthTw > kMaxPngGifWidthTw)
        return refused(Status::TooLarge);
    return loaded(d.image, SurfacePx(widthTw, heightTw, scale));
}

SealPicture loadGif(const QString &path, const units::PixelScale &scale)
{
    const imaging::DecodedImage d = imaging::LoadImageFile(path, imaging::FileKind::Gif);
    if (d.isNull())
        return refused(Status::Unreadable);
    // At 15 twips a pixel, 561 pixels give 8415 and pass, while 562 give 8430 and are refused.
    if (qint64(d.image.width()) * scale.tppX > kMaxPngGifWidthTw)
        return refused(Status::TooLarge);
    return loaded(d.image, d.image.size());
}

SealPicture loadOther(const QString &path, const units::PixelScale &scale)
{
    const imaging::DecodedImage d = imaging::LoadImageFile(path);
    if (d.isNull())
        return refused(Status::Unreadable);
    const double w = d.image.width(), h = d.image.height();
    if (d.dpiX < 1) {
        if (w * scale.tppX > kMaxOtherWidthTw)
            return refused(Status::TooLarge);
        return loaded(d.image, d.image.size());
    }
    const std::int64_t widthPx = units::roundHalfEven(w * 1440.0 / (scale.tppX * d.dpiX));
    // The extra pixel makes the limit a little stricter: at 15 twips a pixel, 2332 pixels pass
    // with 34995 and 2333 are refused with 35010.
    if ((widthPx + 1) * scale.tppX > kMaxOtherWidthTw)
        return refused(Status::TooLarge);
    // Boosted once, at the file's own resolution, then scaled.
    QImage boosted = imaging::FlattenToRgb(d.image);
    imaging::AdjustPicture(boosted, kSealContrast, 0);
    return loaded(boosted, SurfacePx(w * 1440.0 / d.dpiX, h * 1440.0 / d.dpiX, scale));
}

SealPicture loadPdf(const QString &path, const units::PixelScale &scale, const PdfConverter &pdf)
{
    PdfPageRequest request;
    request.converter = pdf.program;
    request.workFolder = pdf.workFolder;
    request.pdfPath = path;
    request.pageText = QStringLiteral("1");
    request.timeoutMs = pdf.timeoutMs;
    const PdfPageResult result = RenderPdfPage(request);
    if (!result.ok() || result.page.isNull())
        return refused(Status::Unreadable);
    const double w = result.page.width(), h = result.page.height();
    const double dpi = imaging::DpiX(result.page);
    std::int64_t widthPx = result.page.width();
    if (dpi > 0)
        widthPx = units::roundHalfEven(w * 1440.0 / (scale.tppX * dpi));
    // A page is shrunk to the limit, never refused.
    if (widthPx * scale.tppX >= kMaxPngGifWidthTw + 1)
        widthPx = units::roundHalfEven(double(kMaxPngGifWidthTw) / scale.tppX);
    widthPx = std::max<std::int64_t>(widthPx, 1);
    // The height follows the final width. A page of 2480 x 3508 pixels at 300 dpi comes to 794
    // pixels of 15 twips, or 11910 twips, so it is cut to 561, and 561 * 3508 / 2480 rounds to
    // 794.
    const std::int64_t heightPx = std::max<std::int64_t>(units::roundHalfEven(widthPx * h / w), 1);
    return loaded(result.page, QSize(int(widthPx), int(heightPx)));
}

}  // namespace

QSize SurfacePx(double widthTw, double heightTw, const units::PixelScale &scale)
{
    return QSize(std::max(scale.pxFromTwX(widthTw), 1), std::max(scale.pxFromTwY(heightTw), 1));
}

SealPicture LoadSeal(const QString &path, const units::PixelScale &scale, const PdfConverter &pdf)
{
    const QString cut = path.section(QChar(0), 0, 0);
    const QFileInfo info(cut);
    if (cut.isEmpty() || !info.exists())
        return refused(Status::Missing);
    // A folder exists but cannot be a seal, so it counts as Unreadable, not Missing.
    if (!info.isFile())
        return refused(Status::Unreadable);
    const QString ending = cut.right(3).toLower();
    if (ending == QLatin1String("png"))
        return loadPng(cut, scale);
    if (ending == QLatin1String("gif"))
        return loadGif(cut, scale);
    if (ending == QLatin1String("pdf"))
        return loadPdf(cut, scale, pdf);
    return loadOther(cut, scale);
}

}  // namespace seal_loader
