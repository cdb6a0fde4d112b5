#include "text_rotation.h"

#include "text_box_views.h"
#include "text_layout.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <gif_lib.h>
#include <numbers>

QSize RotatedSizePx(QSize sizePx, int angle)
{
    const double rad = angle * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    const int w = int(std::lround(sizePx.width() * c + sizePx.height() * s));
    const int h = int(std::lround(sizePx.width() * s + sizePx.height() * c));
    return QSize(std::max(1, w), std::max(1, h));
}

QPointF RotationOriginTw(int angle, double w, double h, double wr, double hr)
{
    const double a = angle;
    if (angle <= 90)
        return {0, w * std::sin(LayoutRadians(a))};
    if (angle <= 180)
        return {w * std::cos(LayoutRadians(180 - a)), hr};
    if (angle <= 270)
        return {wr, h * std::cos(LayoutRadians(a - 180))};
    return {h * std::cos(LayoutRadians(a - 270)), 0};
}

QPointF RotatedPictureTopLeftTw(int angle, double left, double top, double w, double h, double wr, double hr)
{
    const double a = angle;
    if (angle <= 90)
        return {left, top - w * std::cos(LayoutRadians(90 - a))};
    if (angle <= 180)
        return {left - w * std::cos(LayoutRadians(180 - a)), top - hr};
    if (angle <= 270)
        return {left - wr, top - h * std::cos(LayoutRadians(a + 180))};
    return {left - h * std::sin(LayoutRadians(-a)), top};
}

RotatedText RenderRotatedText(const TextBox &box, int angle, const units::PixelScale &scale)
{
    const QSize boxPx = TextBoxSizePx(box, scale);
    const double w = boxPx.width() * scale.tppX, h = boxPx.height() * scale.tppY;
    const QSize turnedPx = RotatedSizePx(boxPx, angle);
    const double wr = turnedPx.width() * scale.tppX, hr = turnedPx.height() * scale.tppY;

    RotatedText out;
    out.image = QImage(turnedPx, QImage::Format_RGB32);
    out.image.fill(Qt::white);
    const QPointF origin = RotationOriginTw(angle, w, h, wr, hr);
    {
        QPainter p(&out.image);
        DrawRotatedText(p, scale, double(units::roundHalfEven(origin.x())), double(units::roundHalfEven(origin.y())),
                        box.fontName, int(units::roundHalfEven(box.fontSize)), box.bold, box.italic,
                        box.strikethru, box.underline, box.foreColor, box.caption, angle);
    }
    const QPointF at = RotatedPictureTopLeftTw(angle, box.leftTw, box.topTw, w, h, wr, hr);
    out.leftTw = int(units::roundHalfEven(at.x()));
    out.topTw = int(units::roundHalfEven(at.y()));
    return out;
}

bool WriteGifWithTransparentColor(const QImage &image, const QString &path, QRgb transparent)
{
    if (image.isNull())
        return false;
    // A palette of at most 256 colours; the transparent one is always in it.
    QImage indexed;
    QHash<QRgb, int> exact;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    exact.insert(qRgb(qRed(transparent), qGreen(transparent), qBlue(transparent)), 0);
    for (int y = 0; y < rgb.height() && exact.size() <= 256; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && exact.size() <= 256; ++x)
            if (!exact.contains(row[x] | 0xff000000u))
                exact.insert(row[x] | 0xff000000u, int(exact.size()));
    }
    QVector<QRgb> table;
    if (exact.size() <= 256) {
        table.resize(exact.size());
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            table[it.value()] = it.key();
        indexed = rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    } else {
        indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        table = indexed.colorTable();
    }
    int transparentIndex = -1;
    for (int i = 0; i < table.size(); ++i)
        if ((table.at(i) & 0xffffffu) == (transparent & 0xffffffu))
            transparentIndex = i;

    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    if (!map)
        return false;
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table.at(i) : 0;
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    bool ok = gif != nullptr;
    if (ok) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t extLen = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK
             && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), extension) == GIF_OK
             && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < indexed.height(); ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
        if (EGifCloseFile(gif, &error) != GIF_OK)
            ok = false;
    }
    GifFreeMapObject(map);
    return ok;
}

bool RotateText3(Workspace &ws, TextBoxViews &views, int index, int angle)
{
    if (index < 0 || index >= ws.doc.textBoxes.size())
        return false;
    if (TextLabelView *label = views.label(index))
        label->hide();
    const RotatedText r = RenderRotatedText(ws.doc.textBoxes.at(index), angle, ws.scale);

    const QString path = ws.tempDir + QStringLiteral("TMP.gif");
    QImage shown;
    const bool fromFile = !ws.tempDir.isEmpty()
                          && WriteGifWithTransparentColor(r.image, path, qRgb(255, 255, 255))
                          && shown.load(path, "GIF");
    if (!fromFile) {
        // No work file: the same picture, made transparent in memory.
        shown = r.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if ((row[x] & 0xffffffu) == 0xffffffu)
                    row[x] = 0;
        }
    }
    views.setPicture(index, QPixmap::fromImage(shown), r.leftTw, r.topTw);
    return fromFile;
}

void LoadRotate(Workspace &ws, TextBoxViews &views)
{
    const int i = ws.textUnderEdit;
    if (i < 0 || i >= ws.doc.textBoxes.size())
        return;
    if (ws.doc.textBoxes.at(i).rotationAngle == 0)
        views.ensurePicture(i)->show();
}
