// Our BMP reader and writer: every kind a form comes in, checked against
// ImageMagick's reading of the same file or against files assembled here
// byte by byte; cut and hostile files; the writer's file read back by us,
// by Qt and by ImageMagick.
#include "file_bytes.h"
#include "bmp_file.h"
#include "bmp_writer.h"
#include "image_file.h"
#include "image_rows.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <climits>

using namespace imaging;

namespace {

// Collects streamed rows as RGBA pixels and records what the reader did.
class Collector : public RowSink {
public:
    // Kept from begin(), because rows() gets bare bytes and needs the width and the bytes per
    // pixel to make sense of them.
    PictureHeader header;
    QImage image;  // Format_RGBA8888, opaque where the rows had no alpha
    // Counters, so a case can tell a picture refused at its header (begun 0) from one that broke
    // off later (begun 1, ended 0).
    int begun = 0, ended = 0;

    bool begin(const PictureHeader &h) override
    {
        ++begun;
        header = h;
        image = QImage(h.widthPx, h.heightPx, QImage::Format_RGBA8888);
        // Rows that never arrive stay transparent, so they can't pass for pixels of an opaque
        // picture.
        image.fill(Qt::transparent);
        return true;
    }
    bool rows(int y, int count, const uchar *data, qsizetype stride) override
    {
        const int bpp = header.bytesPerPixel();
        for (int i = 0; i < count; ++i)
            for (int x = 0; x < header.widthPx; ++x) {
                // `stride` may be longer than the pixels of a row, so rows are found by it and not
                // by width times bpp. The casts come before the products, which are then worked
                // out in qsizetype and not in int.
                const uchar *p = data + qsizetype(i) * stride + qsizetype(x) * bpp;
                uchar *q = image.scanLine(y + i) + 4 * x;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                // A fourth byte is taken as the alpha; without one the pixel is made opaque, so
                // both kinds can be compared as RGBA.
                q[3] = bpp == 4 ? p[3] : 255;
            }
        return true;
    }
    bool end() override
    {
        ++ended;
        return true;
    }
};

Collector streamed(const QString &path)
{
    Collector c;
    // A failed read drops whatever rows had come, so for the callers a null image means "refused".
    // The counters stay as they were.
    if (!StreamBmp(path, c))
        c.image = QImage();
    return c;
}

// These write in place and don't lengthen the array, so `b` must already reach past `at`. The
// bytes go low first on any host, as BMP stores them.
void put16(QByteArray &b, int at, quint32 v) { qToLittleEndian<quint16>(quint16(v), b.data() + at); }
void put32(QByteArray &b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }
quint32 get32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// A BMP assembled field by field, so the reader is checked against bytes
// our writer did not make.
struct Bmp {
    // The defaults make a 24-bit, uncompressed picture of one pixel with the common 40-byte
    // header. A case sets just what it is about, then calls bytes().
    int infoBytes = 40;
    int width = 1, height = 1;  // a negative height stores rows top-down
    int bits = 24;
    int compression = 0;
    QList<quint32> masks;       // inside headers of 52 bytes or more, else after the 40-byte one
    QList<QRgb> palette;
    // Zero leaves the count unsaid. The reader then has to take the full palette for the depth, or
    // as much as fits before the pixel offset.
    quint32 coloursUsed = 0;
    QByteArray pixels;          // as stored
    int offsetOverride = -1;    // the file header's pixel offset, when not the true one

    QByteArray bytes() const
    {
        // Filled as the longest known header, then cut to its length.
        QByteArray info(std::max(124, infoBytes), '\0');
        put32(info, 0, quint32(infoBytes));
        // The 12-byte header has 16-bit width and height and ends after the depth, so it can say
        // neither a compression nor a palette count.
        if (infoBytes == 12) {
            put16(info, 4, quint32(width));
            put16(info, 6, quint32(height));
            put16(info, 8, 1);
            put16(info, 10, quint32(bits));
        } else {
            put32(info, 4, quint32(width));
            put32(info, 8, quint32(height));
            put16(info, 12, 1);
            put16(info, 14, quint32(bits));
            put32(info, 16, quint32(compression));
            put32(info, 20, quint32(pixels.size()));
            // 11811 pixels a metre is 300 dpi: 300 / 0.0254 = 11811.02.
            put32(info, 24, 11811);
            put32(info, 28, 11811);
            put32(info, 32, coloursUsed);
        }
        // Fields past the wanted length vanish here. A 16-byte header, for one, keeps its size,
        // width, height, planes and depth but loses the compression and the palette count.
        info.truncate(infoBytes);
        QByteArray extra;
        for (int i = 0; i < masks.size(); ++i) {
            // Mask i needs the header to reach 40 + 4 * i + 4 bytes: 52 bytes hold red, green and
            // blue, and the alpha mask needs 56. A mask that doesn't fit goes after the header,
            // before the palette.
            if (infoBytes >= 52 && 40 + 4 * i + 4 <= infoBytes) {
                put32(info, 40 + 4 * i, masks[i]);
            } else {
                extra.append(4, '\0');
                put32(extra, int(extra.size()) - 4, masks[i]);
            }
        }
        for (QRgb c : palette) {
            // Palette entries are stored blue, green, red. A fourth, unused byte follows in all
            // headers but the 12-byte one.
            extra.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            if (infoBytes != 12)
                extra.append('\0');
        }
        QByteArray file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        // Where the rows really start. With a 40-byte header and three masks after it that is 14 +
        // 40 + 12 = 66. The file size below is reckoned from it even when the stored offset is
        // overridden.
        const int offset = 14 + infoBytes + int(extra.size());
        put32(file, 2, quint32(offset + pixels.size()));
        put32(file, 10, quint32(offsetOverride >= 0 ? offsetOverride : offset));
        return file + info + extra + pixels;
    }
};

// Stored rows, each padded to four bytes.
QByteArray storedRows(const QList<QByteArray> &rows)
{
    QByteArray out;
    // The outer % 4 keeps a row that already fits from getting four bytes more: 3 bytes get 1 of
    // padding, 4 bytes get none.
    for (const QByteArray &r : rows)
        out += r + QByteArray((4 - r.size() % 4) % 4, '\0');
    return out;
}

QByteArray le16s(std::initializer_list<quint16> values)
{
    QByteArray out;
    for (quint16 v : values)
        out.append(char(v & 0xFF)).append(char(v >> 8));
    return out;
}

QByteArray le32s(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (quint32 v : values)
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

QList<QRgb> greyRamp(int n)
{
    QList<QRgb> t;
    // Red and green rise while blue falls, so swapped red and blue show: entry 3 of 10 is (85, 85,
    // 170). Entry 0 is blue, which tells a pixel of index 0 from a black one. The max() keeps n =
    // 1 from dividing by zero.
    for (int i = 0; i < n; ++i)
        t.append(qRgb(i * 255 / std::max(n - 1, 1), i * 255 / std::max(n - 1, 1), 255 - i * 255 / std::max(n - 1, 1)));
    return t;
}

// The 4-bit run-length picture of the table below, 6 x 3.
Bmp rle4Picture()
{
    Bmp b;
    b.width = 6;
    b.height = 3;
    b.bits = 4;
    b.compression = 2;
    b.palette = greyRamp(16);
    // The jump starts from column 0 of stored row 1, so it lands on column 2 of stored row 2. All
    // of the middle row and the first two pixels of the top one are never drawn and must come out
    // as index 0.
    b.pixels = QByteArray::fromHex(
        "0005123450" "00"  // stored row 0 (bottom): five literal pixels 1..5, padded to a word,
        "0160"             // then a run of one 6
        "0000"             // end of line
        "00020201"         // jump 2 right and 1 down: stored row 1 stays blank
        "0477"             // stored row 2 (top) from column 2: four 7s
        "0001");           // end of bitmap
    return b;
}

// The 8-bit run-length picture of the table below, 5 x 2.
Bmp rle8Picture()
{
    Bmp b;
    b.width = 5;
    b.height = 2;
    b.bits = 8;
    b.compression = 1;
    // Ten colours in an 8-bit file with coloursUsed left at 0: only the pixel offset, 14 + 40 + 10
    // * 4 = 94, says where the palette ends.
    b.palette = greyRamp(10);
    b.pixels = QByteArray::fromHex(
        "0003010203" "00"  // stored row 0: literal 1, 2, 3, padded to a word
        "0204"             // a run of two 4s
        "0000"
        "0509"             // stored row 1: five 9s
        "0000"             // end of line after the last row; the end mark still follows
        "0001");
    return b;
}

QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished() is also false when the program could not be started, so an empty path from
    // tool() ends up here as a plain failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// ImageMagick's reading of a file, as RGBA pixels.
QImage imageMagickPixels(const QString &path)
{
    QByteArray png;
    // PNG32 asks for red, green, blue and alpha whatever the picture holds, and "-" sends it to
    // standard output, where run() collects it. If the tool fails the image is null.
    if (!run(tool("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("PNG32:-")}, &png))
        return {};
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
}

// A small picture of many colours (odd width, so rows are padded), with a
// varying alpha when asked.
QImage sourcePicture(bool alpha)
{
    QImage img(37, 23, QImage::Format_RGBA8888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixelColor(x, y, QColor(x * 7 % 256, y * 11 % 256, (x * y * 3) % 256,
                                           alpha ? (x * 13 + y * 29) % 256 : 255));
    return img;
}

// The same picture stored top row first, as a negative height says.
QByteArray topDown(QByteArray b)
{
    // Meant for uncompressed files with an info header of 40 bytes or more: the width is read as
    // 32 bits at 18, and the rows must all have one length, which run-length rows don't.
    const int offset = int(get32(b, 10)), width = int(get32(b, 18)), height = int(get32(b, 22));
    const int bits = qFromLittleEndian<quint16>(b.constData() + 28);
    // Rows are whole groups of 32 bits. For 37 pixels of 24 bits, (888 + 31) / 32 = 28 groups, or
    // 112 bytes; for 37 pixels of 1 bit, 2 groups, or 8 bytes.
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray flipped = b.left(offset);
    // The last stored row is the top one, so it goes first. Headers, masks and palette were copied
    // unchanged above.
    for (int row = height - 1; row >= 0; --row)
        flipped += b.mid(offset + row * stride, stride);
    put32(flipped, 22, quint32(-height));
    return flipped;
}

// The same picture with a shorter info header: the V5 fields past `bytes` dropped.
QByteArray shorterHeader(QByteArray b, int bytes)
{
    const int old = int(get32(b, 14)), cut = old - bytes;
    // The cut is taken from the end of the info header, so the masks at its offset 40 stay as far
    // as `bytes` reaches: four of them in 56 bytes, three in 52.
    b.remove(14 + bytes, cut);
    put32(b, 14, quint32(bytes));
    // The rows moved up by the bytes cut out, so the stored offset must follow. From 124 to 56
    // bytes the cut is 68, which turns an offset of 138 into 70.
    put32(b, 10, get32(b, 10) - quint32(cut));
    put32(b, 2, quint32(b.size()));
    return b;
}

// The largest channel difference between two RGBA pictures; colour is
// compared only where the pixel is not wholly transparent.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both pictures must be RGBA8888, and b at least as large as a, since the loops run over a's
    // size and read b at the same places. Callers compare the sizes first where these could
    // differ.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uchar *p = a.constScanLine(y) + 4 * x, *q = b.constScanLine(y) + 4 * x;
            worst = std::max(worst, std::abs(p[3] - q[3]));
            if (p[3] > 0 || q[3] > 0)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(p[c] - q[c]));
        }
    return worst;
}

QImage rgbaOf(const QImage &image) { return image.convertToFormat(QImage::Format_RGBA8888); }

}  // namespace

class TestBmpFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kindsMatchImageMagick_data();
    void kindsMatchImageMagick();
    void kindsBuiltByHand_data();
    void kindsBuiltByHand();
    void everyCutRefusedUnlessWhole_data();
    void everyCutRefusedUnlessWhole();
    void hostileHeadersRefused_data();
    void hostileHeadersRefused();
    void longRunsOfAPageRead();
    void writerFileReadEverywhere();
    void writerGreyRows();
    void writerFlattensAlpha();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();

private:
    // One folder for the whole run. Most rows write the same file names again, so each row has to
    // make its own file before it reads one.
    QTemporaryDir dir_;
    QString path(const QString &name) const { return dir_.filePath(name); }
};

void TestBmpFile::initTestCase()
{
    QVERIFY(dir_.isValid());
    // A skip in initTestCase() skips the whole class, so the cases that would not need the tool
    // don't run either.
    if (tool("convert").isEmpty())
        QSKIP("ImageMagick's convert is needed to make and read the test files");
}

void TestBmpFile::kindsMatchImageMagick_data()
{
    QTest::addColumn<QStringList>("convertArgs");  // options, then the output's format prefix
    QTest::addColumn<bool>("alpha");               // the source picture has a varying alpha
    QTest::addColumn<QString>("variant");          // rows top-down, or a shorter info header
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("infoBytes");

    // The last entry is the format prefix, to be joined to the file name. "bmp3:" gives a 40-byte
    // header, "bmp:" one of 124 and "bmp2:" one of 12, as the infoBytes column expects.
    const QStringList palette2{"-colors", "2", "-type", "palette", "bmp3:"};
    const QStringList palette16{"-colors", "16", "-type", "palette", "bmp3:"};
    const QStringList palette200{"-colors", "200", "-type", "palette", "-compress", "None", "bmp3:"};
    const QStringList rle8{"-colors", "200", "-type", "palette", "-compress", "RLE", "bmp3:"};
    const QStringList rgb565{"-type", "TrueColor", "-define", "bmp:subtype=RGB565", "bmp:"};
    const QStringList rgb555{"-type", "TrueColor", "-define", "bmp:subtype=RGB555", "bmp:"};
    const QStringList true24v3{"-type", "TrueColor", "bmp3:"};
    const QStringList true24v5{"-type", "TrueColor", "bmp:"};
    // No "-type TrueColor" here, because the alpha has to survive into the file.
    const QStringList argb32{"bmp:"};
    const QStringList os2{"-type", "TrueColor", "bmp2:"};
    const QStringList os2Mono{"-colors", "2", "-type", "palette", "bmp2:"};

    QTest::newRow("1-bit palette") << palette2 << false << "" << 1 << 40;
    QTest::newRow("1-bit palette, top-down") << palette2 << false << "top-down" << 1 << 40;
    QTest::newRow("4-bit palette") << palette16 << false << "" << 4 << 40;
    QTest::newRow("8-bit palette") << palette200 << false << "" << 8 << 40;
    QTest::newRow("8-bit palette, top-down") << palette200 << false << "top-down" << 8 << 40;
    QTest::newRow("8-bit run-length") << rle8 << false << "" << 8 << 40;
    QTest::newRow("16-bit 5-6-5 masks") << rgb565 << false << "" << 16 << 124;
    QTest::newRow("16-bit 5-6-5, top-down") << rgb565 << false << "top-down" << 16 << 124;
    QTest::newRow("16-bit 5-5-5 masks") << rgb555 << false << "" << 16 << 124;
    QTest::newRow("16-bit 5-5-5, 108-byte header") << rgb555 << false << "v4" << 16 << 108;
    // ImageMagick 6 reads 4-bit and 1-bit fields unscaled (15 as 240, an
    // alpha bit as 128): those kinds are checked by hand below.
    QTest::newRow("24-bit, 40-byte header") << true24v3 << false << "" << 24 << 40;
    QTest::newRow("24-bit, top-down") << true24v3 << false << "top-down" << 24 << 40;
    QTest::newRow("24-bit, 124-byte header") << true24v5 << false << "" << 24 << 124;
    QTest::newRow("32-bit with alpha mask") << argb32 << true << "" << 32 << 124;
    QTest::newRow("32-bit with alpha, top-down") << argb32 << true << "top-down" << 32 << 124;
    QTest::newRow("32-bit with alpha, 108-byte header") << argb32 << true << "v4" << 32 << 108;
    QTest::newRow("32-bit with alpha, 56-byte header") << argb32 << true << "v3" << 32 << 56;
    // The source does have alpha, but the mask that would say so is cut off with the header. The
    // test then expects every pixel to be opaque.
    QTest::newRow("32-bit, 52-byte header: no alpha mask") << argb32 << true << "v2" << 32 << 52;
    QTest::newRow("OS/2 24-bit") << os2 << false << "" << 24 << 12;
    QTest::newRow("OS/2 1-bit") << os2Mono << false << "" << 1 << 12;
}

void TestBmpFile::kindsMatchImageMagick()
{
    QFETCH(QStringList, convertArgs);
    QFETCH(bool, alpha);
    QFETCH(QString, variant);
    QFETCH(int, bits);
    QFETCH(int, infoBytes);

    const QString source = path(QStringLiteral("source.png"));
    QVERIFY(sourcePicture(alpha).save(source, "PNG"));
    const QString made = path(QStringLiteral("made.bmp"));
    // Taken off the list so that just the options are left; ImageMagick wants the prefix and the
    // path as one word, such as "bmp3:/folder/made.bmp".
    const QString prefix = convertArgs.takeLast();
    QVERIFY(run(tool("convert"), QStringList{source} + convertArgs + QStringList{prefix + made}));
    // Read from the file as ImageMagick wrote it, before the header or the row order is changed
    // below. The variants hold the same pixels, so ImageMagick need not understand them.
    QImage expected = imageMagickPixels(made);
    QVERIFY(!expected.isNull());

    QByteArray bytes = readAll(made);
    if (variant == QLatin1String("top-down"))
        bytes = topDown(bytes);
    else if (variant == QLatin1String("v4"))
        bytes = shorterHeader(bytes, 108);
    else if (variant == QLatin1String("v3"))
        bytes = shorterHeader(bytes, 56);
    else if (variant == QLatin1String("v2"))
        bytes = shorterHeader(bytes, 52);
    const QString file = path(QStringLiteral("kind.bmp"));
    QVERIFY(writeAll(file, bytes));
    // Checks the test's own material: if the tool wrote another header than the row is named for,
    // it fails here and doesn't quietly test something else.
    QCOMPARE(int(get32(bytes, 14)), infoBytes);
    if (variant == QLatin1String("v2")) {
        // Without an alpha mask the fourth byte means nothing: every pixel is opaque.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                expected.scanLine(y)[4 * x + 3] = 255;
    }

    const std::optional<BmpFacts> facts = ReadBmpFacts(file);
    QVERIFY(facts);
    QCOMPARE(facts->bitsPerPixel, bits);
    QCOMPARE(facts->topDown, variant == QLatin1String("top-down"));

    const Collector rows = streamed(file);
    QVERIFY(!rows.image.isNull());
    QCOMPARE(rows.ended, 1);
    // Has to come before largestDifference(), which reads both pictures over the first one's size.
    QCOMPARE(rows.image.size(), expected.size());
    QVERIFY2(largestDifference(rows.image, expected) == 0,
             qPrintable(QStringLiteral("streamed rows differ by %1").arg(largestDifference(rows.image, expected))));

    // The whole-picture reader gives the same pixels, keeping a palette as one.
    const DecodedImage whole = LoadImageFile(file);
    QVERIFY(!whole.isNull());
    QCOMPARE(largestDifference(rgbaOf(whole.image), expected), 0);
    // A 32-bit picture without alpha holds no more than a 24-bit one.
    QCOMPARE(whole.type.bitsPerPixel, bits == 32 && !facts->alpha ? 24 : bits);
    // Up to 8 bits the palette is kept. A 4-bit picture becomes Indexed8, since QImage has no
    // format of 4 bits.
    QCOMPARE(whole.image.format() == QImage::Format_Indexed8 || whole.image.format() == QImage::Format_Mono, bits <= 8);
}

void TestBmpFile::kindsBuiltByHand_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("pixels");  // top row first, with alpha
    QTest::addColumn<bool>("alpha");

    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    Bmp b;
    b.bits = 16;
    b.width = 4;
    // 5-bit values are stretched to the full range. 0x0210 has 16 in green and 16 in blue, and 16
    // * 255 / 31 = 131.6 gives 132; a bare shift by three would give 128, and 248 for white.
    b.pixels = storedRows({le16s({0x7FFF, 0x7C00, 0x03E0, 0x0210})});
    QTest::newRow("16-bit 5-5-5 without masks: white is 255, not 248")
        << b.bytes() << QSize(4, 1) << QList<QRgb>{white, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 132, 132)}
        << false;

    // `b` is carried on from the case before: depth and width stay, and just the lines here
    // change. Compression 3 says that masks are given, and with a 40-byte header they push the
    // rows back by 12 bytes.
    b.compression = 3;
    b.masks = {0xF800, 0x07E0, 0x001F};
    b.pixels = storedRows({le16s({0xFFFF, 0xF800, 0x07E0, 0x001F})});
    QTest::newRow("16-bit 5-6-5 masks after a 40-byte header")
        << b.bytes() << QSize(4, 1) << QList<QRgb>{white, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)} << false;

    b.infoBytes = 56;
    b.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    // Each 4-bit value is multiplied by 17: 0x8F00 is alpha 8 and red 15, which give 0x88 and 255.
    // In 0x00F0 the alpha is 0 but the green must still arrive as 255.
    b.pixels = storedRows({le16s({0xFFFF, 0x8F00, 0x00F0, 0x1234})});
    QTest::newRow("16-bit 4-4-4-4 with alpha: 15 is 255")
        << b.bytes() << QSize(4, 1)
        << QList<QRgb>{qRgba(255, 255, 255, 255), qRgba(255, 0, 0, 0x88), qRgba(0, 255, 0, 0), qRgba(0x22, 0x33, 0x44, 0x11)}
        << true;

    b.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
    // The second pixel has its alpha bit clear and the third has it set, so one is transparent red
    // and the other opaque blue.
    b.pixels = storedRows({le16s({0xFFFF, 0x7C00, 0x801F, 0x0000})});
    QTest::newRow("16-bit 1-5-5-5 with alpha: the alpha bit is opaque or clear")
        << b.bytes() << QSize(4, 1)
        << QList<QRgb>{qRgba(255, 255, 255, 255), qRgba(255, 0, 0, 0), qRgba(0, 0, 255, 255), qRgba(0, 0, 0, 0)}
        << true;

    b = Bmp();
    b.infoBytes = 56;
    b.bits = 32;
    b.width = 2;
    b.height = 2;
    b.compression = 3;
    b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // The first stored row is the bottom one, so the expected list starts with the second:
    // 0xFF0000FF is opaque blue, 0x40FFFFFF is white with alpha 0x40.
    b.pixels = storedRows({le32s({0x80102030, 0x00FF0000}), le32s({0xFF0000FF, 0x40FFFFFF})});
    QTest::newRow("32-bit, 56-byte header with an alpha mask")
        << b.bytes() << QSize(2, 2)
        << QList<QRgb>{qRgba(0, 0, 255, 255), qRgba(255, 255, 255, 0x40), qRgba(0x10, 0x20, 0x30, 0x80), qRgba(255, 0, 0, 0)}
        << true;

    b = Bmp();
    b.bits = 32;
    b.width = 2;
    // Compression 6 puts four masks after the 40-byte header, not three, so the rows start 16
    // bytes later.
    b.compression = 6;
    b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // R, G, B, A in byte order
    // With red in the lowest byte, 0xC0332211 reads as red 0x11, green 0x22, blue 0x33 and alpha
    // 0xC0. A reader that took the usual order for granted would swap red and blue.
    b.pixels = storedRows({le32s({0xC0332211, 0xFF000000})});
    QTest::newRow("32-bit alpha bit fields in another order")
        << b.bytes() << QSize(2, 1) << QList<QRgb>{qRgba(0x11, 0x22, 0x33, 0xC0), qRgba(0, 0, 0, 255)} << true;

    b = Bmp();
    b.bits = 32;
    b.width = 2;
    // The top byte is 0 in both pixels. Taken for alpha, it would make the whole picture
    // transparent.
    b.pixels = storedRows({le32s({0x00102030, 0x00FFFFFF})});
    QTest::newRow("32-bit plain: the fourth byte is no alpha")
        << b.bytes() << QSize(2, 1) << QList<QRgb>{qRgb(0x10, 0x20, 0x30), white} << false;

    const QList<QRgb> ramp16 = greyRamp(16), ramp10 = greyRamp(10);
    QTest::newRow("4-bit run-length: runs, padded literals, a jump, line ends")
        << rle4Picture().bytes() << QSize(6, 3)
        << QList<QRgb>{ramp16[0], ramp16[0], ramp16[7], ramp16[7], ramp16[7], ramp16[7],
                       ramp16[0], ramp16[0], ramp16[0], ramp16[0], ramp16[0], ramp16[0],
                       ramp16[1], ramp16[2], ramp16[3], ramp16[4], ramp16[5], ramp16[6]}
        << false;
    QTest::newRow("8-bit run-length, ended after the last line")
        << rle8Picture().bytes() << QSize(5, 2)
        << QList<QRgb>{ramp10[9], ramp10[9], ramp10[9], ramp10[9], ramp10[9],
                       ramp10[1], ramp10[2], ramp10[3], ramp10[4], ramp10[4]}
        << false;

    b = Bmp();
    b.bits = 8;
    b.width = 3;
    b.palette = {qRgb(10, 20, 30), qRgb(200, 100, 50)};
    b.coloursUsed = 2;
    // Indices 0, 1 and 5 with a palette of two: the picture is still read, and the third pixel
    // gets black.
    b.pixels = storedRows({QByteArray::fromHex("000105")});
    QTest::newRow("8-bit: an index past a two-colour palette is black")
        << b.bytes() << QSize(3, 1) << QList<QRgb>{qRgb(10, 20, 30), qRgb(200, 100, 50), black} << false;

    b.coloursUsed = 4;
    b.palette = {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(1, 2, 3), qRgb(4, 5, 6)};
    // An offset of 0 can't be where the rows start, so the reader has to work it out: 14 + 40 + 4
    // * 4 = 70. For that coloursUsed must be right, as nothing else bounds the palette.
    b.offsetOverride = 0;
    b.pixels = storedRows({QByteArray::fromHex("030201")});
    QTest::newRow("8-bit with a pixel offset inside the headers: rows follow the palette")
        << b.bytes() << QSize(3, 1) << QList<QRgb>{qRgb(4, 5, 6), qRgb(1, 2, 3), qRgb(200, 100, 50)} << false;

    b = Bmp();
    // Compression and palette count lie past byte 16 and are cut away. The file is read as
    // uncompressed, and the three palette entries end at the pixel offset, 14 + 16 + 12 = 42.
    b.infoBytes = 16;
    b.bits = 8;
    b.width = 3;
    // A negative height: the first stored row is the top one, so the expected list runs in stored
    // order.
    b.height = -2;
    b.palette = {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(1, 2, 3)};
    b.pixels = storedRows({QByteArray::fromHex("000102"), QByteArray::fromHex("020100")});
    QTest::newRow("8-bit, top-down, OS/2 2.x header cut to 16 bytes")
        << b.bytes() << QSize(3, 2)
        << QList<QRgb>{qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(200, 100, 50), qRgb(10, 20, 30)}
        << false;

    // Headers of no known length: the first 40 bytes (and masks from 40 on,
    // as in every longer Windows header) read, the rest skipped.
    b = Bmp();
    b.infoBytes = 80;
    b.width = 2;
    // Stored blue first: 10 20 30 is red 0x30, green 0x20 and blue 0x10.
    b.pixels = storedRows({QByteArray::fromHex("102030" "FFFFFF")});
    QTest::newRow("24-bit, 80-byte header") << b.bytes() << QSize(2, 1) << QList<QRgb>{qRgb(0x30, 0x20, 0x10), white}
                                           << false;
    b.bits = 16;
    b.compression = 3;
    // `b` still has its 80-byte header, so bytes() writes these masks inside it, at 40, and
    // nothing comes between header and rows.
    b.masks = {0xF800, 0x07E0, 0x001F};
    b.pixels = storedRows({le16s({0xF800, 0x001F})});
    QTest::newRow("16-bit 5-6-5 masks inside an 80-byte header")
        << b.bytes() << QSize(2, 1) << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)} << false;
    b = Bmp();
    // Longer than the 124 bytes that bytes() fills in, so the rest is zeros. The palette must be
    // looked for at 14 + 300 = 314 and the rows at 326.
    b.infoBytes = 300;
    b.bits = 8;
    b.width = 3;
    b.palette = {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(1, 2, 3)};
    b.coloursUsed = 3;
    b.pixels = storedRows({QByteArray::fromHex("020001")});
    QTest::newRow("8-bit, 300-byte header: palette and rows after it")
        << b.bytes() << QSize(3, 1) << QList<QRgb>{qRgb(1, 2, 3), qRgb(10, 20, 30), qRgb(200, 100, 50)} << false;

    b = Bmp();
    b.infoBytes = 12;
    b.bits = 1;
    b.width = 10;
    b.height = 2;
    b.palette = {qRgb(0, 0, 128), qRgb(255, 255, 0)};
    // The highest bit is the leftmost pixel and two bits of the second byte are used. A0 80 is
    // 1010 0000 10, the top row; FF C0 is ten ones, the bottom row.
    b.pixels = storedRows({QByteArray::fromHex("FFC0"), QByteArray::fromHex("A080")});
    const QRgb n = qRgb(0, 0, 128), y = qRgb(255, 255, 0);
    QTest::newRow("1-bit, OS/2 header with three-byte palette entries")
        << b.bytes() << QSize(10, 2) << QList<QRgb>{y, n, y, n, n, n, n, n, y, n, y, y, y, y, y, y, y, y, y, y}
        << false;
}

void TestBmpFile::kindsBuiltByHand()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, pixels);
    QFETCH(bool, alpha);
    QVERIFY(writeAll(path(QStringLiteral("hand.bmp")), file));

    const Collector rows = streamed(path(QStringLiteral("hand.bmp")));
    QVERIFY(!rows.image.isNull());
    QCOMPARE(rows.header.alpha, alpha);
    QCOMPARE(rows.image.size(), size);
    const DecodedImage whole = LoadImageFile(path(QStringLiteral("hand.bmp")));
    QVERIFY(!whole.isNull());
    QCOMPARE(whole.image.size(), size);
    for (int i = 0; i < pixels.size(); ++i) {
        // Turns the place in the list into a pixel: with a width of 6, entry 8 is column 2 of row
        // 1.
        const int x = i % size.width(), y = i / size.width();
        // fromRgba() and not the QColor constructor, which would drop the alpha of the expected
        // value.
        const QColor want = QColor::fromRgba(pixels[i]);
        QCOMPARE(rows.image.pixelColor(x, y), want);
        QCOMPARE(QColor::fromRgba(whole.image.pixel(x, y)), want);
    }
}

// A file cut anywhere is refused unless every pixel is still coded: then it
// reads as the whole file. A run-length picture may lack the codes after its
// last pixel (`optionalTail` bytes), as files in the wild do.
void TestBmpFile::everyCutRefusedUnlessWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("optionalTail");
    const auto made = [this](const QStringList &args) {
        const QString source = path(QStringLiteral("cut-source.png"));
        // Cropped to 13 x 9 because every possible cut of the file is written and read twice. The
        // 24-bit one has 54 + 40 * 9 = 414 bytes, so 414 cuts.
        sourcePicture(false).copy(0, 0, 13, 9).save(source, "PNG");
        QStringList all = QStringList{source} + args;
        all.last() += path(QStringLiteral("cut-made.bmp"));
        // If the tool fails the array is empty, and the size check at the start of the test turns
        // that into a failure.
        return run(tool("convert"), all) ? readAll(path(QStringLiteral("cut-made.bmp"))) : QByteArray();
    };
    QTest::newRow("24-bit") << made({"-type", "TrueColor", "bmp3:"}) << 0;
    QTest::newRow("16-bit, 124-byte header") << made({"-type", "TrueColor", "-define", "bmp:subtype=RGB565", "bmp:"}) << 0;
    QTest::newRow("1-bit") << made({"-colors", "2", "-type", "palette", "bmp3:"}) << 0;
    QTest::newRow("8-bit run-length: the end mark may go")
        << made({"-colors", "200", "-type", "palette", "-compress", "RLE", "bmp3:"}) << 2;
    QTest::newRow("4-bit run-length: the end mark may go") << rle4Picture().bytes() << 2;
    // The last four bytes are 0000 and 0001, with every pixel drawn before them. Of the 110 bytes
    // the cuts to 106 and more must be read; at 105 the colour of the last run is gone.
    QTest::newRow("8-bit run-length: the last line's end and the end mark may go") << rle8Picture().bytes() << 4;
}

void TestBmpFile::everyCutRefusedUnlessWhole()
{
    QFETCH(QByteArray, file);
    QFETCH(int, optionalTail);
    QVERIFY(file.size() > 54);
    const QString whole = path(QStringLiteral("whole.bmp")), cut = path(QStringLiteral("cut.bmp"));
    QVERIFY(writeAll(whole, file));
    const QImage expected = streamed(whole).image;
    QVERIFY(!expected.isNull());
    for (qsizetype n = 0; n < file.size(); ++n) {
        QVERIFY(writeAll(cut, file.left(n)));
        const Collector rows = streamed(cut);
        const DecodedImage decoded = LoadImageFile(cut);
        // end() must come with success and only then: a sink that got end() may take its picture
        // as whole.
        QCOMPARE(bool(rows.ended), !rows.image.isNull());
        // The streaming and the whole-picture reader have to agree at every length.
        QCOMPARE(decoded.isNull(), rows.image.isNull());
        const QString what = QStringLiteral("cut to %1 of %2 bytes").arg(n).arg(file.size());
        if (!rows.image.isNull() && (rows.image != expected || rgbaOf(decoded.image) != expected))
            QFAIL(qPrintable(what + QStringLiteral(", it was read with pixels missing")));
        if (rows.image.isNull() && n >= file.size() - optionalTail)
            QFAIL(qPrintable(what + QStringLiteral(", it was refused though every pixel is there")));
    }
}

void TestBmpFile::hostileHeadersRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    Bmp plain;
    plain.width = 4;
    plain.height = 4;
    // Four rows of 12 bytes, which need no padding. The file has 14 + 40 + 48 = 102 bytes and is
    // in order, so each refusal below comes from the changed field.
    plain.pixels = QByteArray(4 * 12, '\x7F');
    const QByteArray good = plain.bytes();
    // `at` counts from the start of the file, so a field of the info header is at 14 plus its own
    // offset: width 18, height 22, planes 26, depth 28, compression 30.
    const auto patched = [&](int at, quint32 value, int bytes = 4) {
        QByteArray b = good;
        if (bytes == 2)
            put16(b, at, value);
        else
            put32(b, at, value);
        return b;
    };
    QTest::newRow("width 100000") << patched(18, 100000);
    QTest::newRow("height 100000") << patched(22, 100000);
    QTest::newRow("20000 x 20000: over the pixel limit") << patched(22, 20000, 4).replace(18, 4, le32s({20000}));
    // The one height whose sign can't be turned round in 32 bits: the top-down reading would need
    // +2147483648, one more than an int holds.
    QTest::newRow("height INT_MIN") << patched(22, quint32(INT_MIN));
    QTest::newRow("negative width") << patched(18, quint32(-4));
    QTest::newRow("zero planes") << patched(26, 0, 2);
    QTest::newRow("7 bits a pixel") << patched(28, 7, 2);
    QTest::newRow("24 bits, run-length") << patched(30, 1);
    QTest::newRow("embedded JPEG") << patched(30, 4);
    // So close to the largest int that adding even the 48 bytes of rows in 32 bits would wrap
    // round and look small.
    QTest::newRow("pixel offset past the end") << patched(10, 0x7FFFFFF0);
    // Leaves 10 bytes where 48 are needed.
    QTest::newRow("pixel offset leaving too few rows") << patched(10, quint32(good.size() - 10));
    QTest::newRow("info header past the end") << patched(14, 124);
    QTest::newRow("info header of 100000 bytes") << patched(14, 100000);
    // The header would end at 94, within the file's 102 bytes but past the pixel offset of 54.
    // Being inside the file is not enough.
    QTest::newRow("80-byte info header running into the rows") << patched(14, 80);
    QTest::newRow("info header of 13 bytes") << patched(14, 13);
    QTest::newRow("no bytes after the file header") << good.left(14);

    Bmp fields;
    fields.bits = 16;
    fields.compression = 3;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    // Six bytes are one whole mask and half of the second.
    QTest::newRow("bit fields cut in their masks") << fields.bytes().left(14 + 40 + 6);

    Bmp pal;
    pal.bits = 8;
    pal.width = 4;
    pal.palette = greyRamp(4);
    pal.pixels = storedRows({QByteArray(4, '\1')});
    // 256 colours take 1024 bytes, and after the headers the file has 20: four palette entries and
    // one row.
    pal.offsetOverride = 0;  // no offset to bound it: the palette is all 256 colours, past the end
    QTest::newRow("palette running past the end") << pal.bytes();

    Bmp rle = rle8Picture();
    rle.height = 30000;
    rle.width = 30000;
    QTest::newRow("run-length claiming 30000 x 30000") << rle.bytes();
    // Inside the pixel limit, but far more than a few bytes of codes can
    // have drawn: decoding them would cost seconds and hundreds of MB.
    const QByteArray kilobyte = QByteArray::fromHex("FF01").repeated(511) + QByteArray::fromHex("0001");
    for (const auto &[size, codes] : {std::pair{QSize(16640, 8451), rle8Picture().pixels},
                                      std::pair{QSize(11526, 3585), rle8Picture().pixels},
                                      std::pair{QSize(12640, 12640), kilobyte}}) {
        Bmp few = rle8Picture();
        few.width = size.width();
        few.height = size.height();
        few.pixels = codes;
        QTest::addRow("run-length of %d x %d in %d bytes of codes", size.width(), size.height(),
                      int(few.pixels.size()))
            << few.bytes();
    }
}

// A run-length page as a drawing program writes it, runs of 255 and an end
// of line on every row, is read however large its share of blank rows.
void TestBmpFile::longRunsOfAPageRead()
{
    Bmp page;
    page.width = 2480;  // A4 across at 300 dpi
    page.height = 400;
    page.bits = 8;
    page.compression = 1;
    page.palette = greyRamp(2);
    QByteArray row;
    // 2480 is nine runs of 255 and one of 185. With the end of line a row takes 22 bytes, so the
    // page has 992,000 pixels in 8800 bytes: the reader's bound on what codes can draw must leave
    // room for this.
    for (int left = page.width; left > 0; left -= 255)
        row += char(std::min(left, 255)) + QByteArray(1, '\1');
    row += QByteArray::fromHex("0000");
    // The last row has its end of line taken off and the end of bitmap put in its place.
    page.pixels = row.repeated(page.height - 1) + row.left(row.size() - 2) + QByteArray::fromHex("0001");
    const QString name = path(QStringLiteral("page-rle8.bmp"));
    QVERIFY(writeAll(name, page.bytes()));
    const QImage read = LoadImageFile(name).image;
    QCOMPARE(read.size(), QSize(page.width, page.height));
    // The last pixel of a row comes from the short run of 185, so a run lost on the way would show
    // here.
    QCOMPARE(read.pixel(page.width - 1, page.height - 1), greyRamp(2).at(1));
}

void TestBmpFile::hostileHeadersRefused()
{
    QFETCH(QByteArray, file);
    const QString name = path(QStringLiteral("hostile.bmp"));
    QVERIFY(writeAll(name, file));
    // All three ways into a file must refuse it, so no caller gets past the check by taking
    // another one.
    QVERIFY(!ReadBmpFacts(name));
    // Refused at the header: the sink never hears of the picture.
    Collector rows;
    QVERIFY(!StreamBmp(name, rows));
    QCOMPARE(rows.begun, 0);
    QVERIFY(LoadImageFile(name).isNull());
}

void TestBmpFile::writerFileReadEverywhere()
{
    QImage picture = sourcePicture(false).convertToFormat(QImage::Format_RGB32);
    SetDpi(picture, 300, 300);
    const QString file = path(QStringLiteral("written.bmp"));
    BmpWriter writer(file);
    QVERIFY(StreamImage(picture, writer));

    // A plain 24-bit bottom-up file, as every reader takes it.
    const QByteArray bytes = readAll(file);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
    // A positive height says that the rows are stored bottom-up.
    QCOMPARE(qint32(get32(bytes, 22)), picture.height());
    QCOMPARE(get32(bytes, 38), quint32(11811));
    // 37 * 3 = 111 bytes a row are padded to 112, and 54 + 112 * 23 = 2630.
    QCOMPARE(bytes.size(), 54 + (37 * 3 + 3) / 4 * 4 * 23);

    const DecodedImage ours = LoadImageFile(file);
    QCOMPARE(ours.image.convertToFormat(QImage::Format_RGB32), picture);
    // The file can hold only whole pixels a metre, and 11811 is 299.9994 dpi; the reader has to
    // round it back to 300.
    QCOMPARE(ours.dpiX, 300.0);
    // Qt's reader shares no code with ours, so an error that our writer and reader both made would
    // show here.
    QImage qt;
    QVERIFY(QImageReader(file).read(&qt));
    QCOMPARE(qt.convertToFormat(QImage::Format_RGB32), picture);
    QCOMPARE(qt.dotsPerMeterX(), 11811);
    QCOMPARE(largestDifference(imageMagickPixels(file), rgbaOf(picture)), 0);
}

// A grey picture: kept 8-bit on request (a third of the bytes, read the
// same by every reader), else the same 24-bit file its RGB rows make.
void TestBmpFile::writerGreyRows()
{
    QImage grey = sourcePicture(false).convertToFormat(QImage::Format_Grayscale8);
    SetDpi(grey, 300, 300);
    const QString eight = path(QStringLiteral("grey8.bmp"));
    BmpWriter writer(eight, BmpWriter::Mode::WorkFile, BmpWriter::Depth::GreyAs8Bit);
    QVERIFY(StreamImage(grey, writer));
    const QByteArray bytes = readAll(eight);
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(8));
    // The headers, 256 palette entries of four bytes, then 23 rows of 37 bytes padded to 40: 54 +
    // 1024 + 920 = 1998.
    QCOMPARE(bytes.size(), 54 + 1024 + (37 + 3) / 4 * 4 * 23);
    const DecodedImage ours = LoadImageFile(eight);
    QVERIFY(ours.type.grey);
    QCOMPARE(ours.image.convertToFormat(QImage::Format_Grayscale8), grey);
    QCOMPARE(ours.dpiX, 300.0);
    QImage qt;
    QVERIFY(QImageReader(eight).read(&qt));
    QCOMPARE(qt.convertToFormat(QImage::Format_Grayscale8), grey);
    QCOMPARE(largestDifference(imageMagickPixels(eight), rgbaOf(grey.convertToFormat(QImage::Format_RGB32))), 0);

    const QString fromGrey = path(QStringLiteral("grey24.bmp")), fromRgb = path(QStringLiteral("rgb24.bmp"));
    BmpWriter greyRows(fromGrey), rgbRows(fromRgb);
    QVERIFY(StreamImage(grey, greyRows));
    QVERIFY(StreamImage(grey.convertToFormat(QImage::Format_RGB888), rgbRows));
    // Without the request for 8 bits each grey level is written as three equal bytes, so both
    // files must match to the byte, headers included.
    QCOMPARE(readAll(fromGrey), readAll(fromRgb));
}

void TestBmpFile::writerFlattensAlpha()
{
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(0, 0, 255, 255));
    // Black under an alpha of 0: if the alpha were just dropped, this pixel would come back black.
    argb.setPixel(1, 0, qRgba(0, 0, 0, 0));
    argb.setPixel(2, 0, qRgba(0, 0, 0, 128));
    const QString file = path(QStringLiteral("flat.bmp"));
    QVERIFY(SaveBmp24(file, argb));
    const QImage back = LoadImageFile(file).image;
    QCOMPARE(QColor(back.pixel(0, 0)), QColor(0, 0, 255));
    QCOMPARE(QColor(back.pixel(1, 0)), QColor(255, 255, 255));  // transparent: white paper
    // (255 - 128) / 255 of the white paper shows through, which is 127; the one either way allows
    // for rounding.
    QVERIFY(std::abs(qRed(back.pixel(2, 0)) - 127) <= 1);         // half black over white
}

void TestBmpFile::failedWriteLeavesOldFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("durable") << int(BmpWriter::Mode::Durable);
    QTest::newRow("work file") << int(BmpWriter::Mode::WorkFile);
}

void TestBmpFile::failedWriteLeavesOldFile()
{
    QFETCH(int, mode);
    // A folder for each mode, so that the listing at the end sees just what this row left behind.
    QDir folder(path(QStringLiteral("replace-%1").arg(mode)));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(QStringLiteral("Pelorin.TMP"));
    QVERIFY(SaveBmp24(file, sourcePicture(false)));
    const QByteArray before = readAll(file);

    // Another size and colour than the old file, so even a partial replacement would change the
    // bytes.
    QImage other(40, 30, QImage::Format_RGB888);
    other.fill(Qt::darkCyan);
    PictureHeader header;
    header.widthPx = 40;
    header.heightPx = 30;
    {
        // Half the rows, then the source fails: the writer is dropped without end().
        BmpWriter writer(file, BmpWriter::Mode(mode));
        QVERIFY(writer.begin(header));
        QVERIFY(writer.rows(0, 15, other.constBits(), other.bytesPerLine()));
        // Rows 0 to 14 have been written, so row 15 must come next. The writer is destroyed at the
        // brace below, and the old file has to outlive that.
        QVERIFY(!writer.rows(20, 5, other.constBits(), other.bytesPerLine()));  // rows out of order
    }
    {
        BmpWriter writer(file, BmpWriter::Mode(mode));
        QVERIFY(writer.begin(header));
        QVERIFY(writer.rows(0, 29, other.constBits(), other.bytesPerLine()));
        QVERIFY(!writer.end());  // a row short
        // 29 of 30 rows is the caller's failure, so end() refuses but the disk is not blamed.
        // writeFailed() is how the two are told apart.
        QVERIFY(!writer.writeFailed());
    }
    // Checked after both writers are gone, since what a writer does when it is destroyed counts
    // too. The listing then shows that no half-written file stayed beside the old one.
    QCOMPARE(readAll(file), before);
    QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("Pelorin.TMP")});

    // A folder that does not exist: the disk's failure, said as such.
    BmpWriter nowhere(path(QStringLiteral("no-such-folder/x.bmp")), BmpWriter::Mode(mode));
    // Here the file can't be made at all, so begin() already says no, before the first row.
    QVERIFY(!nowhere.begin(header));
    QVERIFY(nowhere.writeFailed());
}

QTEST_MAIN(TestBmpFile)
#include "test_bmp_file.moc"
