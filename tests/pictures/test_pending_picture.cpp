// The sizes pictures come in at, and the scanner's hand-over.
#include "pending_picture.h"

#include <QTest>

// Checks how the pixel count and dpi of a picture become its pending size on the form, and what a
// scan or a drawing carries into a PendingPicture. The two size tests run table rows through
// ForFile and ForScan, and the last two build whole pictures and compare their fields. The default
// PixelScale used throughout makes one pixel 15 twips, or 96 to the inch.
Q_DECLARE_METATYPE(units::PixelScale)

class TestPendingPicture : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its rows by the _data suffix, so both names must change together.
    void fileSizes_data();
    void fileSizes();
    void scanSizes_data();
    void scanSizes();
    void scannedPageBecomesAnOpaquePictureAtItsPendingSize();
    void drawingsAreKeyedWhite();
};

void TestPendingPicture::fileSizes_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("300 dpi, true size") << QSize(1181, 591) << 300.0 << QSize(378, 189);
    // 2480 * 96 / 300 is about 794 pixels, over the 561 that 8420 twips allow, so the height
    // follows the cut width: 3508 * 561 / 2480 = 794.
    QTest::newRow("A4 at 300 dpi, cut to 8420 twips") << QSize(2480, 3508) << 300.0 << QSize(561, 794);
    QTest::newRow("600 dpi photo, cut") << QSize(4000, 3000) << 600.0 << QSize(561, 421);
    QTest::newRow("no dpi: pixel size") << QSize(400, 200) << 0.0 << QSize(400, 200);
    // 2 * 561 / 4000 is 0.28 of a row, which is raised to 1.
    QTest::newRow("thin strip keeps a row") << QSize(4000, 2) << 0.0 << QSize(561, 1);
    QTest::newRow("tall strip capped at the page height") << QSize(500, 60000) << 0.0 << QSize(9, 1122);
    // 3 * 96 / 5000 is about 0.06 pixel, so the dpi is dropped and the pixel size stands.
    QTest::newRow("dpi giving under a pixel counts as none") << QSize(3, 3) << 5000.0 << QSize(3, 3);
    QTest::newRow("just under the width limit stays") << QSize(561, 10) << 0.0 << QSize(561, 10);
    // QSize() is -1 by -1, so a result of 0 by 0 would fail here.
    QTest::newRow("empty") << QSize(0, 10) << 0.0 << QSize();
}

void TestPendingPicture::fileSizes()
{
    QFETCH(QSize, pixels);
    QFETCH(double, dpi);
    QFETCH(QSize, expected);
    QCOMPARE(pending_size::ForFile(pixels, dpi, units::PixelScale{}), expected);
}

void TestPendingPicture::scanSizes_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("expected");
    // Each direction from its own pixel count, the horizontal dpi for both.
    QTest::newRow("a card at 300 dpi") << QSize(1000, 601) << 300.0 << QSize(320, 192);
    QTest::newRow("no dpi: 300") << QSize(1000, 601) << 0.0 << QSize(320, 192);
    QTest::newRow("A4 at 600 dpi, cut") << QSize(4960, 7015) << 600.0 << QSize(561, 793);
    // 1 * 96 / 300 rounds to no pixel; unlike a file, a scan does not fall back to its pixel size.
    QTest::newRow("too small: nothing") << QSize(1, 100) << 300.0 << QSize();
}

void TestPendingPicture::scanSizes()
{
    QFETCH(QSize, pixels);
    QFETCH(double, dpi);
    QFETCH(QSize, expected);
    QCOMPARE(pending_size::ForScan(pixels, dpi, units::PixelScale{}), expected);
}

void TestPendingPicture::scannedPageBecomesAnOpaquePictureAtItsPendingSize()
{
    QImage page(1000, 601, QImage::Format_Grayscale8);
    page.fill(40);
    const PendingPicture p = PendingPictureFromScan(page, 300, units::PixelScale{});
    QCOMPARE(p.sizePx(), QSize(320, 192));
    QCOMPARE(p.kind, ItemKind::Picture);
    QCOMPARE(p.magnification, 1.0);
    QCOMPARE(p.picture.format(), QImage::Format_RGB32);
    QCOMPARE(qGray(p.picture.pixel(100, 100)), 40);
    // 320 * 15 and 192 * 15 twips.
    QCOMPARE(p.sizeTw(units::PixelScale{}), QSizeF(4800, 2880));

    QVERIFY(PendingPictureFromScan(QImage(1, 1, QImage::Format_RGB32), 300, units::PixelScale{}).isNull());
    QVERIFY(PendingPictureFromScan(QImage(), 300, units::PixelScale{}).isNull());
}

void TestPendingPicture::drawingsAreKeyedWhite()
{
    QImage pad(800, 400, QImage::Format_ARGB32);
    pad.fill(Qt::white);
    const PendingPicture p = PendingDrawing(pad, 0.25);
    QCOMPARE(p.kind, ItemKind::Freehand);
    // The mask leaves the top byte of the key out of the comparison.
    QCOMPARE(p.key & 0xffffff, 0xffffffu);
    // 800 * 15 * 0.25 = 3000, so the magnification counts in the twip size.
    QCOMPARE(p.sizeTw(units::PixelScale{}), QSizeF(3000, 1500));
}

QTEST_GUILESS_MAIN(TestPendingPicture)
#include "test_pending_picture.moc"
