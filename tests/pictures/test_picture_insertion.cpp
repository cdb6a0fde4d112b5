// Pictures put on the form: read from real files at the size they state,
// classified by their structure, keyed and masked soundly, taken through
// the commands and placed by a press.
#include "file_bytes.h"
#include "gif_file.h"
#include "magnification_dialog.h"
#include "overlay_file.h"
#include "page_render.h"
#include "picture_commands.h"
#include "picture_edits.h"
#include "picture_files.h"
#include "picture_stream.h"
#include "text_fixture.h"
#include "undo.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <sys/stat.h>

namespace {

const units::PixelScale kScreen{};

QImage filled(int w, int h, QColor c, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    img.fill(c);
    return img;
}

QImage withDpi(QImage img, double dpi)
{
    if (dpi > 0) {
        img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    return img;
}

// A PNG put together chunk by chunk: `raw` holds the filtered rows.
QByteArray buildPng(int w, int h, int depth, int colourType, const QByteArray &raw, const QByteArray &extra = {},
                    int level = 9)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(w), ihdr.data());
    qToBigEndian<quint32>(quint32(h), ihdr.data() + 4);
    ihdr[8] = char(depth);
    ihdr[9] = char(colourType);
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray z(int(size), '\0');
    compress2(reinterpret_cast<Bytef *>(z.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
              uLong(raw.size()), level);
    z.resize(int(size));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + extra + pngChunk("IDAT", z)
        + pngChunk("IEND", {});
}

// An 8-bit palette PNG: rows of palette indexes, a palette and its alphas.
QByteArray palettePng(const QList<QByteArray> &rows, const QList<QRgb> &palette, const QByteArray &alphas)
{
    QByteArray raw, plte;
    for (const QByteArray &row : rows)
        raw += '\0' + row;
    for (QRgb c : palette)
        plte += char(qRed(c)), plte += char(qGreen(c)), plte += char(qBlue(c));
    return buildPng(int(rows.first().size()), int(rows.size()), 8, 3, raw,
                    pngChunk("PLTE", plte) + pngChunk("tRNS", alphas));
}

// A small EXIF block (little-endian TIFF) with one orientation tag.
QByteArray exifOrientation(quint16 orientation)
{
    QByteArray t("II*\0\x08\0\0\0", 8);
    t += QByteArray("\x01\0", 2);                              // one entry
    t += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);            // 0x0112, SHORT, 1
    t += char(orientation & 0xff), t += char(orientation >> 8), t += QByteArray(2, '\0');
    t += QByteArray(4, '\0');                                  // no next IFD
    return t;
}

// A form of mid grey under the items, as the canvas composes it.
QImage composed(const Document &doc, QColor form = QColor(100, 100, 100))
{
    const QSize pageTw(units::kA4ShortTw, units::kA4LongTw);
    QImage canvas(kScreen.pxFromTwX(pageTw.width()), kScreen.pxFromTwY(pageTw.height()), QImage::Format_RGB32);
    QPainter p(&canvas);
    RenderPage(p, doc, PageTarget::canvas(kScreen, filled(100, 100, form), pageTw));
    return canvas;
}

struct PictureShell : RecordingShell {
    using RecordingShell::RecordingShell;
    void ShowShapePalette(bool) override { calls << "ShowShapePalette"; }
};

struct InsertionFixture : ToolRig<PictureShell> {
    PictureCommands commands{ws, *tools, prompts, *settings};
    QList<QSizeF> asked;                       // the boxes the magnification dialog was shown
    QQueue<std::optional<double>> factors;     // its answers; empty: OK at 100 %

    InsertionFixture()
    {
        commands.askMagnification = [this](QSizeF sizeTw) -> std::optional<double> {
            asked << sizeTw;
            return factors.isEmpty() ? std::optional<double>(1.0) : factors.dequeue();
        };
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        writeAll(path, bytes);
        return path;
    }
    QString image(const QString &name, const QImage &img, const char *format = nullptr)
    {
        const QString path = dir.filePath(name);
        img.save(path, format);
        return path;
    }
    void press(int xTw, int yTw, Qt::MouseButton button = Qt::LeftButton)
    {
        tools->press(PagePointer{double(xTw), double(yTw), button, {}});
        tools->release(PagePointer{double(xTw), double(yTw), button, {}});
    }
};

// A GIF whose transparent colour is `transparent`, or none at all (the
// flag cleared in its graphic control block).
QByteArray gifBytes(const QImage &img, std::optional<QRgb> transparent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("made.gif");
    imaging::SaveGifWithTransparentColour(path, img, transparent.value_or(qRgb(1, 2, 3)));
    QByteArray bytes = readAll(path);
    const qsizetype control = bytes.indexOf(QByteArray("\x21\xf9\x04", 3));
    if (!transparent && control >= 0)
        bytes[control + 3] = char(bytes[control + 3] & ~1);
    return bytes;
}

}  // namespace

class TestPictureInsertion : public QObject {
    Q_OBJECT
private slots:
    void sizesThroughTheReaders_data();
    void sizesThroughTheReaders();
    void tallStripIsCappedInProportion();
    void kinds_data();
    void kinds();
    void exifOrientationTurnsThePicture();
    void photoIsDecodedReducedToItsSize();
    void refusedFiles_data();
    void refusedFiles();
    void keyThatCollidesWithTextIsMovedAway();
    void softAlphaIsComposited();
    void placementRowsAndUndo_data();
    void placementRowsAndUndo();
    void newBuffersNeverReuseADanglingIndex();
    void fileCommandThroughTheDialogs();
    void undecodableFileAddsNoRow();
    void magnificationReadoutsOfAnA4Scan();
    void clipboardIsTakenOnceAtTheCommand();
    void emptyClipboardIsSaid();
    void scannedPageHandOver();
};

void TestPictureInsertion::sizesThroughTheReaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("PNG at 300 dpi") << "a.png" << filled(1181, 591, Qt::red) << 300.0 << QSize(378, 189);
    QTest::newRow("A4 JPEG at 300 dpi") << "a4.jpg" << filled(2480, 3508, Qt::gray) << 300.0 << QSize(561, 794);
    QTest::newRow("12-Mpx photo at 600 dpi") << "photo.jpeg" << filled(4000, 3000, Qt::gray) << 600.0
                                             << QSize(561, 421);
    QTest::newRow("BMP without dpi") << "plain.bmp" << filled(400, 200, Qt::blue) << 0.0 << QSize(400, 200);
    QTest::newRow("thin strip") << "strip.png" << filled(4000, 2, Qt::black) << 0.0 << QSize(561, 1);
    // A GIF comes in at its pixel size whatever it states.
    QTest::newRow("GIF") << "g.gif" << filled(300, 120, Qt::red) << 96.0 << QSize(300, 120);
}

void TestPictureInsertion::sizesThroughTheReaders()
{
    QFETCH(QString, name);
    QFETCH(QImage, picture);
    QFETCH(double, dpi);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.endsWith(".gif"))
        QVERIFY(writeAll(path, gifBytes(picture, std::nullopt)));
    else
        QVERIFY(withDpi(picture, dpi).save(path, name.endsWith("jpeg") ? "JPEG" : nullptr));
    const PendingPicture p = picture_files::FromFile(path, kScreen);
    QCOMPARE(p.sizePx(), expected);
    QCOMPARE(p.picture.format(), QImage::Format_RGB32);
    QCOMPARE(p.magnification, 1.0);
}

// A strip hundreds of pages tall is cut to the page's height, its width in
// proportion (the readers refuse sides over 30000 pixels anyway).
void TestPictureInsertion::tallStripIsCappedInProportion()
{
    QTemporaryDir dir;
    QByteArray raw;
    for (int y = 0; y < 29000; ++y)
        raw += '\0' + QByteArray(63, y < 14500 ? '\0' : '\xff');  // 1-bit grey: black, then white
    const QString path = dir.filePath("tall.png");
    QVERIFY(writeAll(path, buildPng(500, 29000, 1, 0, raw)));
    const PendingPicture p = picture_files::FromFile(path, kScreen);
    QCOMPARE(p.sizePx(), QSize(19, 1122));
    QCOMPARE(qGray(p.picture.pixel(9, 100)), 0);
    QCOMPARE(qGray(p.picture.pixel(9, 1000)), 255);
}

void TestPictureInsertion::kinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    const auto encode = [](const QImage &img, const char *format) {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, format);
        return out;
    };
    QImage rgba = filled(20, 10, QColor(10, 20, 30, 128), QImage::Format_ARGB32);
    QTest::newRow("RGBA PNG") << encode(rgba, "PNG") << 51;
    QTest::newRow("grey + alpha PNG") << buildPng(2, 1, 8, 4, QByteArray("\0\x80\xff\x10\x40", 5)) << 51;
    QByteArray trnsRgb(6, '\0');
    trnsRgb[1] = char(255);  // red 255, green 0, blue 0 transparent
    QTest::newRow("RGB PNG with tRNS")
        << buildPng(2, 1, 8, 2, QByteArray("\0\xff\0\0\x10\x20\x30", 7), pngChunk("tRNS", trnsRgb)) << 54;
    QTest::newRow("palette PNG, transparent or opaque")
        << palettePng({QByteArray("\0\1", 2)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, QByteArray("\xff\0", 2)) << 54;
    QTest::newRow("palette PNG with levels of alpha")
        << palettePng({QByteArray("\0\1", 2)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, QByteArray("\xff\x80", 2))
        << 51;
    // The four letters appear in the pixel data, stored uncompressed.
    QTest::newRow("tRNS only in the pixel data")
        << buildPng(4, 1, 8, 0, QByteArray("\0tRNS", 5), {}, 0) << 12;
    QTest::newRow("opaque PNG") << encode(filled(5, 5, Qt::red), "PNG") << 12;
    QTest::newRow("GIF with a transparent colour") << gifBytes(filled(8, 8, Qt::red), qRgb(255, 0, 0)) << 55;
    QTest::newRow("GIF without") << gifBytes(filled(8, 8, Qt::red), std::nullopt) << 12;
    QTest::newRow("JPEG") << encode(filled(8, 8, Qt::red), "JPEG") << 12;
}

void TestPictureInsertion::kinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture");
    QVERIFY(writeAll(path, bytes));
    QCOMPARE(int(picture_files::KindOfFile(path)), kind);
    const PendingPicture p = picture_files::FromFile(path, kScreen);
    QVERIFY(!p.isNull());
    QCOMPARE(int(p.kind), kind);
    QCOMPARE(p.mask.isNull(), kind != 51);
    if (kind == 51)
        QCOMPARE(p.mask.size(), p.picture.size());
}

// A phone photo stored on its side shows upright.
void TestPictureInsertion::exifOrientationTurnsThePicture()
{
    QTemporaryDir dir;
    QByteArray raw;
    for (int y = 0; y < 10; ++y)
        raw += '\0' + QByteArray(30 * 3, char(y < 5 ? 0 : 255));  // top half black
    const QString path = dir.filePath("side.png");
    writeAll(path, buildPng(30, 10, 8, 2, raw, pngChunk("eXIf", exifOrientation(6))));
    const PendingPicture p = picture_files::FromFile(path, kScreen);
    QCOMPARE(p.sizePx(), QSize(10, 30));
    // Turned clockwise: the stored top is now on the right.
    QCOMPARE(qGray(p.picture.pixel(9, 15)), 0);
    QCOMPARE(qGray(p.picture.pixel(0, 15)), 255);
}

namespace {

// Keeps the header and stops the decoder.
struct HeaderSink : imaging::RowSink {
    imaging::PictureHeader header;
    bool begin(const imaging::PictureHeader &h) override
    {
        header = h;
        return false;
    }
    bool rows(int, int, const uchar *, qsizetype) override { return false; }
    bool end() override { return false; }
};

}  // namespace

// A photo is decoded at the smallest eighth that covers its canvas size,
// and comes out as a smooth reduction of the whole picture would.
void TestPictureInsertion::photoIsDecodedReducedToItsSize()
{
    QTemporaryDir dir;
    QImage full(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < full.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(full.scanLine(y));
        for (int x = 0; x < full.width(); ++x)
            line[x] = qRgb(x * 255 / 3999, y * 255 / 2999, (x / 250 + y / 250) % 2 ? 230 : 20);
    }
    const QString path = dir.filePath("photo.jpg");
    QVERIFY(withDpi(full, 600).save(path, "JPEG", 95));

    HeaderSink sink;
    imaging::StreamPicture(path, sink, imaging::FileKind::Any, QSize(561, 421));
    QCOMPARE(QSize(sink.header.widthPx, sink.header.heightPx), QSize(1000, 750));
    QCOMPARE(sink.header.dpiX, 150.0);

    const PendingPicture p = picture_files::FromFile(path, kScreen);
    QCOMPARE(p.sizePx(), QSize(561, 421));
    const QImage reference = full.scaled(561, 421, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double off = 0;
    for (int y = 0; y < 421; y += 7)
        for (int x = 0; x < 561; x += 7) {
            const QRgb a = p.picture.pixel(x, y), b = reference.pixel(x, y);
            off += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    off /= 3.0 * (421 / 7 + 1) * (561 / 7 + 1);
    QVERIFY2(off < 4, qPrintable(QString::number(off)));
}

void TestPictureInsertion::refusedFiles_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("no picture") << "text";
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("missing") << "missing";
}

// Nothing is read from what is not a whole picture file, and a pipe (a
// remembered path that became one) is not waited on.
void TestPictureInsertion::refusedFiles()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QString path = dir.filePath(what);
    if (what == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (what == "folder")
        QVERIFY(QDir(dir.path()).mkdir(what));
    else if (what == "text")
        writeAll(path, "not a picture");
    else if (what == "truncated")
        path = QStringLiteral(PELORIN_FIXTURES "/imaging/truncated.png");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(picture_files::FromFile(path, kScreen).isNull());
    QCOMPARE(int(picture_files::KindOfFile(path)), 12);
    QVERIFY(timer.elapsed() < 20000);
}

// Black text in a palette whose transparent entry is black too: the text
// stays, the transparent part shows the form.
void TestPictureInsertion::keyThatCollidesWithTextIsMovedAway()
{
    InsertionFixture f;
    const QByteArray row("\0\0\1\1", 4);
    const QString path = f.file("text.png", palettePng({row, row}, {qRgb(0, 0, 0), qRgb(0, 0, 0)},
                                                       QByteArray("\xff\0", 2)));
    const PendingPicture p = picture_files::FromFile(path, kScreen);
    QCOMPARE(p.kind, ItemKind::KeyedPng);
    QVERIFY((p.key & 0xffffff) != 0);
    QVERIFY(picture_edits::PlacePicture(f.ws, f.prompts, p, 1500, 1500) >= 0);
    const QImage canvas = composed(f.ws.doc);
    QCOMPARE(canvas.pixel(100, 100), qRgb(0, 0, 0));        // the text
    QCOMPARE(canvas.pixel(102, 101), qRgb(100, 100, 100));  // the form through the key
}

// Alpha 0, 255 and 128 over a grey form: the form, the picture, the blend;
// saved and read again, the canvas is the same.
void TestPictureInsertion::softAlphaIsComposited()
{
    InsertionFixture f;
    QImage rgba(3, 1, QImage::Format_ARGB32);
    rgba.setPixel(0, 0, qRgba(200, 0, 0, 0));
    rgba.setPixel(1, 0, qRgba(200, 0, 0, 255));
    rgba.setPixel(2, 0, qRgba(200, 0, 0, 128));
    const PendingPicture p = picture_files::FromFile(f.image("soft.png", rgba), kScreen);
    QCOMPARE(p.kind, ItemKind::MaskedPicture);
    // Stored whitened in proportion to alpha, the grey mask beside it.
    QCOMPARE(p.picture.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(p.picture.pixel(1, 0), qRgb(200, 0, 0));
    QCOMPARE(qGray(p.mask.pixel(2, 0)), 128);
    QVERIFY(picture_edits::PlacePicture(f.ws, f.prompts, p, 1500, 1500) >= 0);

    const QImage canvas = composed(f.ws.doc);
    QCOMPARE(canvas.pixel(100, 100), qRgb(100, 100, 100));
    QCOMPARE(canvas.pixel(101, 100), qRgb(200, 0, 0));
    const QRgb blend = canvas.pixel(102, 100);
    const auto near = [](int v, double expected) { return std::abs(v - expected) <= 2; };
    QVERIFY2(near(qRed(blend), (128 * 200 + 127 * 100) / 255.0) && near(qGreen(blend), 127 * 100 / 255.0)
                 && near(qBlue(blend), 127 * 100 / 255.0),
             qPrintable(QColor(blend).name()));

    const QString sht = f.dir.filePath("soft.sht");
    QVERIFY(overlay::WriteOverlayFile(sht, f.ws.doc).ok());
    Document reread;
    QCOMPARE(overlay::ReadOverlayFile(sht, reread).status, overlay::ReadStatus::Read);
    QCOMPARE(composed(reread), canvas);
}

void TestPictureInsertion::placementRowsAndUndo_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QSize>("sizePx");
    QTest::addColumn<double>("magnification");
    QTest::addColumn<QPoint>("pressTw");
    QTest::addColumn<QRect>("box");  // X1, Y1 and X2, Y2 as stored
    QTest::newRow("picture cut at 32767") << 12 << QSize(3000, 10) << 1.0 << QPoint(1000, 1000)
                                          << QRect(QPoint(1000, 1000), QPoint(32767, 1150));
    QTest::newRow("halved picture") << 12 << QSize(101, 40) << 0.5 << QPoint(500, 700)
                                    << QRect(QPoint(500, 700), QPoint(1258, 1000));
    QTest::newRow("freehand at a quarter") << 101 << QSize(800, 400) << 0.25 << QPoint(2000, 3000)
                                           << QRect(QPoint(2000, 3000), QPoint(5000, 4500));
    QTest::newRow("seal") << 102 << QSize(120, 120) << 1.0 << QPoint(1000, 1000)
                          << QRect(QPoint(1000, 1000), QPoint(2800, 2800));
}

// A press places the picture where pressed, its release hands over to the
// select tool, and Undo takes the row away again.
void TestPictureInsertion::placementRowsAndUndo()
{
    QFETCH(int, tool);
    QFETCH(QSize, sizePx);
    QFETCH(double, magnification);
    QFETCH(QPoint, pressTw);
    QFETCH(QRect, box);
    InsertionFixture f;
    f.ws.pendingPicture = tool == 12 ? PendingPicture{filled(sizePx.width(), sizePx.height(), Qt::red)}
                                     : PendingDrawing(filled(sizePx.width(), sizePx.height(), Qt::white), 1.0);
    f.ws.pendingPicture.magnification = magnification;
    f.tools->select(ToolState(tool), ToolOrigin::Command);
    f.shell.calls.clear();
    f.press(pressTw.x(), pressTw.y());

    const ItemTable &t = f.ws.doc.items;
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.Kind(0), tool == 12 ? 12 : 101);
    QCOMPARE(QRect(QPoint(t.X1(0), t.Y1(0)), QPoint(t.X2(0), t.Y2(0))), box);
    QCOMPARE(t.StyleOrSlot(0), 0);
    QCOMPARE(t.ColorOrKey(0), tool == 12 ? 0 : 0xffffff);
    QCOMPARE(f.ws.doc.pictures[0].size(), sizePx);
    QCOMPARE(f.ws.undo.lastOperation, UndoOp::PicturePlaced);
    QVERIFY(f.ws.doc.modified);
    QVERIFY(f.shell.calls.contains("EnableDataCommands"));
    QCOMPARE(f.shell.calls.contains("ShowShapePalette"), tool == 102);
    QCOMPARE(f.ws.tool(), ToolState::Select);
    QVERIFY(f.ws.pendingPicture.isNull());

    Undo(f.ws, f.shell, f.shell, *f.tools);
    QCOMPARE(t.count(), 0);
}

void TestPictureInsertion::newBuffersNeverReuseADanglingIndex()
{
    InsertionFixture f;
    Document &doc = f.ws.doc;
    // Two pictures one after the other take buffers 0 and 1.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(picture_edits::PlacePicture(f.ws, f.prompts, {filled(4, 4, Qt::red)}, 100, 100), i);
    QCOMPARE(doc.items.StyleOrSlot(1), 1);
    // A damaged file: a row points at buffer 7, one buffer is in use.
    doc.items.StyleOrSlot(1) = 7;
    doc.pictureCount = 2;
    QCOMPARE(picture_edits::NextPictureIndex(doc), 8);
    PendingPicture masked{filled(4, 4, Qt::red), filled(4, 4, Qt::white, QImage::Format_Grayscale8)};
    masked.kind = ItemKind::MaskedPicture;
    const int r = picture_edits::PlacePicture(f.ws, f.prompts, masked, 100, 100);
    QCOMPARE(doc.items.StyleOrSlot(r), 8);
    QCOMPARE(doc.items.ColorOrKey(r), 0);
    // Saved and read again, the new picture is still the one its row names.
    const QString sht = f.dir.filePath("gaps.sht");
    QVERIFY(overlay::WriteOverlayFile(sht, doc).ok());
    Document reread;
    QCOMPARE(overlay::ReadOverlayFile(sht, reread).status, overlay::ReadStatus::Read);
    QCOMPARE(reread.pictures.value(8).pixel(1, 1), qRgb(255, 0, 0));
    QCOMPARE(reread.masks.value(0).size(), QSize(4, 4));

    doc.items.ColorOrKey(r) = 5;
    QCOMPARE(picture_edits::NextMaskIndex(doc), 6);
}

// Through the commands as the menu runs them: the dialog's title, filters
// and folder; キャンセル in the magnification dialog opens the file dialog
// again; OK arms the picture's kind and remembers its folder.
void TestPictureInsertion::fileCommandThroughTheDialogs()
{
    InsertionFixture f;
    QImage rgba = filled(40, 20, QColor(0, 0, 255, 100), QImage::Format_ARGB32);
    const QString path = f.image("logo.PNG", withDpi(rgba, 96), "PNG");
    f.settings->setStartup("ClipPath", f.dir.path());
    f.prompts.files << path << path;
    f.factors << std::nullopt << 0.5;
    f.commands.fromFile();

    QCOMPARE(f.prompts.fileRequests.size(), 2);
    const Prompts::FileRequest &req = f.prompts.fileRequests.first();
    QCOMPARE(req.title, QStringLiteral("画像ファイルを開く"));
    QCOMPARE(req.folder, f.dir.path());
    QCOMPARE(req.filters, (QStringList{"画像ファイル(*.PNG;*JPG;*.BMP;*.GIF) (*.png *jpg *.jpeg *.bmp *.gif)",
                                       "画像ファイル(*.PNG) (*.png)", "画像ファイル(*.JPG) (*.jpg *.jpeg)",
                                       "画像ファイル(*.BMP) (*.bmp)", "画像ファイル(*.GIF) (*.gif)"}));
    QCOMPARE(f.asked, (QList<QSizeF>{QSizeF(600, 300), QSizeF(600, 300)}));
    QCOMPARE(f.ws.tool(), ToolState::MaskedPicture);
    QVERIFY(f.shell.calls.contains("SetCanvasCursor 121"));
    QCOMPARE(f.ws.pendingPicture.magnification, 0.5);
    QCOMPARE(f.settings->startup("ClipPath"), f.dir.path());
    QVERIFY(f.ws.doc.items.isEmpty());

    f.press(3000, 4000);
    QCOMPARE(f.ws.doc.items.count(), 1);
    QCOMPARE(f.ws.doc.items.X2(0), 3300);
    QCOMPARE(f.ws.tool(), ToolState::Select);

    // The file dialog cancelled ends the command with the text tool.
    f.commands.fromFile();
    QCOMPARE(f.ws.tool(), ToolState::Text);
    QCOMPARE(f.ws.doc.items.count(), 1);
}

void TestPictureInsertion::undecodableFileAddsNoRow()
{
    InsertionFixture f;
    const QString bad = f.file("bad.jpg", "\xff\xd8\xff\xe0 this is no JPEG");
    f.prompts.files << bad;
    f.commands.fromFile();
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().text, QStringLiteral("このファイルはロードできません。"));
    QCOMPARE(f.prompts.fileRequests.size(), 2);  // the file dialog came again
    QVERIFY(f.asked.isEmpty());
    QCOMPARE(f.ws.tool(), ToolState::Text);
    QVERIFY(f.ws.pendingPicture.isNull());
    QVERIFY(f.ws.doc.items.isEmpty());
}

// The real frmMagni over an A4 page scanned at 300 dpi.
void TestPictureInsertion::magnificationReadoutsOfAnA4Scan()
{
    InsertionFixture f;
    f.commands.askMagnification = nullptr;
    f.prompts.files << f.image("a4.jpg", withDpi(filled(2480, 3508, Qt::gray), 300));
    QStringList seen;
    WhenModal([&seen](QWidget *w) {
        auto *dlg = qobject_cast<MagnificationDialog *>(w);
        if (!dlg)
            return;
        const auto shown = [dlg] {
            return dlg->widthText() + "x" + dlg->heightText() + (dlg->widthTooLarge() ? " red" : "")
                + (dlg->heightTooLarge() ? " red" : "");
        };
        seen << shown();
        dlg->setSlider(200);
        seen << shown();
        dlg->setSlider(70);
        seen << shown();
        QTest::mouseClick(dlg->findChild<QPushButton *>("cmdMgOK"), Qt::LeftButton);
    });
    f.commands.fromFile();
    QCOMPARE(seen, (QStringList{"148.4x210.1", "296.8x420.1 red red", "103.9x147"}));
    QCOMPARE(f.ws.pendingPicture.magnification, 0.7);
    QCOMPARE(f.ws.pendingPicture.sizePx(), QSize(561, 794));
    QCOMPARE(f.ws.tool(), ToolState::Picture);
}

// The press places what the command took, though the clipboard has changed
// or emptied meanwhile.
void TestPictureInsertion::clipboardIsTakenOnceAtTheCommand()
{
    InsertionFixture f;
    QImage clip = filled(700, 30, QColor(0, 128, 0));
    f.commands.clipboardPicture = [&clip] { return clip; };
    f.commands.fromClipboard();
    QCOMPARE(f.ws.tool(), ToolState::ClipboardPicture);
    QVERIFY(f.shell.calls.contains("SetCanvasCursor 114"));
    QCOMPARE(f.ws.pendingPicture.sizePx(), QSize(561, 24));
    clip = QImage();
    f.press(1000, 1000);
    QCOMPARE(f.ws.doc.items.count(), 1);
    QCOMPARE(f.ws.doc.items.Kind(0), 12);
    QCOMPARE(f.ws.doc.pictures[0].pixel(10, 10), qRgb(0, 128, 0));

    // キャンセル in the dialog cancels the tool.
    clip = filled(10, 10, Qt::red);
    f.factors << std::nullopt;
    f.commands.fromClipboard();
    QCOMPARE(f.ws.tool(), ToolState::Text);
}

void TestPictureInsertion::emptyClipboardIsSaid()
{
    InsertionFixture f;
    f.commands.clipboardPicture = [] { return QImage(); };
    f.commands.fromClipboard();
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().title, QStringLiteral("クリップボード情報"));
    QCOMPARE(f.prompts.asked.first().text, QStringLiteral("クリップボードに画像がありません。"));
    QCOMPARE(f.prompts.asked.first().icon, Prompts::Icon::Warning);
    QCOMPARE(f.ws.tool(), ToolState::Text);
    QVERIFY(f.asked.isEmpty());
}

void TestPictureInsertion::scannedPageHandOver()
{
    InsertionFixture f;
    QImage page = withDpi(filled(1000, 601, Qt::white, QImage::Format_Grayscale8), 300);
    QVERIFY(f.commands.fromScannedPage(page, 300));
    QCOMPARE(f.ws.tool(), ToolState::Picture);
    QCOMPARE(f.asked, (QList<QSizeF>{QSizeF(4800, 2880)}));
    QCOMPARE(f.ws.pendingPicture.sizePx(), QSize(320, 192));
    // Too small to place: the text tool, no message, no dialog.
    QVERIFY(!f.commands.fromScannedPage(filled(1, 1, Qt::black), 300));
    QCOMPARE(f.ws.tool(), ToolState::Text);
    QCOMPARE(f.asked.size(), 1);
    QVERIFY(f.prompts.asked.isEmpty());
}

QTEST_MAIN(TestPictureInsertion)
#include "test_picture_insertion.moc"
