#include "document.h"

#include "units.h"

#include <QPainter>
#include <cstring>

int ItemTable::append()
{
    if (count() >= kMaxRows)
        return -1;
    cells_.resize(cells_.size() + kItemColumns, 0);
    return count() - 1;
}

void ItemTable::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    const auto first = cells_.begin() + std::ptrdiff_t(row) * kItemColumns;
    cells_.erase(first, first + kItemColumns);
}

PictureRecord CapturePicture(const QImage &buffer)
{
    PictureRecord rec;
    if (buffer.isNull())
        return rec;
    rec.widthPx = buffer.width();
    rec.heightPx = buffer.height();
    rec.rowPx = units::RowPx(rec.widthPx);

    // The padding columns right of the picture are white, like the empty
    // part of a picture buffer.
    QImage row24(rec.rowPx, rec.heightPx, QImage::Format_RGB888);
    row24.fill(Qt::white);
    {
        QPainter p(&row24);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, buffer.convertToFormat(QImage::Format_RGB32));
    }
    rec.bits.resize(qsizetype(rec.rowPx) * rec.heightPx * 3);
    char *out = rec.bits.data();
    for (int y = 0; y < rec.heightPx; ++y) {
        const uchar *in = row24.constScanLine(y);
        for (int x = 0; x < rec.rowPx; ++x) {
            *out++ = char(in[3 * x + 2]);  // blue
            *out++ = char(in[3 * x + 1]);  // green
            *out++ = char(in[3 * x]);      // red
        }
    }
    return rec;
}

QImage RestorePicture(const PictureRecord &rec)
{
    if (rec.widthPx <= 0 || rec.heightPx <= 0 || rec.rowPx < rec.widthPx)
        return {};
    // Sizes come from files: compare by division, so no product can overflow.
    const qint64 rowBytes = qint64(rec.rowPx) * 3;
    if (rec.bits.size() % rowBytes != 0 || rec.bits.size() / rowBytes != rec.heightPx)
        return {};
    QImage img(rec.widthPx, rec.heightPx, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    const uchar *in = reinterpret_cast<const uchar *>(rec.bits.constData());
    for (int y = 0; y < rec.heightPx; ++y) {
        const uchar *row = in + qint64(y) * rec.rowPx * 3;
        auto *dst = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < rec.widthPx; ++x)
            dst[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return img;
}

void Document::takeOverlay(Document &&from)
{
    textBoxes = std::move(from.textBoxes);
    items = std::move(from.items);
    pictures = std::move(from.pictures);
    masks = std::move(from.masks);
    pictureCount = from.pictureCount;
    maskCount = from.maskCount;
    from.clearOverlay();
}

void Document::clearOverlay()
{
    textBoxes.clear();
    items.clear();
    pictures = {QImage()};
    masks = {QImage()};
    pictureCount = 0;
    maskCount = 0;
}
