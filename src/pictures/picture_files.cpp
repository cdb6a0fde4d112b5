/*
 * Turns a picture file or a clipboard image into a PendingPicture already scaled for the canvas.
 * FromFile works from cheap to costly: it checks the path, reads the header, fixes the target size
 * and the kind, and only then streams the pixels through a ShrinkingSink, which yields the picture
 * on white and, for transparent kinds, its alpha. Masked pictures keep that alpha as their mask,
 * while keyed ones go through KeyByAlpha, which trades it for one key colour. KindOfFile applies
 * the same PNG rules through kindOfPng, from the file's info alone.
 */
#include "picture_files.h"

#include "gif_file.h"
#include "picture_stream.h"
#include "png_info.h"
#include "shrinking_sink.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

#include <vector>

namespace picture_files {
namespace {

bool regularFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

// The order matters: an alpha channel or partial alpha wins over a single transparent colour,
// since one key colour cannot carry intermediate levels. A PNG whose info is not valid counts as
// opaque.
ItemKind kindOfPng(const imaging::PngInfo &png)
{
    if (!png.valid)
        return ItemKind::Picture;
    if (png.hasAlphaChannel || png.partialAlpha)
        return ItemKind::MaskedPicture;
    if (png.hasTransparentColour)
        return ItemKind::KeyedPng;
    return ItemKind::Picture;
}

// Which of 2^24 colours occur, one bit each (2 MB).
class ColourSet {
public:
    // 2^18 words of 64 bits give one bit for each of the 2^24 colours. White, 0xffffff, lands in
    // word 262143, bit 63.
    ColourSet() : bits_(std::size_t(1) << 18, 0) {}
    void add(QRgb c)
    {
        const quint32 v = c & 0xffffff;
        bits_[v >> 6] |= quint64(1) << (v & 63);
    }
    bool has(QRgb c) const
    {
        const quint32 v = c & 0xffffff;
        return bits_[v >> 6] >> (v & 63) & 1;
    }

private:
    std::vector<quint64> bits_;
};

}  // namespace

ItemKind KindOfFile(const QString &path)
{
    if (!regularFile(path))
        return ItemKind::Picture;
    switch (imaging::PictureKindOf(path)) {
    case imaging::FileKind::Png: return kindOfPng(imaging::ReadPngInfo(path));
    case imaging::FileKind::Gif:
        return imaging::ReadGifInfo(path).transparent ? ItemKind::KeyedPicture : ItemKind::Picture;
    default: return ItemKind::Picture;
    }
}

Keyed KeyByAlpha(const QImage &whitened, const QImage &alpha, QRgb preferred)
{
    Keyed out;
    out.picture = whitened.convertToFormat(QImage::Format_RGB32);
    const QImage a = alpha.convertToFormat(QImage::Format_Grayscale8);
    // Both images are walked with the same x and y, so a size mismatch or a null picture gives an
    // empty result.
    if (out.picture.isNull() || a.size() != out.picture.size())
        return {};
    ColourSet used;
    for (int y = 0; y < out.picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.picture.scanLine(y));
        const uchar *al = a.constScanLine(y);
        for (int x = 0; x < out.picture.width(); ++x) {
            const int av = al[x];
            if (av < 128)
                continue;
            // Solves w = a P + (1 - a) 255 for P: with av 128 and w 191 it gives (191 - 127) * 255
            // / 128 = 127. av is at least 128 here, so the division is never by zero.
            if (av < 255) {
                // Edge pixels kept opaque take their own colour, not the paper's share.
                const auto own = [&](int w) { return std::clamp((w - (255 - av)) * 255 / av, 0, 255); };
                const QRgb c = line[x];
                line[x] = qRgb(own(qRed(c)), own(qGreen(c)), own(qBlue(c)));
            }
            used.add(line[x]);
        }
    }
    QRgb key = preferred & 0xffffff;
    // Steps upwards from the preferred colour and wraps after white: if 0xffffff is used, 0x000000
    // is tried next. The step count bounds the search to one round.
    for (quint32 step = 0; used.has(key) && step < (1u << 24); ++step)
        key = (key + 1) & 0xffffff;
    out.key = qRgb(qRed(key), qGreen(key), qBlue(key));
    // The key is known only once all kept pixels are recorded, so the transparent ones are filled
    // in a second pass.
    for (int y = 0; y < out.picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.picture.scanLine(y));
        const uchar *al = a.constScanLine(y);
        for (int x = 0; x < out.picture.width(); ++x)
            if (al[x] < 128)
                line[x] = out.key;
    }
    return out;
}

PendingPicture FromFile(const QString &path, const units::PixelScale &scale)
{
    PendingPicture p;
    if (!regularFile(path))
        return p;
    const imaging::FileKind fileKind = imaging::PictureKindOf(path);
    if (fileKind == imaging::FileKind::Any)
        return p;
    const std::optional<imaging::PictureHeader> header = imaging::ReadPictureHeader(path);
    if (!header)
        return p;
    const QSize pixels(header->widthPx, header->heightPx);
    // A GIF comes in at its pixel size; the others at the size they state.
    const QSize size = fileKind == imaging::FileKind::Gif ? pending_size::ForPixels(pixels, scale)
                                                          : pending_size::ForFile(pixels, header->dpiX, scale);
    if (size.isEmpty())
        return p;

    QRgb preferredKey = qRgb(255, 255, 255);
    ItemKind kind = ItemKind::Picture;
    if (fileKind == imaging::FileKind::Png) {
        const imaging::PngInfo png = imaging::ReadPngInfo(path);
        kind = kindOfPng(png);
        if (png.hasTransparentColour)
            preferredKey = png.transparentColour;
    } else if (fileKind == imaging::FileKind::Gif) {
        const imaging::GifInfo gif = imaging::ReadGifInfo(path);
        if (gif.transparent) {
            kind = ItemKind::KeyedPicture;
            preferredKey = gif.transparentColour;
        }
    }

    // Opaque kinds are flattened while decoding; the others keep their alpha, from which the mask
    // or the key is made below.
    imaging::ShrinkingSink shrink(size, kind == ItemKind::Picture ? imaging::ShrinkingSink::AlphaMode::Flatten
                                                                  : imaging::ShrinkingSink::AlphaMode::Keep);
    if (!imaging::StreamPicture(path, shrink, imaging::FileKind::Any, size))
        return p;
    const QImage whitened = shrink.picture();
    const QImage alpha = shrink.alpha();
    if (whitened.isNull())
        return p;
    if (kind != ItemKind::Picture && alpha.isNull())
        kind = ItemKind::Picture;  // the decoder found no transparency after all

    switch (kind) {
    case ItemKind::MaskedPicture:
        p.picture = whitened;
        p.mask = alpha;
        break;
    case ItemKind::KeyedPng:
    case ItemKind::KeyedPicture: {
        Keyed keyed = KeyByAlpha(whitened, alpha, preferredKey);
        if (keyed.picture.isNull())
            return {};
        p.picture = std::move(keyed.picture);
        p.key = keyed.key;
        break;
    }
    default: p.picture = whitened; break;
    }
    p.kind = kind;
    return p;
}

PendingPicture FromClipboardImage(const QImage &image, const units::PixelScale &scale)
{
    PendingPicture p;
    if (image.isNull())
        return p;
    const QSize size = pending_size::ForPixels(image.size(), scale);
    if (size.isEmpty())
        return p;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // Drawn onto white at full size before any scaling; the block ends the painter before flat
        // is read.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    p.picture = size == flat.size() ? flat : flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.kind = ItemKind::Picture;
    return p;
}

}  // namespace picture_files
