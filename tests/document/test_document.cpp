/*
 * Checks unit conversions, the item table, picture records and the clearing of an overlay against
 * values worked out by hand or by a second method. Slots ending in _data fill a table, and the
 * slot of the same name then runs once for each row. The picture tests compare CapturePicture with
 * paintedRecord, which builds the same bytes through QPainter, and then send the record back
 * through RestorePicture. The slots share no state, so each can be run alone.
 */
#include "document.h"
#include "units.h"

#include <QPainter>
#include <QTest>

namespace {

// The stored form of a picture as a painter makes it: the picture drawn
// onto a white 24-bit canvas of whole stored rows, then blue, green, red.
QByteArray paintedRecord(const QImage &picture)
{
    const int rowPx = units::RowPx(picture.width());
    QImage canvas(rowPx, picture.height(), QImage::Format_RGB888);
    // The picture covers only its own width, so the columns that pad a row stay white. A picture
    // 101 wide has a row of 104, and columns 101 to 103 are white in the expected bytes.
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture.convertToFormat(QImage::Format_RGB32));
    p.end();
    QByteArray bits;
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar *in = canvas.constScanLine(y);
        // Reads rowPx pixels from the start of each scan line, so any alignment bytes QImage keeps
        // at the end of a line stay out of the record. RGB888 stores red first, hence the reversed
        // indices.
        for (int x = 0; x < rowPx; ++x)
            bits.append(char(in[3 * x + 2])).append(char(in[3 * x + 1])).append(char(in[3 * x]));
    }
    return bits;
}

}  // namespace

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void mmText_data();
    void mmText();
    void rounding();
    void rowPx_data();
    void rowPx();
    void rotationCode_data();
    void rotationCode();
    void itemTableAppendRemove();
    void itemTableLimit();
    void pictureRoundTrip();
    void pictureRecordOfEveryFormat_data();
    void pictureRecordOfEveryFormat();
    void pictureRecordRejectsInconsistentSizes();
    void clearOverlayKeepsFlagsAndBufferZero();
    void pixelScale();
};

void TestDocument::mmText_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<QString>("text");
    // There are 56.7 twips to a millimetre, so 567 gives exactly 10 and the text has no decimal
    // part.
    QTest::newRow("10 mm") << 567.0 << "10";
    QTest::newRow("100") << 100.0 << "1.8";
    QTest::newRow("-100") << -100.0 << "-1.8";
    QTest::newRow("one tenth") << 5.67 << "0.1";
    QTest::newRow("zero") << 0.0 << "0";
    // -2 twips is about -0.035 mm. It must come out as "0", without a minus sign.
    QTest::newRow("-2 rounds to zero") << -2.0 << "0";
    QTest::newRow("-3 rounds away") << -3.0 << "-0.1";
    QTest::newRow("A4 width") << 11907.0 << "210";
    // 2.835 twips is 0.05 mm, exactly between 0 and 0.1, and has to go up.
    QTest::newRow("half tenth up") << 2.835 << "0.1";
}

void TestDocument::mmText()
{
    QFETCH(double, twips);
    QFETCH(QString, text);
    QCOMPARE(units::TwipsToMmText(twips), text);
}

void TestDocument::rounding()
{
    // The two rounding rules differ only on halves: 2.5 becomes 2 when halves go to even and 3
    // when they go away from zero.
    QCOMPARE(units::roundHalfEven(2.5), 2);
    QCOMPARE(units::roundHalfEven(3.5), 4);
    QCOMPARE(units::roundHalfEven(-2.5), -2);
    QCOMPARE(units::roundHalfAwayFromZero(2.5), 3);
    QCOMPARE(units::roundHalfAwayFromZero(-2.5), -3);
    QCOMPARE(units::floorToInt(-0.5), -1);
    QCOMPARE(units::mmToTwips(10), 567.0);
    QCOMPARE(units::mmToTwips(0.5), 28.35);
    std::int16_t v = 0;
    // The range is judged after rounding: 32767.4 becomes 32767 and fits, while 32767.6 would
    // become 32768 and is refused.
    QVERIFY(units::toInt16(32767.4, &v));
    QCOMPARE(v, std::int16_t(32767));
    QVERIFY(!units::toInt16(32767.6, &v));
    QVERIFY(!units::toInt16(-32769, &v));
    QCOMPARE(units::PositionText(567, -100), QStringLiteral("10:  -1.8"));
}

void TestDocument::rowPx_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("row");
    QTest::newRow("100") << 100 << 104;
    QTest::newRow("101") << 101 << 104;
    QTest::newRow("103") << 103 << 104;
    // A width that is already a multiple of four still gains four pixels, so 104 gives 108 and not
    // 104. Rounding up to the next multiple would break this row and the one for 100.
    QTest::newRow("104") << 104 << 108;
    QTest::newRow("1") << 1 << 4;
}

void TestDocument::rowPx()
{
    QFETCH(int, width);
    QFETCH(int, row);
    QCOMPARE(units::RowPx(width), row);
}

void TestDocument::rotationCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("angle");
    QTest::newRow("old none") << 0 << 0;
    // Codes 1 to 3 count quarter turns downwards from 360, so 1 is 270 and 3 is 90. Codes from
    // 1000 up hold the angle itself plus 1000.
    QTest::newRow("old 270") << 1 << 270;
    QTest::newRow("old 180") << 2 << 180;
    QTest::newRow("old 90") << 3 << 90;
    QTest::newRow("none") << 1000 << 0;
    QTest::newRow("270") << 1270 << 270;
    QTest::newRow("30") << 1030 << 30;
}

void TestDocument::rotationCode()
{
    QFETCH(int, code);
    QFETCH(int, angle);
    QCOMPARE(units::DecodeRotationCode(code), angle);
    // Encoding produces the 1000-based form, so the old codes cannot come back: 1 decodes to 270,
    // which encodes to 1270.
    if (code >= 1000)
        QCOMPARE(units::EncodeRotationCode(angle), code);
}

void TestDocument::itemTableAppendRemove()
{
    ItemTable t;
    for (int i = 0; i < 4; ++i) {
        const int r = t.append();
        QCOMPARE(r, i);
        for (int c = 0; c < kItemColumns; ++c)
            QCOMPARE(t.at(r, ItemColumn(c)), 0);
        t.Kind(r) = i + 1;
        t.X1(r) = 100 * i;
        t.KeyBlue(r) = -i;
    }
    // Before this the kinds are 1, 2, 3, 4. Removing row 1 moves the later rows up, so row 1 now
    // has kind 3 and X1 200, and row 2 has KeyBlue -3. Several columns are checked because they
    // must all move together.
    t.remove(1);
    QCOMPARE(t.count(), 3);
    QCOMPARE(t.Kind(0), 1);
    QCOMPARE(t.Kind(1), 3);
    QCOMPARE(t.X1(1), 200);
    QCOMPARE(t.KeyBlue(2), -3);
    t.remove(7);  // out of range: nothing happens
    QCOMPARE(t.count(), 3);
}

void TestDocument::itemTableLimit()
{
    ItemTable t;
    for (int i = 0; i < ItemTable::kMaxRows; ++i)
        QVERIFY(t.append() >= 0);
    // A full table refuses the new row with -1 and keeps its count.
    QCOMPARE(t.append(), -1);
    QCOMPARE(t.count(), 32767);
}

void TestDocument::pictureRoundTrip()
{
    QImage img(101, 3, QImage::Format_RGB32);
    // Red follows x, green follows y and blue runs against x, so a swapped channel or a shifted
    // row changes the bytes.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x, y * 40, 255 - x));
    const PictureRecord rec = CapturePicture(img);
    QCOMPARE(rec.widthPx, 101);
    QCOMPARE(rec.rowPx, 104);
    QCOMPARE(rec.heightPx, 3);
    QCOMPARE(rec.bits.size(), 104 * 3 * 3);
    // Blue, green, red, top row first, no gap between rows.
    const auto *b = reinterpret_cast<const uchar *>(rec.bits.constData());
    QCOMPARE(int(b[0]), 255);
    QCOMPARE(int(b[2]), 0);
    const int secondRow = 104 * 3;
    // This is pixel x = 5 of row 1: green is 1 * 40 = 40 and red is 5. The offset uses the stored
    // row of 104 pixels, not the width of 101.
    QCOMPARE(int(b[secondRow + 3 * 5 + 1]), 40);
    QCOMPARE(int(b[secondRow + 3 * 5 + 2]), 5);

    const QImage back = RestorePicture(rec);
    QCOMPARE(back.size(), img.size());
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), img);
    // Capturing again must also reproduce the padding pixels, which the restored picture no longer
    // has.
    QCOMPARE(CapturePicture(back).bits, rec.bits);
}

void TestDocument::pictureRecordOfEveryFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("widthPx");
    const std::pair<const char *, QImage::Format> formats[] = {
        {"rgb32", QImage::Format_RGB32},
        {"argb32 half transparent", QImage::Format_ARGB32},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"indexed", QImage::Format_Indexed8},
        {"rgb888", QImage::Format_RGB888},
    };
    // Pixels converted in groups of four, with and without a remainder.
    for (const auto &[name, format] : formats)
        for (int w : {1, 4, 7, 101})
            QTest::addRow("%s, %d wide", name, w) << int(format) << w;
}

void TestDocument::pictureRecordOfEveryFormat()
{
    QFETCH(int, format);
    QFETCH(int, widthPx);
    QImage picture(widthPx, 5, QImage::Format_ARGB32);
    // Odd columns are half transparent, so formats that keep alpha show whether it affects the
    // stored colours.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < widthPx; ++x)
            picture.setPixel(x, y, qRgba(x * 37 % 256, y * 50, 255 - x % 256, x % 2 ? 128 : 255));
    // The conversion can change colours, so both expected results below start from the converted
    // picture and not from the ARGB32 one.
    picture = picture.convertToFormat(QImage::Format(format));

    const PictureRecord rec = CapturePicture(picture);
    QCOMPARE(rec.rowPx, units::RowPx(widthPx));
    QCOMPARE(rec.bits, paintedRecord(picture));
    QCOMPARE(RestorePicture(rec), picture.convertToFormat(QImage::Format_RGB32));
}

void TestDocument::pictureRecordRejectsInconsistentSizes()
{
    PictureRecord rec = CapturePicture(QImage(8, 8, QImage::Format_RGB32));
    // An 8 x 8 picture has rows of 12 pixels and so 12 * 8 * 3 = 288 bytes. One byte fewer must be
    // enough for refusal.
    rec.bits.chop(1);
    QVERIFY(RestorePicture(rec).isNull());
    rec = CapturePicture(QImage(8, 8, QImage::Format_RGB32));
    rec.rowPx = 4;  // narrower than the picture
    QVERIFY(RestorePicture(rec).isNull());
    QVERIFY(RestorePicture(PictureRecord{}).isNull());
    // Sizes whose product overflows 64 bits must not pass for the bits present.
    rec.widthPx = rec.rowPx = rec.heightPx = 2147483647;
    QVERIFY(RestorePicture(rec).isNull());
    QVERIFY(CapturePicture(QImage()).isZero());
}

void TestDocument::clearOverlayKeepsFlagsAndBufferZero()
{
    Document d;
    d.textBoxes.append(TextBox{});
    d.items.append();
    d.pictures.append(QImage(4, 4, QImage::Format_RGB32));
    d.pictureCount = 2;
    d.maskCount = 1;
    d.modified = true;
    d.printDocName = kDocNameAfterNew;
    d.clearOverlay();
    QVERIFY(!d.hasOverlayItems());
    // Slot 0 remains in both lists but holds no picture, while both counts go back to 0.
    QCOMPARE(d.pictures.size(), 1);
    QVERIFY(d.pictures[0].isNull());
    QCOMPARE(d.masks.size(), 1);
    QCOMPARE(d.pictureCount, 0);
    QCOMPARE(d.maskCount, 0);
    QVERIFY(d.modified);
    QCOMPARE(d.printDocName, kDocNameAfterNew);
}

void TestDocument::pixelScale()
{
    const auto s96 = units::PixelScale::fromLogicalDpi(96, 96);
    // A twip is 1/1440 inch, so 96 dpi gives 1440 / 96 = 15 twips per pixel.
    QCOMPARE(s96.tppX, 15);
    QCOMPARE(s96.pxFromTwX(11907), 794);  // 793.8
    QCOMPARE(s96.pxFromTwY(16840), 1123);
    // Different resolutions on the two axes show that each gets its own scale: 1440 / 120 = 12 and
    // 1440 / 144 = 10.
    const auto s120 = units::PixelScale::fromLogicalDpi(120, 144);
    QCOMPARE(s120.tppX, 12);
    QCOMPARE(s120.tppY, 10);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
