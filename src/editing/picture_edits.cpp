/*
 * Turns a pending picture into an item row plus the image buffers that row refers to by index.
 * Free indices are worked out from the buffer counts and the existing rows, then the row is
 * appended and filled, the images are stored, and the finished row is copied into the undo record.
 * Everything that can refuse the placement comes before the first lasting change.
 */
#include "picture_edits.h"

#include "item_edits.h"
#include "item_kind.h"
#include "pending_picture.h"
#include "prompts.h"
#include "workspace.h"

#include <algorithm>

namespace picture_edits {
namespace {

// The kinds whose StyleOrSlot is a picture buffer index. A kind left out here would not have its
// index counted, so a new picture could take a buffer that a row already refers to.
bool usesPictureBuffer(ItemKind k)
{
    switch (k) {
    case ItemKind::Picture:
    case ItemKind::PictureAlias:
    case ItemKind::MaskedPicture:
    case ItemKind::KeyedPng:
    case ItemKind::KeyedPicture:
    case ItemKind::Freehand: return true;
    default: return false;
    }
}

int nextIndex(int inUse, int highestReferenced)
{
    if (inUse <= 0 && highestReferenced < 0)
        return 0;
    // With 2 buffers in use and a row naming index 5, the next is 6; with 3 in use and no row
    // naming any, it is 3.
    return std::max(inUse, highestReferenced + 1);
}

// Keys are stored as the file keeps colours: 0x00BBGGRR.
std::int32_t colourValue(QRgb rgb) { return qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16; }

std::int32_t farCorner(double fromTw, double lengthTw)
{
    // The limit is applied before narrowing to 32 bits: 30000 + 5000 gives 32767.
    return std::int32_t(std::min<std::int64_t>(units::roundHalfEven(fromTw + lengthTw), 32767));
}

void store(QVector<QImage> &buffers, int &count, int index, const QImage &image)
{
    // Growing past a gap leaves null images in between, and count then covers the gap as well.
    if (buffers.size() <= index)
        buffers.resize(index + 1);
    buffers[index] = image;
    count = std::max(count, index + 1);
}

}  // namespace

int NextPictureIndex(const Document &doc)
{
    int highest = -1;
    for (int r = 0; r < doc.items.count(); ++r)
        if (usesPictureBuffer(KindOf(doc.items.Kind(r))))
            highest = std::max(highest, doc.items.StyleOrSlot(r));
    return nextIndex(doc.pictureCount, highest);
}

int NextMaskIndex(const Document &doc)
{
    int highest = -1;
    // Other kinds keep a key colour in ColorOrKey, which must not be taken for a mask index.
    for (int r = 0; r < doc.items.count(); ++r)
        if (KindOf(doc.items.Kind(r)) == ItemKind::MaskedPicture)
            highest = std::max(highest, doc.items.ColorOrKey(r));
    return nextIndex(doc.maskCount, highest);
}

int PlacePicture(Workspace &ws, Prompts &prompts, const PendingPicture &pending, double xTw, double yTw)
{
    if (pending.isNull())
        return -1;
    const bool masked = pending.kind == ItemKind::MaskedPicture;
    // A mask of another size is refused here, while the document is still untouched.
    if (masked && pending.mask.size() != pending.picture.size())
        return -1;
    Document &doc = ws.doc;
    // Both indices are taken before the append, so the scan sees just the rows that were already
    // there.
    const int picture = NextPictureIndex(doc);
    const int mask = masked ? NextMaskIndex(doc) : 0;
    const int r = doc.items.append();
    if (r < 0) {
        prompts.message(kProgramTitle, item_edits::ItemLimitText(), Prompts::Icon::Warning);
        return -1;
    }
    ItemTable &t = doc.items;
    const QSizeF sizeTw = pending.sizeTw(ws.scale);
    t.Kind(r) = std::int32_t(pending.kind);
    t.X1(r) = std::int32_t(units::roundHalfEven(xTw));
    t.Y1(r) = std::int32_t(units::roundHalfEven(yTw));
    t.X2(r) = farCorner(xTw, sizeTw.width());
    t.Y2(r) = farCorner(yTw, sizeTw.height());
    t.StyleOrSlot(r) = picture;
    // ColorOrKey means different things by kind: a mask index for a masked picture, a key colour
    // for the keyed kinds and freehand. Other kinds keep what append() left.
    switch (pending.kind) {
    case ItemKind::MaskedPicture: t.ColorOrKey(r) = mask; break;
    case ItemKind::KeyedPng:
    case ItemKind::KeyedPicture:
    case ItemKind::Freehand: t.ColorOrKey(r) = colourValue(pending.key); break;
    default: break;
    }
    store(doc.pictures, doc.pictureCount, picture, pending.picture);
    if (masked)
        store(doc.masks, doc.maskCount, mask, pending.mask);

    // Copied once every column is set, since the undo record holds the whole row as placed.
    ws.undo.itemIndex = r;
    for (int c = 0; c < kItemColumns; ++c)
        ws.undo.item[std::size_t(c)] = t.at(r, ItemColumn(c));
    ws.undo.lastOperation = UndoOp::PicturePlaced;
    ws.damage.itemBox(t.X1(r), t.Y1(r), t.X2(r), t.Y2(r));
    doc.modified = true;
    return r;
}

}  // namespace picture_edits
