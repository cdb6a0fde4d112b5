// Our PNG and JPEG decoders against real files and against ImageMagick.
//
// The files come from Debian packages the setup script installs: the PNG
// suite and JPEG samples of the Go source package (golang-1.19-src) and the
// test images of gdk-pixbuf (gdk-pixbuf-tests). The rest are made here,
// byte by byte or with ImageMagick. Each file decodes to the pixels and
// resolution ImageMagick gives, or is refused where ImageMagick refuses it;
// a file cut short is refused even where ImageMagick shows it grey.
#include "file_bytes.h"
#include "test_pictures.h"
#include "form_page.h"
#include "image_file.h"
#include "picture_stream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <jpeglib.h>
#include <zlib.h>

using namespace imaging;

namespace {

const QString kGoImages = QStringLiteral("/usr/share/go-1.19/src/image/testdata");
const QString kGoPng = QStringLiteral("/usr/share/go-1.19/src/image/png/testdata");
const QString kPixbuf = QStringLiteral("/usr/libexec/installed-tests/gdk-pixbuf");

// What a decoder handed over, as RGBA rows, with checks on how it did it:
// one begin, bands in order covering every row once, then one end.
class CollectingSink : public RowSink {
public:
    PictureHeader header;
    QByteArray rgba;
    bool began = false, ended = false, inOrder = true;
    int nextRow = 0;

    bool begin(const PictureHeader &h) override
    {
        inOrder = inOrder && !began;
        began = true;
        header = h;
        rgba = QByteArray(qsizetype(h.widthPx) * h.heightPx * 4, '\0');
        return true;
    }
    bool rows(int y, int count, const uchar *data, qsizetype stride) override
    {
        inOrder = inOrder && began && !ended && y == nextRow && count > 0 && y + count <= header.heightPx;
        if (!inOrder)
            return false;
        const int bpp = header.bytesPerPixel();
        for (int i = 0; i < count; ++i) {
            const uchar *src = data + i * stride;
            uchar *dst = reinterpret_cast<uchar *>(rgba.data()) + qsizetype(y + i) * header.widthPx * 4;
            for (int x = 0; x < header.widthPx; ++x, src += bpp, dst += 4) {
                std::memcpy(dst, src, 3);
                dst[3] = bpp == 4 ? src[3] : 255;
            }
        }
        nextRow = y + count;
        return true;
    }
    bool end() override
    {
        inOrder = inOrder && began && !ended && nextRow == header.heightPx;
        ended = true;
        return true;
    }
    QSize size() const { return {header.widthPx, header.heightPx}; }
    QRgb pixel(int x, int y) const
    {
        const auto *p = reinterpret_cast<const uchar *>(rgba.constData()) + (qsizetype(y) * header.widthPx + x) * 4;
        return qRgba(p[0], p[1], p[2], p[3]);
    }
};

QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

struct Magick {
    bool read = false;
    QSize size;
    QByteArray rgba;
    double dpiX = 0, dpiY = 0;
};

QByteArray run(const QString &program, const QStringList &args, bool *ok)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(60000);
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// The first picture of the file as ImageMagick reads it, turned upright as
// its EXIF says (or as `orientation` says: ImageMagick does not read it from
// a PNG), 8 bits a sample.
Magick magick(const QString &path, int orientation = 0)
{
    static const char *const names[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                        "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
    Magick m;
    bool ok = false;
    const QStringList info = QString::fromLatin1(run(tool("identify"), {QStringLiteral("-format"),
                                                                        QStringLiteral("%w %h %[orientation] %x %y %U\\n"),
                                                                        path + QStringLiteral("[0]")},
                                                     &ok))
                                 .split(QLatin1Char(' '));
    if (!ok || info.size() < 6)
        return m;
    const QString stated = orientation > 0 ? QLatin1String(names[orientation - 1]) : info[2];
    const bool side = stated.startsWith(QLatin1String("Left")) || stated.startsWith(QLatin1String("Right"));
    m.size = side ? QSize(info[1].toInt(), info[0].toInt()) : QSize(info[0].toInt(), info[1].toInt());
    const QString unit = info[5].trimmed();
    const double perInch = unit == QLatin1String("PixelsPerInch") ? 1 : unit == QLatin1String("PixelsPerCentimeter") ? 2.54 : 0;
    m.dpiX = std::round(info[3].toDouble() * perInch);
    m.dpiY = std::round(info[4].toDouble() * perInch);
    if (side)
        std::swap(m.dpiX, m.dpiY);
    QStringList args{path + QStringLiteral("[0]")};
    if (orientation > 0)
        args << QStringLiteral("-orient") << stated;
    args << QStringLiteral("-auto-orient") << QStringLiteral("-depth") << QStringLiteral("8") << QStringLiteral("rgba:-");
    m.rgba = run(tool("convert"), args, &ok);
    m.read = ok && m.rgba.size() == qsizetype(m.size.width()) * m.size.height() * 4;
    return m;
}

// The PNG without the chunks that tell ImageMagick to change the samples
// (gamma, chromaticities, sRGB intent, colour profile): what the program
// shows is the samples as stored.
QByteArray withoutColourChunks(const QByteArray &png)
{
    QByteArray out = png.left(8);
    for (qsizetype pos = 8; pos + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + pos);
        if (length < 0 || pos + 12 + length > png.size())
            return png;
        const QByteArray type = png.mid(pos + 4, 4);
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out += png.mid(pos, 12 + length);
        pos += 12 + length;
    }
    return out;
}

// A PNG of `w` x `h` from raw rows (filter byte included), `extra` chunks
// between IHDR and IDAT.
QByteArray buildPng(int w, int h, int depth, int colourType, const QByteArray &raw, const QByteArray &extra = {})
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(w), ihdr.data());
    qToBigEndian<quint32>(quint32(h), ihdr.data() + 4);
    ihdr[8] = char(depth);
    ihdr[9] = char(colourType);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + extra
        + pngChunk("IDAT", qCompress(raw).mid(4)) + pngChunk("IEND", {});
}

QByteArray physChunk(quint32 dotsPerMetreX, std::optional<quint32> dotsPerMetreY = {})
{
    QByteArray data(9, '\0');
    qToBigEndian<quint32>(dotsPerMetreX, data.data());
    qToBigEndian<quint32>(dotsPerMetreY.value_or(dotsPerMetreX), data.data() + 4);
    data[8] = 1;
    return pngChunk("pHYs", data);
}

// A colour JPEG in three sequential scans, one a component, as some
// scanners write them. Cut between two scans it decodes without a warning,
// a component short.
QByteArray threeScanJpeg(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    static const jpeg_scan_info scans[] = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
    cinfo.scan_info = scans;
    cinfo.num_scans = 3;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// Where each marker after the first scan's header begins: the later scans'
// headers and the tables between them. The end-of-image marker is left out.
QList<qsizetype> markersAfterFirstScan(const QByteArray &jpeg)
{
    QList<qsizetype> at;
    bool scanning = false;
    for (qsizetype i = 2; i + 3 < jpeg.size();) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) != 0xFF || m == 0 || m == 0xFF || (m >= 0xD0 && m <= 0xD7)) {
            ++i;  // coded data, a stuffed byte, fill or a restart marker
            continue;
        }
        if (m == 0xD9)
            break;
        if (scanning)
            at.append(i);
        scanning = scanning || m == 0xDA;
        i += 2 + qFromBigEndian<quint16>(jpeg.constData() + i + 2);
    }
    return at;
}

// An EXIF block (TIFF structure) holding IFD0 with the given tags. A
// resolution is a RATIONAL numerator / denominator; others are SHORTs.
struct Tag {
    quint16 id;
    quint32 value;
    quint32 denominator = 0;  // non-zero: a RATIONAL
};

QByteArray tiffBlock(const QList<Tag> &tags, bool bigEndian)
{
    auto put16 = [&](QByteArray &b, qsizetype at, quint16 v) {
        bigEndian ? qToBigEndian(v, b.data() + at) : qToLittleEndian(v, b.data() + at);
    };
    auto put32 = [&](QByteArray &b, qsizetype at, quint32 v) {
        bigEndian ? qToBigEndian(v, b.data() + at) : qToLittleEndian(v, b.data() + at);
    };
    const qsizetype ifdSize = 2 + 12 * tags.size() + 4;
    QByteArray b(8 + ifdSize, '\0');
    b[0] = b[1] = bigEndian ? 'M' : 'I';
    put16(b, 2, 42);
    put32(b, 4, 8);
    put16(b, 8, quint16(tags.size()));
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const qsizetype e = 10 + 12 * i;
        const Tag &t = tags[i];
        put16(b, e, t.id);
        put32(b, e + 4, 1);
        if (t.denominator) {
            put16(b, e + 2, 5);
            put32(b, e + 8, quint32(b.size()));
            b.resize(b.size() + 8);
            put32(b, b.size() - 8, t.value);
            put32(b, b.size() - 4, t.denominator);
        } else {
            put16(b, e + 2, 3);
            put16(b, e + 8, quint16(t.value));
        }
    }
    return b;
}

// A JPEG's segments rewritten: the JFIF APP0 dropped or kept, an EXIF APP1
// put right after SOI.
QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff, bool keepJfif = true)
{
    QByteArray out = jpeg.left(2);
    if (!tiff.isEmpty()) {
        const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
        QByteArray length(2, '\0');
        qToBigEndian<quint16>(quint16(payload.size() + 2), length.data());
        out += QByteArray("\xFF\xE1", 2) + length + payload;
    }
    qsizetype pos = 2;
    if (!keepJfif && jpeg.mid(2, 2) == QByteArray("\xFF\xE0", 2))
        pos += 2 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    return out + jpeg.mid(pos);
}

// A JPEG's JFIF density rewritten (unit 0: aspect ratio only).
QByteArray withJfifDensity(QByteArray jpeg, int unit, int x, int y)
{
    if (jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {};
    jpeg[13] = char(unit);
    qToBigEndian<quint16>(quint16(x), jpeg.data() + 14);
    qToBigEndian<quint16>(quint16(y), jpeg.data() + 16);
    return jpeg;
}

QByteArray encode(const QImage &image, const char *format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// A 24-bit BMP whose header states these pixels per metre.
QByteArray bmpWithDensity(const QImage &image, quint32 perMetreX, quint32 perMetreY)
{
    QByteArray bmp = encode(image, "bmp");
    qToLittleEndian<quint32>(perMetreX, bmp.data() + 38);
    qToLittleEndian<quint32>(perMetreY, bmp.data() + 42);
    return bmp;
}

// A landscape picture of a portrait page as a phone stores it: the page's
// top edge lies along one side of the stored picture. `band` is where the
// stored picture carries the page's dark title band.
QImage storedPage(Qt::Edge band)
{
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    switch (band) {
    case Qt::LeftEdge: p.fillRect(0, 0, 16, 80, Qt::black); break;
    case Qt::RightEdge: p.fillRect(104, 0, 16, 80, Qt::black); break;
    case Qt::TopEdge: p.fillRect(0, 0, 120, 16, Qt::black); break;
    case Qt::BottomEdge: p.fillRect(0, 64, 120, 16, Qt::black); break;
    }
    return img;
}

int grey(const CollectingSink &s, int x, int y) { return qGray(s.pixel(x, y)); }

}  // namespace

class TestImageCorpus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decodesLikeImageMagick_data();
    void decodesLikeImageMagick();
    void storageKindKept_data();
    void storageKindKept();
    void exifOrientation_data();
    void exifOrientation();
    void phonePhotoUprightOnPortraitPage_data();
    void phonePhotoUprightOnPortraitPage();
    void resolution_data();
    void resolution();
    void sixteenBitTransparentColour();
    void bytesAfterTheEndIgnored_data();
    void bytesAfterTheEndIgnored();
    void everyCutRefused_data();
    void everyCutRefused();

private:
    QTemporaryDir dir_;
    QString path(const QString &name) const { return dir_.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        return writeAll(path(name), bytes) ? path(name) : QString();
    }
};

void TestImageCorpus::initTestCase()
{
    QVERIFY(dir_.isValid());
    if (tool("convert").isEmpty() || tool("identify").isEmpty())
        QSKIP("ImageMagick is not installed (scripts/setup.sh installs it)");
    for (const QString &folder : {kGoImages, kGoPng, kPixbuf})
        if (!QDir(folder).exists())
            QSKIP(qPrintable(folder + QStringLiteral(" is missing: scripts/setup.sh installs golang-1.19-src and "
                                                     "gdk-pixbuf-tests")));
}

// Every PNG and JPEG of the packaged samples. Cut files are refused here
// whatever ImageMagick does with them.
void TestImageCorpus::decodesLikeImageMagick_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("cut");
    const QStringList patterns{QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    // (video-001.progressive.truncated.jpeg lacks its last scans but ends
    // properly: a whole, coarser picture.)
    const QStringList cut{QStringLiteral("premature-end.jpg"), QStringLiteral("invalid-trunc.png"),
                          QStringLiteral("invalid-noend.png")};
    for (const QString &folder :
         {kGoImages, kGoPng, kGoPng + QStringLiteral("/pngsuite"), kPixbuf, kPixbuf + QStringLiteral("/test-images/fail"),
          kPixbuf + QStringLiteral("/test-images/randomly-modified"), kPixbuf + QStringLiteral("/test-images/reftests")}) {
        const QDir d(folder);
        const QDir root(folder.startsWith(kPixbuf) ? kPixbuf : QStringLiteral("/usr/share/go-1.19/src/image"));
        for (const QString &name : d.entryList(patterns, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(root.relativeFilePath(d.filePath(name)))) << d.filePath(name) << cut.contains(name);
    }
}

void TestImageCorpus::decodesLikeImageMagick()
{
    QFETCH(QString, file);
    QFETCH(bool, cut);
    QString reference = file;
    if (file.endsWith(QLatin1String(".png")))
        reference = write(QStringLiteral("reference.png"), withoutColourChunks(readAll(file)));
    const Magick expected = magick(reference);

    CollectingSink sink;
    const bool read = StreamPicture(file, sink);
    QCOMPARE(read, sink.ended);
    QVERIFY(sink.inOrder);
    if (cut || !expected.read) {
        QVERIFY2(!read, cut ? "a cut file was shown" : "ImageMagick refuses this file");
        QVERIFY(LoadImageFile(file).isNull());
        return;
    }
    QVERIFY(read);
    QCOMPARE(sink.size(), expected.size);
    if (sink.rgba != expected.rgba) {
        // Where they differ, by how much: JPEG decoders may round alike or not.
        int worst = 0;
        for (qsizetype i = 0; i < sink.rgba.size(); ++i)
            worst = std::max(worst, std::abs(int(uchar(sink.rgba[i])) - int(uchar(expected.rgba[i]))));
        QFAIL(qPrintable(QStringLiteral("pixels differ from ImageMagick's by up to %1").arg(worst)));
    }
    QCOMPARE(sink.header.dpiX, expected.dpiX);
    QCOMPARE(sink.header.dpiY, expected.dpiY);

    // The whole-picture load gives the same pixels and resolution.
    const DecodedImage whole = LoadImageFile(file);
    QCOMPARE(whole.image.size(), expected.size);
    const QImage rgba = whole.image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y)
        QVERIFY(!std::memcmp(rgba.constScanLine(y), sink.rgba.constData() + qsizetype(y) * rgba.width() * 4,
                             size_t(rgba.width()) * 4));
    QCOMPARE(whole.dpiX, expected.dpiX);
}

// LoadImageFile keeps how the file stores its pixels, so a BMP written from
// it keeps the depth and the form's JPEG rule sees a palette as a palette.
void TestImageCorpus::storageKindKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bmpBits");  // at most
    const QString suite = kGoPng + QStringLiteral("/pngsuite/");
    QTest::newRow("1-bit grey") << suite + "basn0g01.png" << 1 << false << int(QImage::Format_Mono) << 1;
    QTest::newRow("4-bit grey") << suite + "basn0g04.png" << 4 << true << int(QImage::Format_Grayscale8) << 8;
    QTest::newRow("16-bit grey") << suite + "basn0g16.png" << 8 << true << int(QImage::Format_Grayscale8) << 8;
    QTest::newRow("1-bit palette") << suite + "basn3p01.png" << 1 << false << int(QImage::Format_Mono) << 1;
    QTest::newRow("4-bit palette") << suite + "basn3p04.png" << 4 << false << int(QImage::Format_Indexed8) << 4;
    QTest::newRow("8-bit palette") << suite + "basn3p08.png" << 8 << false << int(QImage::Format_Indexed8) << 8;
    QTest::newRow("RGB 16-bit") << suite + "basn2c16.png" << 24 << false << int(QImage::Format_RGB32) << 24;
    QTest::newRow("RGBA") << suite + "basn6a08.png" << 32 << false << int(QImage::Format_ARGB32) << 24;
    QTest::newRow("grey JPEG") << kGoImages + "/video-005.gray.jpeg" << 8 << true << int(QImage::Format_Grayscale8)
                               << 8;
    QTest::newRow("CMYK JPEG") << kGoImages + "/video-001.cmyk.jpeg" << 24 << false << int(QImage::Format_RGB32)
                               << 24;
}

void TestImageCorpus::storageKindKept()
{
    QFETCH(QString, file);
    QFETCH(int, bits);
    QFETCH(bool, grey);
    QFETCH(int, format);
    QFETCH(int, bmpBits);
    const DecodedImage d = LoadImageFile(file);
    QVERIFY(!d.isNull());
    QCOMPARE(d.type.bitsPerPixel, bits);
    QCOMPARE(d.type.grey, grey);
    QCOMPARE(int(d.image.format()), format);
    QCOMPARE(d.type.widthPx, d.image.width());
    QVERIFY(SaveBmp(path(QStringLiteral("kept.bmp")), d.image));
    const int written = qFromLittleEndian<quint16>(readAll(path(QStringLiteral("kept.bmp"))).constData() + 28);
    QVERIFY2(written <= bmpBits, qPrintable(QString::number(written)));
    QCOMPARE(LoadImageFile(path(QStringLiteral("kept.bmp"))).image.convertToFormat(QImage::Format_ARGB32),
             FlattenToRgb(d.image).convertToFormat(QImage::Format_ARGB32));
}

// Each of the eight EXIF orientations turns the picture as ImageMagick's
// -auto-orient does, in PNG eXIf and JPEG APP1 alike, in either byte order.
void TestImageCorpus::exifOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("bigEndian");
    for (int o = 1; o <= 8; ++o) {
        QTest::addRow("JPEG %d", o) << o << QByteArray("jpeg") << (o % 2 == 0);
        QTest::addRow("PNG %d", o) << o << QByteArray("png") << (o % 2 == 1);
    }
}

void TestImageCorpus::exifOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QByteArray, format);
    QFETCH(bool, bigEndian);
    // Three corners marked, one left white: every turn and mirror differs.
    QImage stored(60, 40, QImage::Format_RGB32);
    stored.fill(Qt::white);
    {
        QPainter p(&stored);
        p.fillRect(0, 0, 12, 10, Qt::red);
        p.fillRect(48, 0, 12, 10, Qt::green);
        p.fillRect(0, 30, 12, 10, Qt::blue);
    }
    const QByteArray tiff = tiffBlock({{0x0112, quint32(orientation)}}, bigEndian);
    QString file;
    if (format == "jpeg") {
        file = write(QStringLiteral("o.jpg"), withExif(encode(stored, "jpeg", 100), tiff));
    } else {
        QByteArray png = encode(stored, "png");
        const qsizetype idat = png.indexOf("IDAT") - 4;
        png.insert(idat, pngChunk("eXIf", tiff));
        file = write(QStringLiteral("o.png"), png);
    }
    const Magick expected = magick(file, format == "png" ? orientation : 0);
    QVERIFY(expected.read);
    CollectingSink sink;
    QVERIFY(StreamPicture(file, sink));
    QVERIFY(sink.inOrder);
    QCOMPARE(sink.size(), orientation >= 5 ? QSize(40, 60) : QSize(60, 40));
    QCOMPARE(sink.size(), expected.size);
    QVERIFY(sink.rgba == expected.rgba);
    // The header alone says the same size, without decoding the pixels.
    const std::optional<PictureHeader> header = ReadPictureHeader(file);
    QVERIFY(header);
    QCOMPARE(QSize(header->widthPx, header->heightPx), expected.size);
}

// A phone photo of a portrait form: stored landscape, with the form's top
// along one side and the EXIF orientation saying which. It must come out
// upright, so the form page plan puts it on a portrait page unturned.
void TestImageCorpus::phonePhotoUprightOnPortraitPage_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("band");  // Qt::Edge of the stored picture holding the form's top
    QTest::newRow("6: top stored on the left") << 6 << int(Qt::LeftEdge);
    QTest::newRow("8: top stored on the right") << 8 << int(Qt::RightEdge);
    QTest::newRow("3: upside down") << 3 << int(Qt::BottomEdge);
    QTest::newRow("1: as stored") << 1 << int(Qt::TopEdge);
}

void TestImageCorpus::phonePhotoUprightOnPortraitPage()
{
    QFETCH(int, orientation);
    QFETCH(int, band);
    QImage stored = storedPage(Qt::Edge(band));
    if (orientation == 3 || orientation == 1)
        stored = stored.copy(20, 0, 80, 80).scaled(80, 120);  // a portrait picture
    const QString file = write(QStringLiteral("phone.jpg"),
                               withExif(encode(stored, "jpeg"), tiffBlock({{0x0112, quint32(orientation)},
                                                                            {0x011A, 600, 1},
                                                                            {0x011B, 600, 1},
                                                                            {0x0128, 2}},
                                                                           false),
                                        false));
    const DecodedImage d = LoadImageFile(file);
    QVERIFY(!d.isNull());
    QVERIFY2(d.image.height() > d.image.width(), "the portrait form is shown portrait");
    // The title band is along the top: dark at the top, white at the bottom.
    QVERIFY(qGray(d.image.pixel(d.image.width() / 2, 4)) < 60);
    QVERIFY(qGray(d.image.pixel(d.image.width() / 2, d.image.height() - 5)) > 200);
    QCOMPARE(d.dpiX, 600.0);
    const FormPage page = PlanFormPage(d.image.size(), FormPageInput{});
    QVERIFY(!page.landscapePicture);
    QCOMPARE(page.turnDegrees, 0);
}

// The resolution a picture states, wherever the file puts it.
void TestImageCorpus::resolution_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");

    QImage img = quarters(32, 24);
    const QByteArray jfif72 = withJfifDensity(encode(img, "jpeg"), 1, 72, 72);
    const QByteArray exif600 = tiffBlock({{0x011A, 600, 1}, {0x011B, 600, 1}, {0x0128, 2}}, false);
    const QByteArray exif600cm = tiffBlock({{0x011A, 23622, 100}, {0x011B, 23622, 100}, {0x0128, 3}}, true);
    const QByteArray exifNoUnit = tiffBlock({{0x011A, 600, 1}, {0x011B, 600, 1}, {0x0128, 1}}, false);
    const QByteArray exif300x600 = tiffBlock({{0x011A, 300, 1}, {0x011B, 600, 1}}, true);

    QTest::newRow("JPEG: EXIF only") << write("exif-only.jpg", withExif(jfif72, exif600, false)) << 600.0 << 600.0;
    QTest::newRow("JPEG: JFIF 72, EXIF 600") << write("jfif72.jpg", withExif(jfif72, exif600)) << 600.0 << 600.0;
    QTest::newRow("JPEG: JFIF aspect only, EXIF 600")
        << write("aspect.jpg", withExif(withJfifDensity(jfif72, 0, 1, 1), exif600)) << 600.0 << 600.0;
    QTest::newRow("JPEG: JFIF 300, EXIF 600")
        << write("jfif300.jpg", withExif(withJfifDensity(jfif72, 1, 300, 300), exif600)) << 300.0 << 300.0;
    QTest::newRow("JPEG: JFIF in dots per cm, no EXIF")
        << write("jfifcm.jpg", withJfifDensity(jfif72, 2, 118, 118)) << 300.0 << 300.0;
    QTest::newRow("JPEG: EXIF in centimetres, big-endian")
        << write("exifcm.jpg", withExif(jfif72, exif600cm)) << 600.0 << 600.0;
    QTest::newRow("JPEG: EXIF without a unit") << write("nounit.jpg", withExif(jfif72, exifNoUnit)) << 72.0 << 72.0;
    QTest::newRow("JPEG: EXIF 300 x 600, unit missing (inches)")
        << write("exif300x600.jpg", withExif(jfif72, exif300x600, false)) << 300.0 << 600.0;
    QTest::newRow("JPEG: nothing stated")
        << write("none.jpg", withJfifDensity(jfif72, 0, 1, 1)) << 0.0 << 0.0;

    // pHYs wherever it is before the pixel data, after however much text.
    QByteArray raw;
    for (int y = 0; y < 6; ++y)
        raw += QByteArray(1, '\0') + QByteArray(8 * 3, char(y * 40));
    QByteArray bigText(8 << 20, 'x');
    const QByteArray text = pngChunk("tEXt", QByteArray("Comment") + '\0' + bigText);
    const QByteArray ztxt = pngChunk("zTXt", QByteArray("Comment") + '\0' + '\0' + qCompress(bigText).mid(4));
    QTest::newRow("PNG: pHYs after 8 MB of tEXt")
        << write("text.png", buildPng(8, 6, 8, 2, raw, text + physChunk(23622))) << 600.0 << 600.0;
    QTest::newRow("PNG: pHYs after zTXt of 8 MB unpacked")
        << write("ztxt.png", buildPng(8, 6, 8, 2, raw, ztxt + physChunk(23622))) << 600.0 << 600.0;
    QTest::newRow("PNG: eXIf only")
        << write("exif.png", buildPng(8, 6, 8, 2, raw, pngChunk("eXIf", exif600))) << 600.0 << 600.0;
    QTest::newRow("PNG: pHYs before eXIf")
        << write("both.png", buildPng(8, 6, 8, 2, raw, physChunk(11811) + pngChunk("eXIf", exif600))) << 300.0
        << 300.0;

    // Every format by one rule: under 10 or over 100,000 dpi is no
    // resolution, one stated axis stands for both, none leaves the default.
    const QByteArray exifAbsurd = tiffBlock({{0x011A, 19'000'000, 1}, {0x011B, 19'000'000, 1}}, false);
    const QByteArray exifXOnly = tiffBlock({{0x011A, 400, 1}, {0x0128, 2}}, true);
    QTest::newRow("JPEG: JFIF 1 x 1 dpi") << write("jfif1.jpg", withJfifDensity(jfif72, 1, 1, 1)) << 0.0 << 0.0;
    QTest::newRow("JPEG: JFIF 1 x 1 dpi, EXIF 600")
        << write("jfif1exif.jpg", withExif(withJfifDensity(jfif72, 1, 1, 1), exif600)) << 600.0 << 600.0;
    QTest::newRow("JPEG: JFIF 300 x 0 dpi") << write("jfif300x0.jpg", withJfifDensity(jfif72, 1, 300, 0)) << 300.0
                                           << 300.0;
    QTest::newRow("JPEG: JFIF 9 x 10 dpi, the least kept")
        << write("jfif9x10.jpg", withJfifDensity(jfif72, 1, 9, 10)) << 10.0 << 10.0;
    QTest::newRow("JPEG: JFIF 65535 dots per cm")
        << write("jfifdense.jpg", withJfifDensity(jfif72, 2, 65535, 65535)) << 0.0 << 0.0;
    QTest::newRow("JPEG: EXIF 19 million dpi") << write("exifabsurd.jpg", withExif(jfif72, exifAbsurd, false)) << 0.0
                                              << 0.0;
    QTest::newRow("JPEG: EXIF with XResolution only")
        << write("exifx.jpg", withExif(jfif72, exifXOnly, false)) << 400.0 << 400.0;
    QTest::newRow("PNG: pHYs of 19 million dpi")
        << write("physabsurd.png", buildPng(8, 6, 8, 2, raw, physChunk(748'031'496))) << 0.0 << 0.0;
    QTest::newRow("PNG: pHYs of 1 dpi, eXIf 600")
        << write("phys1.png", buildPng(8, 6, 8, 2, raw, physChunk(39) + pngChunk("eXIf", exif600))) << 600.0 << 600.0;
    QTest::newRow("PNG: pHYs 0 x 300 dpi") << write("phys0x300.png", buildPng(8, 6, 8, 2, raw, physChunk(0, 11811)))
                                          << 300.0 << 300.0;
    QTest::newRow("PNG: pHYs of 100,000 dpi, the most kept")
        << write("physmost.png", buildPng(8, 6, 8, 2, raw, physChunk(3'937'008))) << 100'000.0 << 100'000.0;
    QTest::newRow("BMP: 0 x 300 dpi") << write("0x300.bmp", bmpWithDensity(img, 0, 11811)) << 300.0 << 300.0;
    QTest::newRow("BMP: 19 million dpi") << write("absurd.bmp", bmpWithDensity(img, 748'031'496, 748'031'496)) << 0.0
                                         << 0.0;
    QTest::newRow("BMP: 9 x 9 dpi") << write("9.bmp", bmpWithDensity(img, 354, 354)) << 0.0 << 0.0;
    QTest::newRow("BMP: 100,001 x 600 dpi") << write("100001.bmp", bmpWithDensity(img, 3'937'047, 23622)) << 600.0
                                            << 600.0;
}

void TestImageCorpus::resolution()
{
    QFETCH(QString, file);
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    const DecodedImage d = LoadImageFile(file);
    QVERIFY(!d.isNull());
    QCOMPARE(d.dpiX, dpiX);
    QCOMPARE(d.dpiY, dpiY);
    if (dpiX > 0) {
        QCOMPARE(DpiX(d.image), dpiX);
        QCOMPARE(DpiY(d.image), dpiY);
    }
}

// A 16-bit RGB PNG whose tRNS colour differs from other pixels only in the
// low bytes: exactly the key is transparent, and the samples round to 8 bits
// as ImageMagick rounds them.
void TestImageCorpus::sixteenBitTransparentColour()
{
    const quint16 samples[][3] = {{0x1234, 0x5678, 0x9ABC}, {0x1200, 0x5600, 0x9A00}, {0xFFFF, 0x0000, 0x8080},
                                  {0x1234, 0x5678, 0x9ABD}, {0x00FF, 0xFF00, 0x7F7F}, {0x1234, 0x5678, 0x9ABC}};
    QByteArray raw;
    for (int y = 0; y < 2; ++y) {
        raw += '\0';
        for (int x = 0; x < 3; ++x)
            for (quint16 s : samples[y * 3 + x]) {
                raw += char(s >> 8);
                raw += char(s & 0xFF);
            }
    }
    const QByteArray key("\x12\x34\x56\x78\x9A\xBC", 6);
    const QString file = write(QStringLiteral("trns16.png"), buildPng(3, 2, 16, 2, raw, pngChunk("tRNS", key)));

    CollectingSink sink;
    QVERIFY(StreamPicture(file, sink));
    QVERIFY(sink.header.alpha);
    QCOMPARE(qAlpha(sink.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(sink.pixel(2, 1)), 0);
    for (QPoint opaque : {QPoint(1, 0), QPoint(2, 0), QPoint(0, 1), QPoint(1, 1)})
        QCOMPARE(qAlpha(sink.pixel(opaque.x(), opaque.y())), 255);
    QCOMPARE(sink.pixel(2, 0), qRgba(255, 0, 128, 255));
    QCOMPARE(sink.pixel(1, 1), qRgba(0, 254, 127, 255));
    const Magick expected = magick(file);
    QVERIFY(expected.read);
    QVERIFY(sink.rgba == expected.rgba);
}

// Phones append a video after the picture ("motion photos"), other tools
// their own data: whatever follows IEND or EOI is not the picture's.
void TestImageCorpus::bytesAfterTheEndIgnored_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PNG") << kGoPng + QStringLiteral("/pngsuite/basn2c08.png");
    QTest::newRow("interlaced PNG") << kGoPng + QStringLiteral("/pngsuite/basn3p04-31i.png");
    QTest::newRow("JPEG") << kGoImages + QStringLiteral("/video-001.jpeg");
    QTest::newRow("progressive JPEG") << kGoImages + QStringLiteral("/video-001.progressive.jpeg");
    QTest::newRow("phone photo") << kPixbuf + QStringLiteral("/bug725582-testrotate.jpg");
}

void TestImageCorpus::bytesAfterTheEndIgnored()
{
    QFETCH(QString, file);
    const QByteArray whole = readAll(file);
    QVERIFY(!whole.isEmpty());
    // A second picture of the same kind, then 200 KB of other data.
    QByteArray tail = whole;
    for (int i = 0; i < 200 * 1024; ++i)
        tail += char((i * 7919) >> 3);
    const QString longer = write(QStringLiteral("longer") + file.mid(file.lastIndexOf(QLatin1Char('.'))), whole + tail);
    CollectingSink original, extended;
    QVERIFY(StreamPicture(file, original));
    QVERIFY(StreamPicture(longer, extended));
    QCOMPARE(extended.size(), original.size());
    QVERIFY(extended.rgba == original.rgba);
}

// A file cut anywhere before its end is refused, never shown partly grey
// or black, and never crashes the reader. Only a JPEG's end-of-image marker
// may go (`optionalTail` bytes): writers in the wild drop it, and the file
// then reads as the whole one. A cut between two scans loses no rows but
// a component or the finer coefficients, and is refused too.
void TestImageCorpus::everyCutRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("optionalTail");
    QTest::newRow("16-bit RGBA PNG") << kGoPng + QStringLiteral("/pngsuite/basn6a16.png") << 1 << 0;
    QTest::newRow("interlaced palette PNG") << kGoPng + QStringLiteral("/pngsuite/basn3p04-31i.png") << 1 << 0;
    QTest::newRow("PNG in many IDAT chunks") << kGoPng + QStringLiteral("/benchRGB-interlace.png") << 13 << 0;
    QTest::newRow("baseline JPEG") << kGoImages + QStringLiteral("/video-001.jpeg") << 7 << 2;
    QTest::newRow("progressive JPEG") << kGoImages + QStringLiteral("/video-001.progressive.jpeg") << 7 << 2;
    QTest::newRow("CMYK JPEG") << kGoImages + QStringLiteral("/video-001.cmyk.jpeg") << 11 << 2;
    QTest::newRow("phone photo turned by EXIF") << kPixbuf + QStringLiteral("/bug725582-testrotate.jpg") << 97 << 2;
    QTest::newRow("JPEG in three sequential scans")
        << write(QStringLiteral("three-scans.jpg"), threeScanJpeg(quarters(64, 48))) << 5 << 2;
}

void TestImageCorpus::everyCutRefused()
{
    QFETCH(QString, file);
    QFETCH(int, step);
    QFETCH(int, optionalTail);
    const QByteArray whole = readAll(file);
    QVERIFY(!whole.isEmpty());
    CollectingSink original;
    QVERIFY(StreamPicture(file, original));
    QList<qsizetype> cuts;
    for (qsizetype n = 0; n < whole.size(); n += step)
        cuts.append(n);
    // The last bytes matter too, and the ends of whole scans.
    cuts << whole.size() - 3 << whole.size() - 2 << whole.size() - 1;
    const QList<qsizetype> scanEnds = markersAfterFirstScan(whole);
    if (file.endsWith(QLatin1String("progressive.jpeg")) || file.endsWith(QLatin1String("three-scans.jpg")))
        QVERIFY(scanEnds.size() >= 2);
    cuts += scanEnds;

    const QString cutPath = path(QStringLiteral("cut") + file.mid(file.lastIndexOf(QLatin1Char('.'))));
    for (const qsizetype n : cuts) {
        QVERIFY(writeAll(cutPath, whole.left(n)));
        CollectingSink sink;
        const bool read = StreamPicture(cutPath, sink);
        QVERIFY(sink.inOrder);
        QCOMPARE(sink.ended, read);
        const bool wholeFile = n >= whole.size() - optionalTail;
        if (read != wholeFile)
            QFAIL(qPrintable(QStringLiteral("cut to %1 of %2 bytes, it was %3")
                                 .arg(n)
                                 .arg(whole.size())
                                 .arg(read ? QStringLiteral("read") : QStringLiteral("refused"))));
        if (read)
            QVERIFY(sink.rgba == original.rgba);
    }
    QVERIFY(writeAll(cutPath, whole.left(whole.size() - 1)));
    QCOMPARE(LoadImageFile(cutPath).isNull(), optionalTail == 0);
}

QTEST_GUILESS_MAIN(TestImageCorpus)
#include "test_image_corpus.moc"
