// The layout: text boxes, the item table of graphic items and their picture
// buffers, plus the flags that say whether the overlay needs saving.
// Plain data: the canvas widgets are views of it.
#pragma once

#include <QImage>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

// How a text is drawn: face, size and attributes, colour. The one style
// type of text boxes, the entry font, the font dialog and the undo record.
struct TextStyle {
    QString fontName = QStringLiteral("ＭＳ 明朝");
    double fontSize = 12;  // points
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
    std::uint32_t foreColor = 0;  // 0x00BBGGRR

    bool operator==(const TextStyle &) const = default;
};

// A text box is a style with its caption and its place on the page.
struct TextBox : TextStyle {
    QString caption;  // lines separated by CR LF
    int leftTw = 0;
    int topTw = 0;
    int rotationAngle = 0;  // degrees counter-clockwise, 0..359

    TextStyle &style() { return *this; }
    const TextStyle &style() const { return *this; }
};

enum ItemColumn {
    colKind, colX1, colY1, colX2, colY2, colPenWidth, colStyleOrSlot, colColorOrKey,
    colKeyGreen, colKeyBlue,
    kItemColumns
};

// Graphic items: rows of ten Int32 columns held row after row.
class ItemTable {
public:
    static constexpr int kMaxRows = 32767;

    int count() const { return int(cells_.size() / kItemColumns); }
    bool isEmpty() const { return cells_.empty(); }

    std::int32_t &at(int row, ItemColumn col) { return cells_[std::size_t(row) * kItemColumns + col]; }
    std::int32_t at(int row, ItemColumn col) const { return cells_[std::size_t(row) * kItemColumns + col]; }

    std::int32_t &Kind(int r) { return at(r, colKind); }
    std::int32_t &X1(int r) { return at(r, colX1); }
    std::int32_t &Y1(int r) { return at(r, colY1); }
    std::int32_t &X2(int r) { return at(r, colX2); }
    std::int32_t &Y2(int r) { return at(r, colY2); }
    std::int32_t &PenWidth(int r) { return at(r, colPenWidth); }
    std::int32_t &StyleOrSlot(int r) { return at(r, colStyleOrSlot); }
    std::int32_t &ColorOrKey(int r) { return at(r, colColorOrKey); }
    std::int32_t &KeyGreen(int r) { return at(r, colKeyGreen); }
    std::int32_t &KeyBlue(int r) { return at(r, colKeyBlue); }
    std::int32_t Kind(int r) const { return at(r, colKind); }
    std::int32_t X1(int r) const { return at(r, colX1); }
    std::int32_t Y1(int r) const { return at(r, colY1); }
    std::int32_t X2(int r) const { return at(r, colX2); }
    std::int32_t Y2(int r) const { return at(r, colY2); }
    std::int32_t PenWidth(int r) const { return at(r, colPenWidth); }
    std::int32_t StyleOrSlot(int r) const { return at(r, colStyleOrSlot); }
    std::int32_t ColorOrKey(int r) const { return at(r, colColorOrKey); }
    std::int32_t KeyGreen(int r) const { return at(r, colKeyGreen); }
    std::int32_t KeyBlue(int r) const { return at(r, colKeyBlue); }

    // Adds a zero row at the end; returns its index, or -1 at the 32767 limit.
    int append();
    void remove(int row);
    void clear() { cells_.clear(); }
    const std::vector<std::int32_t> &cells() const { return cells_; }

private:
    std::vector<std::int32_t> cells_;
};

// Stored form of a picture buffer: 24-bit rows, blue-green-red, top row first.
struct PictureRecord {
    std::int32_t widthPx = 0;
    std::int32_t rowPx = 0;
    std::int32_t heightPx = 0;
    QByteArray bits;  // rowPx * heightPx * 3 bytes

    bool isZero() const { return widthPx == 0 && rowPx == 0 && heightPx == 0; }
};

PictureRecord CapturePicture(const QImage &buffer);
// Rows firstRow .. firstRow + rowCount - 1 of that stored form, rowPx * 3
// bytes each, written to out: what CapturePicture holds, without holding
// it all at once. picture is in Format_RGB32; rowPx exceeds its width.
void CapturePictureRows(const QImage &picture, int rowPx, int firstRow, int rowCount, char *out);
// Null image when the record is zero or inconsistent with its own sizes.
QImage RestorePicture(const PictureRecord &record);

struct Document {
    QVector<TextBox> textBoxes;
    ItemTable items;

    // Buffer 0 of each list always exists; the counts say how many are in use.
    QVector<QImage> pictures{QImage()};
    int pictureCount = 0;
    QVector<QImage> masks{QImage()};
    int maskCount = 0;

    bool modified = false;
    QString printDocName = QStringLiteral("名称未設定");

    bool hasOverlayItems() const { return !textBoxes.isEmpty() || !items.isEmpty(); }
    // Empties the overlay; the flags and the document name stay.
    void clearOverlay();
    // The overlay of `from` (text boxes, items, pictures) replaces this one;
    // the flags and the document name stay.
    void takeOverlay(Document &&from);
};

inline const QString kDocNameUntitled = QStringLiteral("名称未設定");
inline const QString kDocNameAfterNew = QStringLiteral("名称未設置");

// The print job's and the PDF's name for a layout kept in `path`: the file's
// name without its extension ("納品書" for ".../納品書.sht"), or
// kDocNameUntitled when there is no file.
QString DocNameForFile(const QString &path);
