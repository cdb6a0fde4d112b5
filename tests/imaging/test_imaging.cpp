/*
 * Tests the picture code in namespace imaging: decoding files, writing BMP, PNG, JPEG and GIF,
 * turning and scaling, reading header facts, and shrinking a picture row by row. A typical test
 * draws a small picture with known colours, saves it or patches its bytes in a temporary folder,
 * runs it through the code under test and compares size, pixels or resolution. Data slots supply
 * table rows and the slot of the same name runs once for each row. The tests share that one
 * folder, so a file name used twice is overwritten by the later test. Where ImageMagick serves as
 * an outside judge, its checks are skipped if the tool is not installed.
 */
#include "file_bytes.h"
#include "test_pictures.h"
#include "clipboard_picture.h"
#include "gif_file.h"
#include "image_file.h"
#include "image_transform.h"
#include "image_rows.h"
#include "png_info.h"
#include "shrinking_sink.h"
#include "shrunk_picture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace imaging;

namespace {

// PELORIN_FIXTURES has to be a string literal from the build, because it is joined to the literal
// that follows it at compile time.
QString fixture(const char *name) { return QStringLiteral(PELORIN_FIXTURES "/imaging/") + QLatin1String(name); }

// An indexed picture with 16 colours running in diagonal stripes. Entry i is the grey step i * 17,
// so 0 to 255 in even steps, or a colour such as (119, 136, 24) for i = 7, where 7 * 40 = 280
// wraps to 24. Sixteen entries also let a BMP writer pack a pixel into 4 bits, which the grey BMP
// row below relies on.
QImage palette8(int w, int h, bool grey)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table.append(grey ? qRgb(i * 17, i * 17, i * 17) : qRgb(i * 17, 255 - i * 17, (i * 40) % 256));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, uint((x + y) % 16));
    return img;
}

// Assembles a PNG by hand so that a test can place chunks Qt's writer would not. PLTE and tRNS
// must stand before IDAT, hence the extra bytes in the middle. The caller must pass the
// bytesPerPixel that fits colourType: 3 for type 2, 4 for type 6, 1 for types 0 and 3.
QByteArray buildPng(int w, int h, int colourType, const QByteArray &extraBeforeIdat, int bytesPerPixel)
{
    // Thirteen bytes is the fixed length of IHDR. Compression, filter and interlace stay 0, and
    // the bit depth is fixed at 8.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(w), ihdr.data());
    qToBigEndian<quint32>(quint32(h), ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = char(colourType);
    // Each row is a filter byte 0 followed by its pixels, all set to the row number. A 4 x 3 RGB
    // picture gives 3 * (1 + 12) = 39 bytes. With a palette the row number is the colour index, so
    // the palette needs at least h entries.
    QByteArray raw;
    for (int y = 0; y < h; ++y)
        raw += QByteArray(1, '\0') + QByteArray(w * bytesPerPixel, char(y));
    const QByteArray z = qCompress(raw).mid(4);  // qCompress prefixes the length to a zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + extraBeforeIdat + pngChunk("IDAT", z)
        + pngChunk("IEND", {});
}

// Gives an empty string when the program is not on the search path; tests check for that before
// they depend on ImageMagick.
QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Returns what the tool printed, without the line end, so that a caller can turn it straight into
// a number. If the tool prints nothing the result is empty, and the caller's comparison then
// fails.
QString identify(const QStringList &args)
{
    QProcess p;
    p.start(tool("identify"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A form-like picture: coloured quarters crossed by one-pixel lines and a
// band of grey steps, the detail a careless shrink would lose or shift.
QImage detailed(QSize size)
{
    // Lines every 7 columns and every 11 rows do not fall in step with the scale factors used
    // below, so they land at varying places within the target pixels.
    QImage img = quarters(size.width(), size.height());
    QPainter p(&img);
    p.setPen(QColor(250, 250, 250));
    for (int x = 3; x < size.width(); x += 7)
        p.drawLine(x, 0, x, size.height() - 1);
    p.setPen(QColor(20, 40, 200));
    for (int y = 5; y < size.height(); y += 11)
        p.drawLine(0, y, size.width() - 1, y);
    // The band is three rows high and changes with x: red climbs from 0 while blue falls from 255,
    // so a sideways shift shows up as a colour difference.
    for (int x = 0; x < size.width(); ++x)
        p.fillRect(x, size.height() / 3, 1, 3, QColor(x * 255 / size.width(), 128, 255 - x * 255 / size.width()));
    // Ends painting before the image is handed to the caller.
    p.end();
    return img;
}

// Mean and largest channel difference of two pictures of one size.
std::pair<double, int> difference(const QImage &a, const QImage &b)
{
    // Both pictures must have the same size and at least one pixel, as b is read at a's
    // coordinates and the sum is divided by a's area. For one pixel that differs by 3, 0 and -6
    // the mean is 9 / 3 = 3 and the largest is 6.
    double total = 0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    return {total / (3.0 * a.width() * a.height()), worst};
}

// Reads the depth straight from the file, so a test can tell a true 24-bit BMP from one that
// merely decodes alike. The field sits at byte 28, 14 bytes of file header plus 14 into the info
// header, and takes two bytes, hence the minimum of 30. A shorter or unreadable file gives -1.
int bmpBitsPerPixel(const QString &path)
{
    const QByteArray b = readAll(path);
    return b.size() >= 30 ? qFromLittleEndian<quint16>(b.constData() + 28) : -1;
}

}  // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// ending in _data is no test of its own: it fills the table for the slot named without the suffix,
// so the two names must stay matched.
class TestImaging : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decodeTypeAndResolution_data();
    void decodeTypeAndResolution();
    void hostileFilesRefused_data();
    void hostileFilesRefused();
    void everyTruncationIsRefused_data();
    void everyTruncationIsRefused();
    void formatRestriction();
    void largeScanOverQtDefaultLimit();
    void bmpWriters();
    void pngKeepsResolutionBackgroundAndText();
    void jpegQuality_data();
    void jpegQuality();
    void failedWriteLeavesOldFile();
    void turns_data();
    void turns();
    void rotation_data();
    void rotation();
    void stretchSmoothsLikeImageMagick();
    void copyAndCapture();
    void pngInfo_data();
    void pngInfo();
    void pngAlphaChannel();
    void gifWrittenWithTransparentColour_data();
    void gifWrittenWithTransparentColour();
    void gifInfoOfForeignAndDamagedFiles();
    void headerFactsWithinRange();
    void clipboardPicture();
    void pictureReadAtSize_data();
    void pictureReadAtSize();
    void shrinkingSinkMatchesStretch_data();
    void shrinkingSinkMatchesStretch();
    void shrinkingSinkTakesAnyBandsAndFlattensAlpha();
    void shrinkingSinkGreyRowsGiveTheRgbPicture();

private:
    // Shared by all tests and removed with its contents when the test object goes. Data slots
    // write into it too, so it has to exist before they run.
    QTemporaryDir dir_;
    // Only joins names; the file need not exist. Tests use this for missing files and for folders
    // that were never created.
    QString path(const QString &name) const { return dir_.filePath(name); }
};

// Qt Test calls this before the other slots and runs none of them if it fails, so the later tests
// need not check the folder again.
void TestImaging::initTestCase() { QVERIFY(dir_.isValid()); }

void TestImaging::decodeTypeAndResolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("dpi");          // written resolution, 0: none
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<double>("expectedDpi");

    const QImage rgb = quarters(40, 30);
    QTest::newRow("png 24-bit 300 dpi") << "a.png" << rgb << QByteArray("png") << 300 << 24 << false << 300.0;
    // The grey flag and the depth must come from the file: one 8-bit channel reads as 8 and grey,
    // whereas the palette PNG below is also 8 bits but holds colours.
    QTest::newRow("png 8-bit grey") << "g.png" << rgb.convertToFormat(QImage::Format_Grayscale8)
                                    << QByteArray("png") << 72 << 8 << true << 72.0;
    QTest::newRow("png palette") << "p.png" << palette8(20, 10, false) << QByteArray("png") << 150 << 8 << false
                                 << 150.0;
    QTest::newRow("jpeg 200 dpi") << "a.jpg" << rgb << QByteArray("jpeg") << 200 << 24 << false << 200.0;
    QTest::newRow("jpeg grey") << "g.jpg" << rgb.convertToFormat(QImage::Format_Grayscale8) << QByteArray("jpeg")
                               << 96 << 8 << true << 96.0;
    QTest::newRow("bmp 24-bit 150 dpi") << "a.bmp" << rgb << QByteArray("bmp") << 150 << 24 << false << 150.0;
    // Expects 4 bits, not 8, because Qt's BMP writer packs an indexed picture of at most 16
    // colours into half bytes. Its palette holds nothing but greys, so it must count as grey
    // although it is indexed.
    QTest::newRow("bmp grey palette") << "g.bmp" << palette8(20, 10, true) << QByteArray("bmp") << 300 << 4 << true
                                      << 300.0;
    QTest::newRow("bmp without resolution") << "n.bmp" << rgb << QByteArray("bmp") << 0 << 24 << false << 0.0;
}

void TestImaging::decodeTypeAndResolution()
{
    QFETCH(QString, name);
    QFETCH(QImage, source);
    QFETCH(QByteArray, format);
    QFETCH(int, dpi);
    QFETCH(int, bits);
    QFETCH(bool, grey);
    QFETCH(double, expectedDpi);

    QImage img = source;
    // Rows with dpi 0 keep the image's default resolution here; the header is cleared after
    // writing instead, because a new QImage already carries a resolution that the writer would
    // store.
    if (dpi > 0)
        SetDpi(img, dpi, dpi);
    QImageWriter writer(path(name), format);
    QVERIFY2(writer.write(img), qPrintable(writer.errorString()));
    if (dpi == 0) {
        // A BMP whose header states no resolution (both fields 0).
        QByteArray bytes = readAll(path(name));
        // The two resolution fields are 4 bytes each and start at byte 38: 14 bytes of file header
        // plus 24 into the info header.
        bytes.replace(38, 8, QByteArray(8, '\0'));
        QVERIFY(writeAll(path(name), bytes));
    }

    const DecodedImage d = LoadImageFile(path(name));
    QVERIFY(!d.isNull());
    QCOMPARE(d.image.size(), source.size());
    QCOMPARE(d.type.bitsPerPixel, bits);
    QCOMPARE(d.type.grey, grey);
    // PNG and BMP hold whole dots per metre, and 300 dpi is 11811.02 of them, so the stored 11811
    // is really 299.9994 dpi. QCOMPARE allows doubles hardly any slack, so the loader has to give
    // back a clean 300.
    QCOMPARE(d.dpiX, expectedDpi);
    QCOMPARE(d.dpiY, expectedDpi);
    // The decoded image must carry the resolution itself, not just the field beside it. Where the
    // file states none, nothing is asked of the image.
    if (expectedDpi > 0)
        QCOMPARE(DpiX(d.image), expectedDpi);
}

void TestImaging::hostileFilesRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("truncated png") << fixture("truncated.png");
    QTest::newRow("truncated jpeg") << fixture("truncated.jpg");
    QTest::newRow("empty file") << fixture("empty.png");
    QTest::newRow("text named .png") << fixture("text.png");
    QTest::newRow("png header 100000 x 100000") << fixture("huge_header.png");
    QTest::newRow("missing file") << path("nothing-here.png");

    // Within the size limits, but far more rows than its few data bytes can hold.
    QByteArray ihdr(13, '\0');
    // 20000 x 7000 RGB needs 420 MB of rows. The IDAT below inflates to 60001 bytes, a filter byte
    // plus 20000 * 3, which is exactly one row out of 7000. The chunks and their checksums are
    // sound, so the loader must notice the shortfall by comparing sizes.
    qToBigEndian<quint32>(20000, ihdr.data());
    qToBigEndian<quint32>(7000, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    writeAll(path("thin.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
                                   + pngChunk("IDAT", qCompress(QByteArray(60001, '\0')).mid(4)) + pngChunk("IEND", {}));
    QTest::newRow("png claiming 20000 x 7000 with 100 data bytes") << path("thin.png");

    // A BMP cut in its pixel rows, and a GIF cut after its header.
    QImageWriter(path("whole.bmp"), "bmp").write(quarters(64, 64));
    // The whole file is 54 header bytes plus 64 rows of 192, or 12342 bytes. Cutting at 2000
    // leaves the headers intact and about ten rows of pixels.
    writeAll(path("cut.bmp"), readAll(path("whole.bmp")).left(2000));
    QTest::newRow("truncated bmp") << path("cut.bmp");
    // Thirteen bytes are the signature and the screen description, so the cut falls on a clean
    // boundary with no frame after it.
    writeAll(path("cut.gif"), QByteArray("GIF89a\x10\x00\x10\x00\x80\x00\x00", 13));
    QTest::newRow("gif without image") << path("cut.gif");
    // A TIFF is a picture, but not one of the form formats.
    QImageWriter(path("a.tif"), "tiff").write(quarters(8, 8));
    QTest::newRow("tiff") << path("a.tif");
    // Found by fuzzing: a 4 x 3 frame on a 40000-pixel-wide GIF screen, which
    // Qt decodes at the screen's size; a tEXt chunk claiming 2 GB in a
    // 135-byte PNG, whose memory libpng takes before reading it.
    QTest::newRow("gif screen over the limit") << fixture("regress-gif-screen-size");
    QTest::newRow("png chunk longer than the file") << fixture("regress-png-text-length");
    // 35 bytes: a 1 x 1 frame on a 12640 x 12640 screen, inside the pixel
    // limit, which Qt would paint whole (seconds and 600 MB).
    writeAll(path("screen.gif"), QByteArray::fromHex("474946383961" "6031" "6031" "800000" "000000ffffff"
                                                     "2c" "00000000" "01000100" "00"
                                                     "02" "024401" "00" "3b"));
    QTest::newRow("gif of 35 bytes declaring a 12640 x 12640 screen") << path("screen.gif");
}

// A refused file must give a null image and also leave the type empty, so that a caller looking at
// the depth alone is not misled.
void TestImaging::hostileFilesRefused()
{
    QFETCH(QString, file);
    const DecodedImage d = LoadImageFile(file);
    QVERIFY(d.isNull());
    QCOMPARE(d.type.bitsPerPixel, 0);
}

// Writers in the wild drop a JPEG's end-of-image marker and a GIF's
// trailer: a file cut only there is whole and reads as such; one cut
// anywhere before is refused.
void TestImaging::everyTruncationIsRefused_data()
{
    QTest::addColumn<QByteArray>("format");
    // How many bytes may be missing from the end with the picture still accepted.
    QTest::addColumn<int>("optionalTail");
    QTest::newRow("png") << QByteArray("png") << 0;
    QTest::newRow("jpeg: the end-of-image marker may go") << QByteArray("jpeg") << 2;
    QTest::newRow("bmp") << QByteArray("bmp") << 0;
    QTest::newRow("gif: the trailer may go") << QByteArray("gif") << 1;  // Qt would show a cut GIF's missing rows black
}

void TestImaging::everyTruncationIsRefused()
{
    QFETCH(QByteArray, format);
    QFETCH(int, optionalTail);
    QImage img = quarters(24, 20);
    SetDpi(img, 300, 300);
    const QString whole = path("whole." + QString::fromLatin1(format));
    // Qt reads GIF but has no writer for it, so the library's own writer makes this one.
    if (format == "gif")
        QVERIFY(SaveGifWithTransparentColour(whole, img, qRgb(255, 255, 255)));
    else
        QVERIFY(QImageWriter(whole, format).write(img));
    const QByteArray bytes = readAll(whole);
    // The yardstick is the decoded whole file rather than img, since JPEG changes the pixels and
    // GIF the pixel format.
    const DecodedImage expected = LoadImageFile(whole);
    QVERIFY(!expected.isNull());
    // Every shorter file: no crash, and no picture unless it is the whole one.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QVERIFY(writeAll(path("cut"), bytes.left(n)));
        const DecodedImage d = LoadImageFile(path("cut"));
        // For a JPEG of 1000 bytes and a tail of 2, lengths 998 and 999 must load and 997 must
        // not. With a tail of 0 this is false for all n in the loop. From here to the end of the
        // loop body the name hides the file path called whole.
        const bool whole = n >= bytes.size() - optionalTail;
        // Both are bools with opposite meanings, so equality catches either mistake: a whole
        // picture refused or a damaged one read.
        if (d.isNull() == whole)
            QFAIL(qPrintable(QStringLiteral("a file cut to %1 of %2 bytes was %3")
                                 .arg(n)
                                 .arg(bytes.size())
                                 .arg(whole ? QStringLiteral("refused") : QStringLiteral("read"))));
        // Being read is not enough: losing the optional tail must not alter a pixel or the
        // resolution.
        if (whole) {
            QCOMPARE(d.image, expected.image);
            QCOMPARE(d.dpiX, expected.dpiX);
        }
        // The results are dropped on purpose. These two calls check that the header readers come
        // back from a file of any length, whatever its format.
        ReadPngInfo(path("cut"));
        ReadGifInfo(path("cut"));
    }
}

void TestImaging::formatRestriction()
{
    QVERIFY(QImageWriter(path("r.png"), "png").write(quarters(10, 10)));
    // The second argument limits which format is accepted: the same PNG loads when PNG is asked
    // for and is refused when BMP is.
    QVERIFY(!LoadImageFile(path("r.png"), FileKind::Png).isNull());
    QVERIFY(LoadImageFile(path("r.png"), FileKind::Bmp).isNull());
    // The content decides, not the name.
    QFile::copy(path("r.png"), path("r.bmp"));
    QVERIFY(!LoadImageFile(path("r.bmp"), FileKind::Png).isNull());
}

void TestImaging::largeScanOverQtDefaultLimit()
{
    // A4 at 600 dpi: 139 MB as 32-bit pixels, over Qt's 128 MB default.
    QImage page(4960, 7016, QImage::Format_Grayscale8);
    page.fill(255);
    // The temporary painter is gone at the end of the statement, so the page is no longer being
    // painted on when it is converted and saved.
    QPainter(&page).fillRect(100, 100, 50, 50, Qt::black);
    // Saved as colour on purpose. As 8-bit grey the page would decode to about 35 MB and stay
    // under the limit this test is meant to cross.
    QVERIFY(QImageWriter(path("a4.png"), "png").write(page.convertToFormat(QImage::Format_RGB32)));
    const DecodedImage d = LoadImageFile(path("a4.png"));
    QVERIFY(!d.isNull());
    QCOMPARE(d.image.size(), QSize(4960, 7016));
    // Column and row 120 lie inside the black square, which spans 100 to 149 both ways, so the
    // pixels were really decoded and not just the size.
    QCOMPARE(qRed(d.image.pixel(120, 120)), 0);
}

void TestImaging::bmpWriters()
{
    // A width of 33 makes rows that need padding to a multiple of 4 bytes: 99 bytes become 100 at
    // 24 bits. A writer that forgets the padding would slant the picture.
    QImage pal = palette8(33, 7, false);
    SetDpi(pal, 200, 200);
    QVERIFY(SaveBmp(path("pal.bmp"), pal));
    const DecodedImage back = LoadImageFile(path("pal.bmp"));
    // An indexed picture must stay indexed, but 4 and 8 bits are both acceptable here.
    QCOMPARE(back.type.bitsPerPixel <= 8, true);
    QCOMPARE(back.image.convertToFormat(QImage::Format_RGB32), pal.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(back.dpiX, 200.0);

    QVERIFY(SaveBmp24(path("pal24.bmp"), pal));
    // Decoded colours alone could not show that the palette was expanded, so the depth is read
    // from the header.
    QCOMPARE(bmpBitsPerPixel(path("pal24.bmp")), 24);
    QCOMPARE(LoadImageFile(path("pal24.bmp")).image.convertToFormat(QImage::Format_RGB32),
             pal.convertToFormat(QImage::Format_RGB32));

    // Transparent pixels become white paper, not black.
    QImage argb(4, 4, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0, so a writer that simply dropped the alpha would
    // produce black here.
    argb.fill(Qt::transparent);
    argb.setPixel(0, 0, qRgba(0, 0, 255, 255));
    QVERIFY(SaveBmp24(path("argb.bmp"), argb));
    const QImage flat = LoadImageFile(path("argb.bmp")).image;
    QCOMPARE(bmpBitsPerPixel(path("argb.bmp")), 24);
    QCOMPARE(QColor(flat.pixel(3, 3)), QColor(Qt::white));
    QCOMPARE(QColor(flat.pixel(0, 0)), QColor(Qt::blue));

    // A null image must be refused without leaving an empty file behind.
    QVERIFY(!SaveBmp(path("null.bmp"), QImage()));
    QVERIFY(!QFile::exists(path("null.bmp")));
}

void TestImaging::pngKeepsResolutionBackgroundAndText()
{
    QImage img = quarters(50, 40);
    SetDpi(img, 300, 300);
    // The line end is part of the test: a writer that trims the text or changes its line ends
    // would break the byte comparison below.
    const QString text = QStringLiteral("PelorinStamp300\r\n");
    QVERIFY(SavePng(path("seal.png"), img, QColor(255, 0, 0), text));

    const DecodedImage d = LoadImageFile(path("seal.png"));
    QCOMPARE(d.dpiX, 300.0);
    // PNG is lossless, so the pixels must match exactly; the conversion is there because QImage
    // equality also compares the format.
    QCOMPARE(d.image.convertToFormat(QImage::Format_RGB32), img);
    // The text chunk holds the text byte for byte, line end included.
    const QByteArray bytes = readAll(path("seal.png"));
    // The layout in the file is the chunk type, the keyword, a zero byte and then the text.
    const QByteArray chunk = QByteArray("tEXt") + kPngTextKey + '\0' + text.toLatin1();
    const qsizetype at = bytes.indexOf(chunk);
    // The four bytes before the type hold the chunk length, so they must exist before the next
    // line reads them.
    QVERIFY(at >= 4);
    // A PNG chunk length counts the data without the four type letters, hence the minus 4. Here it
    // is the keyword's length plus 1 for the zero byte plus 17 for the text.
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + at - 4), quint32(chunk.size() - 4));

    if (tool("identify").isEmpty())
        QSKIP("ImageMagick's identify is not installed");
    // ImageMagick checks the chunk and its CRC and reports the colour it holds.
    const QString verbose = identify({QStringLiteral("-verbose"), path("seal.png")});
    QVERIFY2(verbose.contains(QLatin1String("png:bKGD: chunk was found")), qPrintable(verbose));
    // ImageMagick may print pure red as numbers or by name, so either form passes.
    QVERIFY(verbose.contains(QLatin1String("Background color: srgb(255,0,0)"))
            || verbose.contains(QLatin1String("Background color: red")));

    // Palette and grey pictures get a bKGD of their own kind.
    QVERIFY(SavePng(path("pal.png"), palette8(16, 16, false)));
    QVERIFY(SavePng(path("grey.png"), img.convertToFormat(QImage::Format_Grayscale8)));
    for (const char *name : {"pal.png", "grey.png"}) {
        QVERIFY(identify({QStringLiteral("-verbose"), path(QLatin1String(name))})
                    .contains(QLatin1String("png:bKGD: chunk was found")));
        QVERIFY(!LoadImageFile(path(QLatin1String(name))).isNull());
    }
}

void TestImaging::jpegQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("expected");
    QTest::newRow("80") << 80 << 80;
    QTest::newRow("35") << 35 << 35;
    // Quality above the scale must be taken as 100 rather than refused or passed on.
    QTest::newRow("above 100 clamps") << 150 << 100;
}

void TestImaging::jpegQuality()
{
    QFETCH(int, quality);
    QFETCH(int, expected);
    QImage img = quarters(64, 48);
    SetDpi(img, 200, 200);
    QVERIFY(SaveJpeg(path("q.jpg"), img, quality));
    // Checked before the possible skip, so the resolution is tested on machines without
    // ImageMagick as well.
    QCOMPARE(LoadImageFile(path("q.jpg")).dpiX, 200.0);
    if (tool("identify").isEmpty())
        QSKIP("ImageMagick's identify is not installed");
    // %Q is the quality ImageMagick works out from the file's quantisation tables, so it tests
    // what was really written. Output that is not a number becomes 0 and fails.
    QCOMPARE(identify({QStringLiteral("-format"), QStringLiteral("%Q"), path("q.jpg")}).toInt(), expected);
}

void TestImaging::failedWriteLeavesOldFile()
{
    QVERIFY(SavePng(path("keep.png"), quarters(10, 10)));
    // Taken before the failing calls, so the last line can show that the refused save left the old
    // file untouched to the byte. A save that emptied its target first would be caught here.
    const QByteArray before = readAll(path("keep.png"));
    QVERIFY(!SavePng(path("keep.png"), QImage()));
    // The pictures are good this time and the folder is missing, so the failure comes from opening
    // the file and must be reported as false.
    QVERIFY(!SaveJpeg(path("no-such-folder/x.jpg"), quarters(10, 10), 80));
    QVERIFY(!SaveBmp24(path("no-such-folder/x.bmp"), quarters(10, 10)));
    QCOMPARE(readAll(path("keep.png")), before);
}

void TestImaging::turns_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomLeft");
    // 40 x 30 with red top-left, green top-right, blue bottom-left, black bottom-right.
    QTest::newRow("90 counter-clockwise") << 90 << QSize(30, 40) << QColor(Qt::green) << QColor(Qt::red);
    QTest::newRow("270") << 270 << QSize(30, 40) << QColor(Qt::blue) << QColor(Qt::black);
    QTest::newRow("-90 is 270") << -90 << QSize(30, 40) << QColor(Qt::blue) << QColor(Qt::black);
    QTest::newRow("180") << 180 << QSize(40, 30) << QColor(Qt::black) << QColor(Qt::green);
    // An angle that is no multiple of 90 returns the picture as it was instead of being rounded to
    // a quarter turn.
    QTest::newRow("45 leaves it") << 45 << QSize(40, 30) << QColor(Qt::red) << QColor(Qt::blue);
}

void TestImaging::turns()
{
    QFETCH(int, degrees);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomLeft);
    QImage img = quarters(40, 30);
    // The two resolutions differ so that a swap can be seen.
    SetDpi(img, 100, 200);
    const QImage t = Turn(img, degrees);
    QCOMPARE(t.size(), size);
    QCOMPARE(QColor(t.pixel(0, 0)), topLeft);
    QCOMPARE(QColor(t.pixel(0, t.height() - 1)), bottomLeft);
    // The picture is 40 wide, so any other expected width means its sides changed places. The
    // resolutions must then change places too: 100 across by 200 down reads as 200 across after a
    // quarter turn.
    const bool quarter = size.width() != 40;
    QCOMPARE(DpiX(t), quarter ? 200.0 : 100.0);
}

void TestImaging::rotation_data()
{
    // Angles are in hundredths of a degree, so 4500 is 45 degrees.
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0") << 0 << QSize(100, 50);
    // Quarter turns must come out exact. A cosine that is a hair above zero would make a size that
    // is rounded up 51 instead of 50.
    QTest::newRow("90.00") << 9000 << QSize(50, 100);
    QTest::newRow("-90.00") << -9000 << QSize(50, 100);
    QTest::newRow("180.00") << 18000 << QSize(100, 50);
    QTest::newRow("45.00") << 4500 << QSize(107, 107);   // (100 + 50) / sqrt 2 = 106.07
    QTest::newRow("-30.00") << -3000 << QSize(112, 94);  // 86.6 + 25, 50 + 43.3
    // The size is the bounding box rounded up. At half a degree the width is 99.996 + 0.436 =
    // 100.43, giving 101, and the height is 0.873 + 49.998 = 50.87, giving 51.
    QTest::newRow("0.50") << 50 << QSize(101, 51);
}

void TestImaging::rotation()
{
    QFETCH(int, hundredths);
    QFETCH(QSize, size);
    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(Qt::black);
    const QImage r = Rotate(img, hundredths);
    QCOMPARE(r.size(), size);
    // The size worked out in advance must agree with the picture Rotate really makes, for callers
    // that need the room before turning.
    QCOMPARE(RotatedSize(img.size(), hundredths), size);
    QCOMPARE(r.format(), QImage::Format_RGB32);
    QCOMPARE(QColor(r.pixel(r.width() / 2, r.height() / 2)), QColor(Qt::black));
    // A multiple of 90 degrees fills its box completely and has no uncovered corners to check.
    if (hundredths % 9000 != 0) {
        // Uncovered corners are white paper.
        for (QPoint corner : {QPoint(0, 0), QPoint(r.width() - 1, 0), QPoint(0, r.height() - 1),
                              QPoint(r.width() - 1, r.height() - 1)})
            QCOMPARE(QColor(r.pixel(corner)), QColor(Qt::white));
    }
}

void TestImaging::stretchSmoothsLikeImageMagick()
{
    // Thin lines on white, as on a scanned form: a smoothing shrink keeps them grey,
    // a nearest-pixel shrink drops most of them.
    QImage form(1200, 1600, QImage::Format_RGB32);
    form.fill(Qt::white);
    {
        QPainter p(&form);
        p.setPen(QPen(Qt::black, 1));
        for (int y = 5; y < 1600; y += 7)
            p.drawLine(0, y, 1199, y);
    }
    const QSize target(300, 400);
    const QImage smooth = Stretch(form, target, true);
    QCOMPARE(smooth.size(), target);
    // The shrink is by 4, so row 200 covers source rows 800 to 803. Of these row 803 is a black
    // line (5 + 114 * 7), so a plain average gives about 191. The wide limits leave room for other
    // smoothing filters.
    const int mid = qGray(smooth.pixel(150, 200));
    QVERIFY2(mid > 150 && mid < 250, qPrintable(QString::number(mid)));  // about 6/7 white

    if (tool("convert").isEmpty())
        QSKIP("ImageMagick is not installed");
    QVERIFY(QImageWriter(path("lines.png"), "png").write(form));
    QProcess p;
    // The exclamation mark makes ImageMagick take the size as given instead of fitting the picture
    // within it.
    p.start(tool("convert"), {path("lines.png"), QStringLiteral("-resize"), QStringLiteral("300x400!"),
                              path("lines-im.bmp")});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QImage reference = QImage(path("lines-im.bmp")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(reference.size(), target);
    // Filters differ in detail (ImageMagick's is sharper), so compare what the
    // eye sees: the mean tone of each 10 x 10 block.
    double worst = 0;
    for (int by = 0; by < target.height(); by += 10)
        for (int bx = 0; bx < target.width(); bx += 10) {
            double ours = 0, theirs = 0;
            for (int y = by; y < by + 10; ++y)
                for (int x = bx; x < bx + 10; ++x) {
                    ours += qGray(smooth.pixel(x, y));
                    theirs += qGray(reference.pixel(x, y));
                }
            // The sums run over 100 pixels, so dividing by 100 gives the difference in mean grey
            // level. A block covers 40 source rows with five or six lines, enough for the
            // differences between filters to even out.
            worst = std::max(worst, std::abs(ours - theirs) / 100);
        }
    QVERIFY2(worst < 4, qPrintable(QStringLiteral("block tone differs by %1").arg(worst)));
    // Nearest-pixel shrinking is what smoothing avoids.
    const QImage nearest = Stretch(form, target, false);
    // Copying single pixels can give only black or white, so a grey here would mean that the false
    // argument had been ignored.
    QVERIFY(qGray(nearest.pixel(150, 200)) == 0 || qGray(nearest.pixel(150, 200)) == 255);
}

void TestImaging::copyAndCapture()
{
    const QImage src = quarters(40, 30);
    QImage target(50, 50, QImage::Format_RGB32);
    target.fill(Qt::white);
    // The copy is 20 x 15 and lands on columns 5 to 24 and rows 5 to 19. The checks take its first
    // and last pixel and then the first one diagonally outside it, which must still be white.
    CopyUnscaled(target, QPoint(5, 5), src, QRect(20, 15, 20, 15));  // the black quarter
    QCOMPARE(QColor(target.pixel(5, 5)), QColor(Qt::black));
    QCOMPARE(QColor(target.pixel(24, 19)), QColor(Qt::black));
    QCOMPARE(QColor(target.pixel(25, 20)), QColor(Qt::white));

    QImage drawn(80, 60, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    DrawStretched(p, QRect(0, 0, 80, 60), src);
    // Painting is ended before the pixels are read back.
    p.end();
    QCOMPARE(QColor(drawn.pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(drawn.pixel(75, 55)), QColor(Qt::black));

    // Half of the wanted width and height lies off the 40 x 30 source. The result keeps the full
    // 20 x 20 all the same, and its pixel (15, 15), which would be source (45, 35), is filled with
    // white.
    const QImage c = CaptureArea(src, QRect(30, 20, 20, 20));
    QCOMPARE(c.size(), QSize(20, 20));
    QCOMPARE(QColor(c.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(c.pixel(15, 15)), QColor(Qt::white));  // beyond the surface
    // The third argument is the depth wanted; 8 gives a grey picture.
    QCOMPARE(CaptureArea(src, QRect(0, 0, 10, 10), 8).format(), QImage::Format_Grayscale8);
}

void TestImaging::pngInfo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<bool>("trns");
    // Kept apart from trns: one column says that the chunk is there, the other that a single
    // transparent colour could be named from it.
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QColor>("key");
    QTest::addColumn<int>("index");

    QTest::newRow("rgb") << buildPng(4, 3, 2, {}, 3) << false << false << false << QColor() << -1;
    QTest::newRow("rgba") << buildPng(4, 3, 6, {}, 4) << true << false << false << QColor() << -1;
    // tRNS holds one 16-bit value for each channel even at a depth of 8, so the reader must take
    // the low byte of each pair to arrive at 10, 20, 255.
    QTest::newRow("rgb with tRNS") << buildPng(4, 3, 2, pngChunk("tRNS", QByteArray("\x00\x0a\x00\x14\x00\xff", 6)), 3)
                                   << false << true << true << QColor(10, 20, 255) << -1;
    // A grey picture has one value in the chunk, which must be spread over red, green and blue.
    QTest::newRow("grey with tRNS") << buildPng(4, 3, 0, pngChunk("tRNS", QByteArray("\x00\x80", 2)), 1) << false
                                    << true << true << QColor(128, 128, 128) << -1;
    // Three palette entries, one for each of the three rows, since buildPng uses the row number as
    // the index.
    const QByteArray plte = pngChunk("PLTE", QByteArray("\x00\x00\x00\xff\xff\xff\x00\xff\x00", 9));
    // With a palette, tRNS lists one alpha for each entry from the first on. Entry 0 is opaque and
    // entry 1 clear, so the transparent index is 1 and the colour is that entry's white. Entry 2
    // has no byte and counts as opaque.
    QTest::newRow("palette with tRNS")
        << buildPng(4, 3, 3, plte + pngChunk("tRNS", QByteArray("\xff\x00", 2)), 1) << false << true << true
        << QColor(255, 255, 255) << 1;
    QByteArray badDepth = buildPng(4, 3, 2, pngChunk("tRNS", QByteArray("\x00\x0a\x00\x14\x00\xff", 6)), 3);
    // Byte 24 is 8 of signature, 8 of chunk length and type, and 8 for width and height.
    badDepth[24] = char(246);  // bit depth in IHDR (the CRC no longer matches either)
    QTest::newRow("impossible bit depth") << badDepth << false << false << false << QColor() << -1;
    // The chunk claims the greatest length PNG allows, 2^31 - 1, in a file of 16 bytes. Adding it
    // to a position in 32 bits would overflow, so the reader has to compare it with what is left.
    QTest::newRow("chunk length past the end")
        << QByteArray("\x89PNG\r\n\x1a\n\x7f\xff\xff\xffIHDR", 16) << false << false << false << QColor() << -1;
}

void TestImaging::pngInfo()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, alpha);
    QFETCH(bool, trns);
    QFETCH(bool, keyed);
    QFETCH(QColor, key);
    QFETCH(int, index);
    QVERIFY(writeAll(path("info.png"), bytes));
    const PngInfo info = ReadPngInfo(path("info.png"));
    QCOMPARE(info.hasAlphaChannel, alpha);
    QCOMPARE(info.hasTrns, trns);
    QCOMPARE(info.hasTransparentColour, keyed);
    // Without a named colour the table holds an invalid QColor, which no pixel value could match.
    if (keyed)
        QCOMPARE(QColor(info.transparentColour), key);
    QCOMPARE(info.transparentIndex, index);
    const QByteArray tag(QTest::currentDataTag());
    // The two damaged files are known by their row names, so renaming those rows means changing
    // them here as well.
    if (tag != "chunk length past the end" && tag != "impossible bit depth") {
        QVERIFY(info.valid);
        QCOMPARE(info.widthPx, 4);
        QVERIFY(!LoadImageFile(path("info.png")).isNull());  // the builder makes real PNGs
    } else {
        QVERIFY(!info.valid);
    }
}

void TestImaging::pngAlphaChannel()
{
    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(0, 0, 255, 255));
    // Red but fully clear: its alpha must read 0, and in the colour picture it must appear as
    // white, not red.
    argb.setPixel(1, 0, qRgba(255, 0, 0, 0));
    argb.setPixel(2, 1, qRgba(0, 255, 0, 128));
    QVERIFY(QImageWriter(path("alpha.png"), "png").write(argb));
    const QImage alpha = LoadPngAlpha(path("alpha.png"));
    QCOMPARE(alpha.format(), QImage::Format_Grayscale8);
    QCOMPARE(qGray(alpha.pixel(0, 0)), 255);
    QCOMPARE(qGray(alpha.pixel(1, 0)), 0);
    QCOMPARE(qGray(alpha.pixel(2, 1)), 128);
    const QImage colour = LoadPngColour(path("alpha.png"));
    QCOMPARE(colour.format(), QImage::Format_RGB32);
    QCOMPARE(QColor(colour.pixel(1, 0)), QColor(Qt::white));
    QCOMPARE(QColor(colour.pixel(0, 0)), QColor(Qt::blue));

    QVERIFY(QImageWriter(path("opaque.png"), "png").write(quarters(4, 4)));
    // No alpha channel and no PNG at all both give a null image, so null alone does not tell a
    // caller which it was.
    QVERIFY(LoadPngAlpha(path("opaque.png")).isNull());
    QVERIFY(LoadPngAlpha(fixture("text.png")).isNull());
}

void TestImaging::gifWrittenWithTransparentColour_data()
{
    QTest::addColumn<QImage>("picture");
    QImage text(60, 20, QImage::Format_RGB32);
    text.fill(Qt::white);
    {
        QPainter p(&text);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 0, 0), 3));
        // The shades near white are the risk here: if one were merged with the transparent entry,
        // parts of the line would vanish.
        p.drawLine(2, 2, 57, 17);  // anti-aliased: many shades
    }
    QTest::newRow("few colours") << quarters(16, 16).copy(0, 0, 16, 16);
    QTest::newRow("anti-aliased line on white") << text;
    QImage gradient(256, 4, QImage::Format_RGB32);
    // Each column has its own red value, which makes 256 colours. White, set at (0, 0), is the
    // 257th, so the palette must be reduced while white keeps an entry of its own.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 4; ++y)
            gradient.setPixel(x, y, qRgb(x, (x * 7) % 256, 255 - x));
    gradient.setPixel(0, 0, qRgb(255, 255, 255));
    QTest::newRow("more than 256 colours") << gradient;
}

void TestImaging::gifWrittenWithTransparentColour()
{
    QFETCH(QImage, picture);
    QImage src = picture;
    // Makes sure each picture has at least one pixel of the transparent colour; the coloured
    // quarters contain no white.
    src.setPixel(1, 1, qRgb(255, 255, 255));
    QVERIFY(SaveGifWithTransparentColour(path("t.gif"), src, qRgb(255, 255, 255)));

    const GifInfo info = ReadGifInfo(path("t.gif"));
    QVERIFY(info.valid);
    QCOMPARE(info.widthPx, src.width());
    QVERIFY(info.transparent);
    QCOMPARE(QColor(info.transparentColour), QColor(Qt::white));

    // Qt's own GIF reader sees exactly the white pixels as transparent.
    const QImage back = QImage(path("t.gif")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), src.size());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // The mask drops the alpha byte, so just the colour is compared. The check works both
            // ways: white must be clear, and a near-white shade must not be.
            const bool white = (src.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            QCOMPARE(qAlpha(back.pixel(x, y)) == 0, white);
        }
    const DecodedImage decoded = LoadImageFile(path("t.gif"));
    QVERIFY(!decoded.isNull());
    // A GIF counts as 8 bits however few colours it uses.
    QCOMPARE(decoded.type.bitsPerPixel, 8);
}

void TestImaging::gifInfoOfForeignAndDamagedFiles()
{
    if (!tool("convert").isEmpty()) {
        QProcess p;
        p.start(tool("convert"), {QStringLiteral("-size"), QStringLiteral("8x8"), QStringLiteral("xc:blue"),
                                  path("plain.gif")});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        const GifInfo plain = ReadGifInfo(path("plain.gif"));
        QVERIFY(plain.valid);
        // A sound file without a transparent colour must be valid and still report none; the two
        // answers are independent.
        QVERIFY(!plain.transparent);
        QVERIFY(!LoadImageFile(path("plain.gif")).isNull());
    }
    QVERIFY(SaveGifWithTransparentColour(path("cut.gif"), quarters(20, 20), qRgb(0, 0, 0)));
    const QByteArray whole = readAll(path("cut.gif"));
    // The first lengths fall before, at and just after the end of the 13-byte header. The last one
    // cuts into the end of the file.
    for (int n : {0, 6, 12, 13, 20, 30, int(whole.size()) - 40}) {
        writeAll(path("cut2.gif"), whole.left(n));
        const GifInfo info = ReadGifInfo(path("cut2.gif"));
        // Longer cuts may or may not hold enough for a valid answer, so for them the test asks
        // merely that the reader returns.
        if (n < 30)
            QVERIFY(!info.valid);
    }
    QVERIFY(!ReadGifInfo(fixture("text.png")).valid);

    // Found by fuzzing: a transparent index past the palette marks nothing.
    const GifInfo outside = ReadGifInfo(fixture("regress-gif-index-outside"));
    QVERIFY(!outside.transparent);
    // The index must be reset along with the flag, so that a caller who uses it without looking at
    // the flag does not read past the palette.
    QCOMPARE(outside.transparentIndex, -1);
}

// Found by fuzzing, and a valid file Qt reports wrongly.
void TestImaging::headerFactsWithinRange()
{
    // An IHDR over the side limit is no sound header.
    QVERIFY(!ReadPngInfo(fixture("regress-png-info-oversized")).valid);
    // pHYs of about 2^32 dots per metre: no resolution, rather than a wrapped negative one.
    const DecodedImage dense = LoadImageFile(fixture("regress-png-dpi-overflow"));
    // Refusing this file is acceptable as well. If it is read, though, it must carry no
    // resolution.
    if (!dense.isNull()) {
        QCOMPARE(dense.dpiX, 0.0);
        QVERIFY(dense.image.dotsPerMeterX() >= 0);
    }
    // A top-down BMP states a negative height; Qt's size() passes it on.
    const DecodedImage topDown = LoadImageFile(fixture("top-down.bmp"));
    QVERIFY(!topDown.isNull());
    // The height must come out as 3, not -3, because a negative size would count as an empty
    // picture further on.
    QCOMPARE(topDown.image.size(), QSize(4, 3));
}

void TestImaging::clipboardPicture()
{
    QGuiApplication::clipboard()->clear();
    // An empty clipboard and one holding just text must both give a null image.
    QVERIFY(ClipboardPicture().isNull());
    QGuiApplication::clipboard()->setText(QStringLiteral("文字だけ"));
    QVERIFY(ClipboardPicture().isNull());
    const QImage img = quarters(12, 8);
    QGuiApplication::clipboard()->setImage(img);
    // The platform may hand the picture back in another pixel format, so it is converted before
    // the exact comparison.
    QCOMPARE(ClipboardPicture().convertToFormat(QImage::Format_RGB32), img);
}

// A 600-dpi form read straight at the page bitmap's size comes out as a
// whole-picture stretch would, whichever way its rows run; files the row
// reader does not take go the general way.
void TestImaging::pictureReadAtSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("bottom-up BMP, shrunk") << "bmp" << QSize(64, 90);
    QTest::newRow("top-down BMP, shrunk") << "bmp-top-down" << QSize(64, 90);
    QTest::newRow("BMP, uneven factors") << "bmp" << QSize(97, 33);
    QTest::newRow("BMP, same size") << "bmp" << QSize(100, 141);
    QTest::newRow("BMP, enlarged") << "bmp" << QSize(200, 282);
    QTest::newRow("PNG") << "png" << QSize(64, 90);
}

void TestImaging::pictureReadAtSize()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QImage original = quarters(100, 141);
    {
        QPainter p(&original);
        // An off-centre patch breaks the symmetry of the quarters. It stays clear of the corners,
        // which are compared exactly at the end.
        p.fillRect(10, 20, 30, 7, QColor(250, 128, 3));
    }
    const QString file = path(QStringLiteral("atsize.") + kind);
    if (kind == QLatin1String("png")) {
        QVERIFY(original.save(file, "PNG"));
    } else {
        QVERIFY(SaveBmp24(file, original));
        if (kind == QLatin1String("bmp-top-down")) {
            // The same rows stored top row first, as a negative height says.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray b = f.readAll();
            // The start of the pixel rows is read from the header at byte 10 instead of being
            // assumed.
            const int offset = qFromLittleEndian<quint32>(b.constData() + 10);
            // BMP rows are padded to 4 bytes: 100 * 24 + 31 = 2431, divided by 32 is 75, times 4
            // is 300 bytes a row.
            const int stride = ((100 * 24 + 31) / 32) * 4;
            QByteArray flipped = b.left(offset);
            // An ordinary BMP stores its bottom row first, so going from the last stored row to
            // the first puts the top row at the front.
            for (int row = 140; row >= 0; --row)
                flipped += b.mid(offset + row * stride, stride);
            // The height field is at byte 22, 14 bytes of file header plus 8. The sign must change
            // together with the row order, or the picture would read upside down.
            qToLittleEndian<qint32>(-141, flipped.data() + 22);
            // The new bytes are as many as the old, so writing over them from the start leaves
            // nothing behind.
            QVERIFY(f.seek(0) && f.write(flipped) == flipped.size());
        }
    }
    // The size must be the upright 100 x 141 for the top-down file too. Comparing with a filled
    // optional makes an empty answer fail.
    QCOMPARE(PictureSize(file), std::optional<QSize>(QSize(100, 141)));
    const QImage read = LoadPictureAtSize(file, size);
    QCOMPARE(read.size(), size);
    const QImage expected = Stretch(original, size, true).convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = read.pixel(x, y), b = expected.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    const double meanDiff = total / (3.0 * size.width() * size.height());
    // A small mean difference is allowed because reading straight at the target size may round or
    // blend a little differently from Stretch. A flipped or shifted picture would go far beyond
    // it.
    QVERIFY2(meanDiff < 3, qPrintable(QString::number(meanDiff)));
    // The corners keep their colours exactly.
    QCOMPARE(read.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(read.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 0));
    QCOMPARE(read.pixel(size.width() - 1, 0), qRgb(0, 255, 0));
    QCOMPARE(read.pixel(0, size.height() - 1), qRgb(0, 0, 255));
}

// The sink that makes the page from streamed rows gives what Qt's smooth
// stretch of the whole picture gives: area averages down, blends up.
void TestImaging::shrinkingSinkMatchesStretch_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<double>("meanAtMost");
    QTest::addColumn<int>("largestAtMost");
    // Qt's fixed-point sums round down where ours round: a level apart at most.
    QTest::newRow("a 600-dpi page to the screen (6.25 times)") << QSize(1240, 1754) << QSize(198, 281) << 1.0 << 2;
    QTest::newRow("uneven factors") << QSize(301, 203) << QSize(97, 33) << 1.0 << 2;
    QTest::newRow("enlarged") << QSize(61, 43) << QSize(200, 150) << 0.5 << 4;
    // One direction averages five source columns into one while the other blends 50 rows into 200,
    // so the two ways of scaling must work together.
    QTest::newRow("narrower and taller") << QSize(300, 50) << QSize(60, 200) << 0.5 << 2;
    // With equal sizes each pixel must pass through unchanged, so no difference is allowed.
    QTest::newRow("same size") << QSize(50, 40) << QSize(50, 40) << 0.0 << 0;
}

void TestImaging::shrinkingSinkMatchesStretch()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(double, meanAtMost);
    QFETCH(int, largestAtMost);
    const QImage picture = detailed(source);
    // The sink is told the target size at the start and learns the source size when the picture is
    // streamed. The result is fetched after streaming has succeeded.
    ShrinkingSink sink(target);
    QVERIFY(StreamImage(picture, sink));
    const QImage made = sink.picture();
    // Must come before difference, which reads both pictures at the same coordinates.
    QCOMPARE(made.size(), target);
    const auto [mean, largest] = difference(made, Stretch(picture, target, true));
    QVERIFY2(mean <= meanAtMost && largest <= largestAtMost, qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
}

void TestImaging::shrinkingSinkTakesAnyBandsAndFlattensAlpha()
{
    // Rows one at a time give the very pixels of one band of all rows.
    const QImage picture = detailed(QSize(203, 151)).convertToFormat(QImage::Format_RGB888);
    // The header has to describe the rows that follow; here it gives the size, and the rows have
    // three bytes a pixel.
    PictureHeader header;
    header.widthPx = picture.width();
    header.heightPx = picture.height();
    ShrinkingSink whole(QSize(40, 30)), single(QSize(40, 30));
    // The sink is used in the order begin, rows, end, picture. The row length is passed separately
    // because QImage pads its rows: 203 * 3 = 609 bytes take up 612.
    QVERIFY(whole.begin(header) && whole.rows(0, picture.height(), picture.constBits(), picture.bytesPerLine())
            && whole.end());
    QVERIFY(single.begin(header));
    for (int y = 0; y < picture.height(); ++y)
        QVERIFY(single.rows(y, 1, picture.constScanLine(y), picture.bytesPerLine()));
    QVERIFY(single.end());
    QCOMPARE(single.picture(), whole.picture());

    // Rows out of order, or too few, make no picture.
    ShrinkingSink skipping(QSize(40, 30));
    QVERIFY(skipping.begin(header));
    // Row 0 is due, so starting at row 1 is refused. The next call shows that the refusal leaves
    // the sink still waiting for row 0.
    QVERIFY(!skipping.rows(1, 1, picture.constBits(), picture.bytesPerLine()));
    QVERIFY(skipping.rows(0, 100, picture.constBits(), picture.bytesPerLine()));
    // 100 of the 151 rows have arrived, so ending now must fail, and the picture must stay null
    // instead of being half filled.
    QVERIFY(!skipping.end());
    QVERIFY(skipping.picture().isNull());

    // Transparency goes onto white paper: clear is white, half black is mid grey.
    QImage argb(64, 64, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    QPainter(&argb).fillRect(32, 0, 32, 64, QColor(0, 0, 0, 128));
    ShrinkingSink flat(QSize(8, 8));
    QVERIFY(StreamImage(argb, flat));
    // The shrink is by 8: target column 1 covers source columns 8 to 15, which are clear, and
    // column 6 covers 48 to 55, which are half black.
    QCOMPARE(QColor(flat.picture().pixel(1, 4)), QColor(Qt::white));
    // Black with alpha 128 over white gives 255 - 128 = 127; one level either way is allowed for
    // rounding.
    QVERIFY(std::abs(qGray(flat.picture().pixel(6, 4)) - 127) <= 1);
}

// A grey picture streamed as grey rows shrinks to the very pixels its RGB
// rows give, down and up, at odd sizes.
void TestImaging::shrinkingSinkGreyRowsGiveTheRgbPicture()
{
    const QImage grey = detailed(QSize(301, 203)).convertToFormat(QImage::Format_Grayscale8);
    // One target shrinks both ways, one shrinks across and grows downwards, and one keeps the
    // size.
    for (const QSize target : {QSize(97, 33), QSize(40, 300), QSize(301, 203)}) {
        ShrinkingSink fromGrey(target), fromRgb(target);
        QVERIFY(StreamImage(grey, fromGrey));
        // Makes sure the rows really went in as grey; if they had been turned into RGB on the way,
        // the comparison below would prove nothing.
        QVERIFY(fromGrey.header().grey);
        QVERIFY(StreamImage(grey.convertToFormat(QImage::Format_RGB888), fromRgb));
        QVERIFY(!fromRgb.header().grey);
        // QImage equality includes the pixel format, so both sinks must also produce the same kind
        // of picture.
        QCOMPARE(fromGrey.picture(), fromRgb.picture());
    }
}

// Supplies main and the application object, which the clipboard test needs. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImaging)
#include "test_imaging.moc"
