// The seal list in the settings, the seal loaders and their sizes, the
// seal manager's buttons, the tilt, and a seal made from a scan by SANE's
// test backend.
#include "file_bytes.h"
#include "gif_file.h"
#include "image_file.h"
#include "pixel_levels.h"
#include "sane_scanner.h"
#include "sane_test_config.h"
#include "scripted_prompts.h"
#include "seal_list.h"
#include "seal_loader.h"
#include "seal_manager.h"
#include "seal_preview.h"
#include "seal_scan.h"
#include "settings.h"

#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 15 twips to a screen pixel, that is 96 pixels to the inch (1440 / 15). The pixel sizes expected
// from the loader below rest on it.
const units::PixelScale kScale{15, 15};

// A round black seal on white, `side` pixels square.
QImage sealPicture(int side, QColor ink = Qt::black)
{
    // The disc leaves a tenth of the side free at each edge: side 200 gives a disc 160 across that
    // starts at 20.
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    return img;
}

// The file's statement of its resolution taken out (a QImage always has one).
QByteArray withoutResolution(const QByteArray &bytes)
{
    // The edits work on a copy. A format without a branch here, such as GIF, comes back unchanged.
    QByteArray out = bytes;
    if (out.startsWith("BM")) {
        // Bytes 38 to 45 of a BMP are the horizontal and vertical pixels per metre. Eight zeros
        // replace eight bytes, so the pixel data stays at the offset the header gives.
        out.replace(38, 8, QByteArray(8, '\0'));
    } else if (out.startsWith("\xff\xd8") && out.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        out[13] = 0;  // density units: none, an aspect ratio only
    } else if (out.startsWith("\x89PNG")) {
        out = out.left(8);
        // A PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte
        // checksum, hence length + 12. The checksum covers its own chunk alone, so leaving out
        // pHYs does not spoil the chunks copied around it.
        for (qsizetype at = 8; at + 12 <= bytes.size();) {
            const qsizetype length = qFromBigEndian<quint32>(bytes.constData() + at);
            if (bytes.mid(at + 4, 4) != "pHYs")
                out += bytes.mid(at, length + 12);
            at += length + 12;
        }
    }
    return out;
}

// `dpi` 0: a file that states no resolution.
QString savePicture(const QTemporaryDir &dir, const QString &name, QImage img, double dpi)
{
    const QString path = dir.filePath(name);
    // With dpi 0 the picture is first written at 96 dpi and the statement is then cut out of the
    // finished file, as the image cannot be saved without one.
    imaging::SetDpi(img, dpi > 0 ? dpi : 96, dpi > 0 ? dpi : 96);
    bool ok = false;
    // PNG is matched in any case because the "J.PNG" row needs a file written under that name. An
    // ending that matches no branch leaves ok false and ends the run in qFatal.
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        ok = imaging::SavePng(path, img);
    else if (name.endsWith(QLatin1String(".jpg")))
        ok = imaging::SaveJpeg(path, img, 95);
    else if (name.endsWith(QLatin1String(".bmp")))
        ok = imaging::SaveBmp24(path, img);
    else if (name.endsWith(QLatin1String(".gif")))
        ok = imaging::SaveGifWithTransparentColour(path, img, qRgb(1, 2, 3));
    // The file is read back whole and written again under the same name, so the loader sees an
    // otherwise unchanged file.
    if (ok && dpi <= 0)
        ok = writeAll(path, withoutResolution(readAll(path)));
    if (!ok)
        qFatal("could not write %s", qPrintable(path));
    return path;
}

// Loads at the scale shared by these tests. The program path is joined together at compile time
// from PELORIN_BIN_DIR, so the build has to define that macro as a string literal.
seal_loader::SealPicture load(const QString &path)
{
    return seal_loader::LoadSeal(path, kScale, {QStringLiteral(PELORIN_BIN_DIR "/pagelift"), QString()});
}

}  // namespace

// QtTest runs the private slots as tests, pairing a slot with the _data slot of the same name. The
// tests share no state: what they write goes through dir() and settings(), which depend on the
// folder made in init().
class TestSeals : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row. Assigning the
    // new folder destroys the previous one with its files, so the settings start out empty.
    void init()
    {
        owned_ = std::make_unique<QTemporaryDir>();
        QVERIFY(owned_->isValid());
    }

    void listKeepsNumericOrderAndSkipsOtherKeys();
    void reRegisteringWritesNothingAndFindsTheExactEntry();
    void removingRenumbersWithoutGaps();
    void awkwardPathsRoundTrip();

    void loaderSizes_data();
    void loaderSizes();
    void jpegWithResolutionIsBoostedOnce();
    void keyedPngHasNoFringe();
    void pdfPageIsShrunkToTheLimit();

    void refusedSealClearsTheSurfaceAndCannotBeChosen();
    void chooseWithoutSelectionWarns();
    void registerRemembersFolderAndSelectsEntry();
    void removeAsksAndRenumbers();

    void pointerAngles_data();
    void pointerAngles();
    void tiltByDragging();
    void scanIsCutToItsInk();
    void turnedSealTooWideIsNotSaved();
    void scanThroughSaneSavesWhatThePreviewShows();

private:
    // Each call opens the same ini file anew, so a second object sees what an earlier one has
    // written to disk. It must not be called before init(), as dir() dereferences owned_.
    Settings settings() { return Settings(dir().filePath("Pelorin.ini")); }
    const QTemporaryDir &dir() const { return *owned_; }
    std::unique_ptr<QTemporaryDir> owned_;
};

void TestSeals::listKeepsNumericOrderAndSkipsOtherKeys()
{
    // Twelve entries are enough to tell numeric order from text order, which would put 10, 11 and
    // 12 before 2.
    Settings s = settings();
    // Written out of order, as a hand-edited file may hold them.
    for (int n : {10, 2, 12, 1, 11, 3, 9, 4, 8, 5, 7, 6})
        s.set(seal_list::kSection, QString::number(n), QStringLiteral("/seals/%1.png").arg(n));
    // Neither a key that is not a number nor a number with an empty value may turn up in the list,
    // so 12 entries are expected from 14 keys.
    s.set(seal_list::kSection, QStringLiteral("name"), QStringLiteral("/seals/x.png"));
    s.set(seal_list::kSection, QStringLiteral("13"), QString());
    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("/seals/%1.png").arg(n);
    QCOMPARE(seal_list::Read(s), expected);
}

void TestSeals::reRegisteringWritesNothingAndFindsTheExactEntry()
{
    Settings s = settings();
    // The first entry begins with the path looked for and the second differs in case alone. A
    // prefix or case-blind comparison would return 0 or 1 instead of 2.
    seal_list::Write(s, {"/seals/a.png.old", "/seals/A.png", "/seals/a.png"});
    QFile file(s.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Taken without a sync, so Write itself must have brought the file up to date. Otherwise the
    // later sync would change the bytes and fail the comparison.
    const QByteArray before = file.readAll();
    file.close();
    QCOMPARE(seal_list::Register(s, "/seals/a.png"), 2);
    // Pushes out a change Register might have left pending; without this the comparison could pass
    // although something was about to be written.
    s.sync();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // A new path goes to the end and its zero-based index is returned. An empty path is refused
    // with -1.
    QCOMPARE(seal_list::Register(s, "/seals/b.png"), 3);
    QCOMPARE(seal_list::Read(s).last(), QStringLiteral("/seals/b.png"));
    QCOMPARE(seal_list::Register(s, QString()), -1);
}

void TestSeals::removingRenumbersWithoutGaps()
{
    Settings s = settings();
    seal_list::Write(s, {"/s/1.png", "/s/2.png", "/s/3.png"});
    // Remove counts from 0 while the keys in the file count from 1: index 1 is key "2". The entry
    // behind it moves down to "2", and key "3" must disappear.
    QVERIFY(seal_list::Remove(s, 1));
    QStringList keys = s.keys(seal_list::kSection);
    keys.sort();
    QCOMPARE(keys, QStringList({"1", "2"}));
    QCOMPARE(s.get(seal_list::kSection, "1"), QStringLiteral("/s/1.png"));
    QCOMPARE(s.get(seal_list::kSection, "2"), QStringLiteral("/s/3.png"));
    // Two entries are left, with indexes 0 and 1, so index 2 is just past the end and must be
    // refused.
    QVERIFY(!seal_list::Remove(s, 2));
}

void TestSeals::awkwardPathsRoundTrip()
{
    // Characters with a meaning in an ini file: the comma, equals sign, semicolon, line break and
    // quote, along with spaces and non-ASCII text.
    const QStringList paths = {"/a,b/印鑑.png", "/x=y;z/seal.png", "/line\nbreak/s.png", "/q\"uote/ s .png"};
    {
        // The inner block destroys the first object before the file is opened again, so the paths
        // have to come back from the disk and not from memory.
        Settings s = settings();
        seal_list::Write(s, paths);
    }
    Settings again = settings();
    QCOMPARE(seal_list::Read(again), paths);
}

void TestSeals::loaderSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<double>("dpi");
    // The status travels as an int, which spares the enum a metatype declaration for the data
    // table.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("surfaceWidthPx");

    using seal_loader::Status;
    // 1000 px at 600 dpi are 2400 twips: 160 screen pixels.
    QTest::newRow("png 600 dpi") << "a.png" << 1000 << 600.0 << int(Status::Loaded) << 160;
    QTest::newRow("png no dpi") << "b.png" << 300 << 0.0 << int(Status::Loaded) << 300;
    // The limit is 561 screen pixels, 8415 twips. Without a resolution one file pixel counts as
    // one screen pixel, so 561 is the last width that loads.
    QTest::newRow("png at the limit") << "c.png" << 561 << 0.0 << int(Status::Loaded) << 561;
    QTest::newRow("png over the limit") << "d.png" << 562 << 0.0 << int(Status::TooLarge) << 0;
    // 843 px at 144 dpi are 8430 twips or 562 screen pixels, one over. The size on paper decides,
    // not the resolution as such.
    QTest::newRow("png over by dpi") << "e.png" << 843 << 144.0 << int(Status::TooLarge) << 0;
    QTest::newRow("gif over the limit") << "f.gif" << 562 << 0.0 << int(Status::TooLarge) << 0;
    QTest::newRow("bmp 300 dpi") << "g.bmp" << 600 << 300.0 << int(Status::Loaded) << 192;
    // A BMP without a resolution has a much wider limit than the PNG: 2333 px (34995 twips) load
    // and 2334 px (35010 twips) do not.
    QTest::newRow("bmp no dpi, wide") << "h.bmp" << 2333 << 0.0 << int(Status::Loaded) << 2333;
    QTest::newRow("bmp no dpi, too wide") << "i.bmp" << 2334 << 0.0 << int(Status::TooLarge) << 0;
    QTest::newRow("upper-case ending") << "J.PNG" << 1000 << 600.0 << int(Status::Loaded) << 160;
}

void TestSeals::loaderSizes()
{
    QFETCH(QString, name);
    QFETCH(int, widthPx);
    QFETCH(double, dpi);
    QFETCH(int, status);
    QFETCH(int, surfaceWidthPx);
    // Half as high as wide, so the height check below notices a scale that is applied to one
    // direction only.
    QImage img(widthPx, widthPx / 2, QImage::Format_RGB32);
    img.fill(Qt::black);
    const seal_loader::SealPicture got = load(savePicture(dir(), name, img, dpi));
    QCOMPARE(int(got.status), status);
    // A refused file must not leave a picture behind, and a loaded one must have one.
    QCOMPARE(got.surface.isNull(), !got.ok());
    if (got.ok()) {
        QCOMPARE(got.surface.width(), surfaceWidthPx);
        QCOMPARE(got.surface.height(), surfaceWidthPx / 2);
    }
}

void TestSeals::jpegWithResolutionIsBoostedOnce()
{
    QImage grey(300, 300, QImage::Format_RGB32);
    grey.fill(QColor(140, 140, 140));
    const seal_loader::SealPicture got = load(savePicture(dir(), "grey.jpg", grey, 300));
    QVERIFY(got.ok());
    QCOMPARE(got.surface.width(), 96);  // 1 inch
    // The expected grey is taken from the same level table the boost uses, looked up once and then
    // twice over.
    const imaging::LevelTable t = imaging::LevelTableFor(seal_loader::kSealContrast, 0);
    const int once = t[140], twice = t[t[140]];
    // Makes sure the test can tell the two apart: they must lie more than 10 levels from each
    // other, while the check below allows 3 for JPEG loss.
    QVERIFY(std::abs(once - twice) > 10);
    QVERIFY2(std::abs(qRed(got.surface.pixel(48, 48)) - once) <= 3,
             qPrintable(QString::number(qRed(got.surface.pixel(48, 48)))));

    // Without a resolution the file is shown as it is.
    const seal_loader::SealPicture plain = load(savePicture(dir(), "plain.jpg", grey, 0));
    QVERIFY(plain.ok());
    QVERIFY(std::abs(qRed(plain.surface.pixel(150, 150)) - 140) <= 3);

    // A file that is not there and a file that cannot be decoded are reported differently. The
    // second has a correct PNG signature, so its ending and first bytes look right and the failure
    // comes from the content.
    const QString missing = dir().filePath("gone.png");
    QCOMPARE(load(missing).status, seal_loader::Status::Missing);
    QFile junk(dir().filePath("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("\x89PNG\r\n\x1a\nnot really");
    junk.close();
    QCOMPARE(load(junk.fileName()).status, seal_loader::Status::Unreadable);
}

void TestSeals::keyedPngHasNoFringe()
{
    // A red seal on a green key, shrunk 4 : 1 by its resolution: the key
    // must turn white before the smoothing mixes it into the edge.
    QImage keyed(400, 400, QImage::Format_Indexed8);
    keyed.setColorCount(2);
    // Entry 0 is green with alpha 0, the transparent key; entry 1 is the opaque red of the seal.
    keyed.setColor(0, qRgba(0, 255, 0, 0));
    keyed.setColor(1, qRgb(200, 0, 0));
    keyed.fill(0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if ((x - 200) * (x - 200) + (y - 200) * (y - 200) < 150 * 150)
                keyed.setPixel(x, y, 1);
    imaging::SetDpi(keyed, 384, 384);
    const QString path = dir().filePath("keyed.png");
    QVERIFY(keyed.save(path));
    const seal_loader::SealPicture got = load(path);
    QVERIFY(got.ok());
    QCOMPARE(got.surface.width(), 100);
    int red = 0;
    for (int y = 0; y < got.surface.height(); ++y)
        for (int x = 0; x < got.surface.width(); ++x) {
            const QRgb p = got.surface.pixel(x, y);
            // White and this red both have equal green and blue, so a mix of the two does as well.
            // Green above blue can only come from the key colour.
            QVERIFY2(qGreen(p) >= qBlue(p) - 2 && qGreen(p) <= qBlue(p) + 2,
                     qPrintable(QStringLiteral("green at %1,%2").arg(x).arg(y)));
            red += qRed(p) > 150 && qGreen(p) < 50;
        }
    // The disc has a radius of 150 / 4 = 37.5 px after shrinking, an area of about 4418 px. The
    // bound leaves room for the blended edge.
    QVERIFY(red > 4000);
    QCOMPARE(got.surface.pixel(0, 0), qRgb(255, 255, 255));
}

void TestSeals::pdfPageIsShrunkToTheLimit()
{
    const QString path = dir().filePath("seal.pdf");
    {
        // The block ends the painter and then the writer, so the PDF is complete on disk before it
        // is loaded.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        QPainter p(&pdf);
        p.fillRect(QRect(100, 100, 600, 600), Qt::red);
    }
    const seal_loader::SealPicture got = load(path);
    QVERIFY(got.ok());
    // An A4 page is 210 mm wide: shrunk to 561 px (8415 twips), its height in proportion.
    QCOMPARE(got.surface.width(), 561);
    // 561 x 297 / 210 is about 793.4, so one pixel of rounding either way is allowed.
    QVERIFY(std::abs(got.surface.height() - 794) <= 1);
    // Pixel 40 of 561 lies at about 177 of the page's 2480 dots at 300 dpi, inside the red square.
    QVERIFY(qRed(got.surface.pixel(40, 40)) > 200 && qGreen(got.surface.pixel(40, 40)) < 60);
}

void TestSeals::refusedSealClearsTheSurfaceAndCannotBeChosen()
{
    Settings s = settings();
    QImage wide(562, 100, QImage::Format_RGB32);
    wide.fill(Qt::black);
    const QString good = savePicture(dir(), "good.png", sealPicture(200), 600);
    const QString tooWide = savePicture(dir(), "wide.png", wide, 0);
    // One entry that loads (200 px at 600 dpi), one a single pixel over the limit, and one whose
    // file does not exist.
    seal_list::Write(s, {good, tooWide, dir().filePath("gone.png")});
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    int chosen = 0;
    m.onChosen = [&](const QImage &) { ++chosen; };
    m.prepare();
    m.selectEntry(0);
    QVERIFY(!m.seal().isNull());
    QVERIFY(!m.loadingShown());

    // Selected after a good seal on purpose: the earlier picture must go from both the manager and
    // the preview, or choose() could hand over a seal that is not the selected one.
    m.selectEntry(1);
    QVERIFY(m.seal().isNull());
    QVERIFY(m.preview()->shown().isNull());
    QCOMPARE(prompts.asked.last().title, kTitleSealTooLarge);
    QCOMPARE(prompts.lastText(), kMsgSealTooLarge);
    m.choose();
    QCOMPARE(chosen, 0);

    m.selectEntry(2);
    QCOMPARE(prompts.lastText(), kMsgSealNotFound);
    // Counted just before choose(), so beeps from the failed loading stay out. Choosing a refused
    // entry beeps twice, whereas choosing with nothing selected beeps once.
    const int beeps = prompts.beeps;
    m.choose();
    QCOMPARE(chosen, 0);
    QCOMPARE(prompts.beeps, beeps + 2);

    // A refusal must not linger: selecting the good entry again makes choosing work.
    m.selectEntry(0);
    m.choose();
    QCOMPARE(chosen, 1);
}

void TestSeals::chooseWithoutSelectionWarns()
{
    Settings s = settings();
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    m.prepare();
    m.choose();
    QCOMPARE(prompts.beeps, 1);
    QCOMPARE(prompts.asked.last().title, kTitleChooseSeal);
    QCOMPARE(prompts.lastText(), kMsgChooseSeal);
    // Removing with nothing selected beeps too but asks nothing, so the count of prompts stays at
    // 1.
    m.removeSelected();
    QCOMPARE(prompts.beeps, 2);
    QCOMPARE(prompts.asked.size(), 1);
}

void TestSeals::registerRemembersFolderAndSelectsEntry()
{
    Settings s = settings();
    const QString seal = savePicture(dir(), "mine.png", sealPicture(200), 600);
    // The first entry begins with the full path of the file to be registered, so matching by
    // prefix would select row 0 instead of adding row 2.
    seal_list::Write(s, {seal + ".bak", "/other/x.png"});
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    QList<ToolState> tools;
    m.setTool = [&](ToolState t) { tools << t; };
    QImage handed;
    m.onChosen = [&](const QImage &img) { handed = img; };
    m.prepare();
    // The queued name is the scripted answer to the file dialog that registerFile() opens.
    prompts.files.enqueue(seal);
    m.registerFile();
    QCOMPARE(s.startup("StampPath"), dir().path());
    QCOMPARE(m.list()->count(), 3);
    QCOMPARE(m.list()->currentRow(), 2);
    QCOMPARE(m.seal().width(), 32);  // 200 px at 600 dpi: 480 twips
    // Registered again: the same entry, not the one that begins with its text.
    prompts.files.enqueue(seal);
    m.registerFile();
    QCOMPARE(m.list()->count(), 3);
    QCOMPARE(m.list()->currentRow(), 2);
    QCOMPARE(tools.last(), ToolState::Seal);
    m.choose();
    QCOMPARE(handed.size(), QSize(32, 32));
    // The first request was made before a folder had been remembered, so it must start from the
    // default of StampPath.
    QCOMPARE(prompts.fileRequests.first().folder, s.startupDefault("StampPath"));
}

void TestSeals::removeAsksAndRenumbers()
{
    Settings s = settings();
    const QString seal = savePicture(dir(), "two.png", sealPicture(100), 0);
    seal_list::Write(s, {"/s/1.png", seal, "/s/3.png"});
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    m.prepare();
    m.selectEntry(1);
    // The first removal is answered with No and must leave the list alone. The second has no
    // queued answer and is expected to go through.
    prompts.answers.enqueue(Prompts::Answer::No);
    m.removeSelected();
    QCOMPARE(seal_list::Read(s).size(), 3);
    m.removeSelected();
    QCOMPARE(prompts.asked.last().title, kTitleRemoveSeal);
    QCOMPARE(prompts.lastText(), seal + QStringLiteral(" をリストから削除しますか？"));
    QCOMPARE(seal_list::Read(s), QStringList({"/s/1.png", "/s/3.png"}));
    QCOMPARE(m.list()->count(), 2);
    QVERIFY(m.seal().isNull());
    // Removing takes the entry out of the list; the picture file itself stays on disk.
    QVERIFY(QFile::exists(seal));
}

void TestSeals::pointerAngles_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("angle");
    // Angles are whole degrees, counter-clockwise from the right, about the centre 1118, 1118. As
    // y grows downwards, the upper left point is 1000 left and 1000 up, which makes 135.
    QTest::newRow("right") << 2000.0 << 1118.0 << 0;
    QTest::newRow("straight up") << 1118.0 << 0.0 << 90;
    QTest::newRow("upper left") << 118.0 << 118.0 << 135;
    QTest::newRow("left") << 100.0 << 1118.0 << 180;
    QTest::newRow("lower left") << 118.0 << 2118.0 << 225;
    QTest::newRow("lower right") << 2118.0 << 2118.0 << 315;
}

void TestSeals::pointerAngles()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, angle);
    QCOMPARE(seal_scan::PointerAngle(x, y), angle);
}

void TestSeals::tiltByDragging()
{
    // Full turns drop out and the sign stays: 370 becomes 10 and -370 becomes -10. A sum of 2.5
    // comes out as 2. TurnAngle takes the shorter way round, so 200 becomes -160.
    QCOMPARE(seal_scan::AddToTilt(350, 20), 10);
    QCOMPARE(seal_scan::AddToTilt(-350, -20), -10);
    QCOMPARE(seal_scan::AddToTilt(0, 2.5), 2);
    QCOMPARE(seal_scan::TurnAngle(200), -160);

    Settings s = settings();
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    QImage page(600, 600, QImage::Format_Grayscale8);
    page.fill(255);
    // The temporary painter ends with the statement, so the page is no longer being painted on
    // when the scanner hands it over.
    QPainter(&page).fillRect(200, 250, 200, 100, Qt::black);
    m.setScanner([&] { return std::optional<ScannedSeal>(ScannedSeal{page, 300}); });
    m.prepare();
    m.makeSeal();
    QVERIFY(m.tilting());
    QCOMPARE(prompts.asked.last().title, kTitleSealScan);
    QCOMPARE(prompts.lastText(), kMsgSealScanned);
    const QSize flat = m.seal().size();
    QVERIFY(flat.width() > flat.height());

    // From the right of the centre to straight up: a quarter turn.
    m.pressPreview(2000, 1118);
    m.dragPreview(1600, 400);
    m.dragPreview(1118, 0);
    // Checked before the release: the preview follows the drag, while the seal's own size is
    // compared after releasePreview().
    QVERIFY(m.preview()->shown().height() > m.preview()->shown().width());
    m.releasePreview();
    // The stop at 1600, 400 (about 56 degrees) must not change the result; the steps add up to the
    // angle between press and last drag.
    QCOMPARE(m.tiltTotal(), 90);
    QCOMPARE(m.seal().size(), flat.transposed());

    // A press and release without moving adds nothing.
    m.pressPreview(300, 300);
    m.releasePreview();
    QCOMPARE(m.tiltTotal(), 90);

    // Across the 0/360 line right of the centre the angle runs on: from
    // just below it (about 355) to just above (about 8) is some 13 degrees.
    m.pressPreview(2118, 1200);
    m.dragPreview(2118, 1000);
    m.releasePreview();
    // Taking the long way round at the 0/360 line would put the total far outside these bounds.
    QVERIFY2(m.tiltTotal() > 100 && m.tiltTotal() < 110, qPrintable(QString::number(m.tiltTotal())));
    m.pressPreview(2118, 1000);
    m.dragPreview(2118, 1200);
    m.releasePreview();
    // The same path backwards must take off exactly what it added, with no rounding left over.
    QCOMPARE(m.tiltTotal(), 90);

    // 選択実行 right after the scan hands over the turned seal and arms the seal tool.
    QList<ToolState> tools;
    // Set only now, so the list holds just what choose() triggers: a single switch to the seal
    // tool.
    m.setTool = [&](ToolState t) { tools << t; };
    QImage handed;
    m.onChosen = [&](const QImage &img) { handed = img; };
    m.choose();
    QCOMPARE(handed, m.seal());
    QCOMPARE(handed.size(), flat.transposed());
    QCOMPARE(tools, QList<ToolState>({ToolState::Seal}));
}

void TestSeals::scanIsCutToItsInk()
{
    // An A4 page at 300 dpi with a 20 mm seal, and a faint smudge that the
    // boost takes away.
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(QColor(235, 235, 235));
    QPainter p(&page);
    p.setBrush(QColor(190, 30, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1000, 1500, 236, 236));
    // If the smudge survived the boost, the cut would have to reach from x = 100 to beyond the
    // seal and be over 1100 px wide.
    p.fillRect(100, 100, 50, 50, QColor(225, 225, 225));
    // Ends the painting before the page is read.
    p.end();
    const QImage ink = seal_scan::BoostedInk(page, 300);
    // 236 px and 2 mm (24 px) each side.
    QVERIFY2(std::abs(ink.width() - 284) <= 2 && std::abs(ink.height() - 284) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
    QCOMPARE(imaging::DpiX(ink), 300.0);
    // The paper was 235 grey, so a white corner shows that the boost has lifted the background as
    // well.
    QCOMPARE(ink.pixel(0, 0), qRgb(255, 255, 255));
    // A resolution of 0 gives a null image, and so does a page without ink.
    QVERIFY(seal_scan::BoostedInk(QImage(100, 100, QImage::Format_RGB32).copy(), 0).isNull());
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(seal_scan::BoostedInk(blank, 300).isNull());
}

void TestSeals::turnedSealTooWideIsNotSaved()
{
    // 140 x 42 mm at 300 dpi: within the limit flat, beyond it turned by 15 degrees.
    QImage page(2000, 1000, QImage::Format_Grayscale8);
    page.fill(255);
    // With the 2 mm margin on each side the cut is about 1698 x 548 px, or 543 screen pixels wide.
    // Turned by 15 degrees it is 1698 x cos 15 + 548 x sin 15, about 1782 px or 570 screen pixels,
    // over the limit of 561.
    QPainter(&page).fillRect(100, 250, 1650, 500, Qt::black);
    Settings s = settings();
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    m.setScanner([&] { return std::optional<ScannedSeal>(ScannedSeal{page, 300}); });
    m.prepare();
    m.makeSeal();
    QVERIFY(m.tilting());
    // A name is ready in the queue, so a save that got as far as asking would succeed in asking
    // and show up in fileRequests.
    prompts.files.enqueue(dir().filePath("long.png"));
    m.pressPreview(2000, 1118);
    // 882 to the right and 236 up from the centre is 14.98 degrees, read as 15.
    m.dragPreview(2000, 882);
    m.releasePreview();
    QCOMPARE(m.tiltTotal(), 15);
    m.save();
    QCOMPARE(prompts.lastText(), kMsgSealTooLarge);
    // The size is checked before a file name is asked for, and saving stays enabled so that the
    // seal can be turned back and saved.
    QVERIFY(prompts.fileRequests.isEmpty());
    QVERIFY(m.saveEnabled());
}

void TestSeals::scanThroughSaneSavesWhatThePreviewShows()
{
    // Sets up the SANE test backend with a colour pattern and has to exist before the scan runs.
    // It stays in scope for the whole test.
    SaneTestConfig sane({{"test-picture", "\"Color pattern\""}, {"mode", "Color"}});
    Settings s(dir().filePath("Pelorin.ini"));
    ScriptedPrompts prompts;
    SealManager m(s, prompts, kScale);
    QList<ToolState> tools;
    m.setTool = [&](ToolState t) { tools << t; };
    m.setScanner([] {
        imaging::ScanControl control;
        imaging::ScanRequest request;
        request.colour = imaging::ScanColour::Colour;
        request.dpi = 200;
        request.areaMm = QRectF(0, 0, 40, 30);
        const imaging::ScanResult r = imaging::ScanPage(request, control);
        // A scan that fails becomes an empty optional. The tilting check after makeSeal() then
        // fails and prints the last prompt text.
        return r.status == imaging::ScanStatus::Scanned ? std::optional<ScannedSeal>(ScannedSeal{r.page, r.dpi})
                                                        : std::nullopt;
    });
    m.prepare();
    QVERIFY(!m.saveEnabled());
    m.makeSeal();
    QCOMPARE(tools.first(), ToolState::SealInMaking);
    QVERIFY2(m.tilting(), qPrintable(prompts.lastText()));
    QVERIFY(m.saveEnabled());
    m.pressPreview(2000, 1118);
    // 682 to the right and 518 up is about 37 degrees, well inside the bounds checked below.
    m.dragPreview(1800, 600);
    m.releasePreview();
    const int tilt = m.tiltTotal();
    QVERIFY(tilt > 20 && tilt < 50);
    // Kept before saving, because afterwards the manager holds the seal read back from the file.
    const QImage shown = m.seal();

    // The name has no ending; save() is expected to add .png to it.
    const QString path = dir().filePath("seals/scanned");
    QDir().mkpath(dir().filePath("seals"));
    prompts.files.enqueue(path);
    m.save();
    const QString saved = path + QStringLiteral(".png");
    QVERIFY(QFile::exists(saved));
    // No folder chosen before: the user's data folder, made for the save.
    QCOMPARE(prompts.fileRequests.last().folder, seal_list::DefaultSealFolder());
    // The default folder must exist although the seal went elsewhere, since it was made for the
    // dialog to open in.
    QVERIFY(QDir(seal_list::DefaultSealFolder()).exists());
    QCOMPARE(s.startup("StampPicPath"), dir().filePath("seals"));
    QCOMPARE(tools.last(), ToolState::Seal);
    QVERIFY(!m.saveEnabled());
    QVERIFY(!m.tilting());
    QCOMPARE(seal_list::Read(s), QStringList({saved}));

    QImageReader reader(saved);
    const QImage file = reader.read();
    // PNG stores whole dots per metre: 200 dpi become 7874, which gives 199.9996 on the way back,
    // hence the rounding.
    QCOMPARE(qRound(file.dotsPerMeterX() * 0.0254), 200);
    QCOMPARE(file.text(imaging::kPngTextKey), QStringLiteral("PelorinStamp200\r\n"));
    // Read back as a seal it is what the preview showed after the tilt.
    QCOMPARE(m.list()->currentRow(), 0);
    QVERIFY(!m.seal().isNull());
    // An exact comparison of the pictures: a change of size, levels or angle between saving and
    // loading would fail here.
    QCOMPARE(m.seal(), shown);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSeals)
#include "test_seals.moc"
