// The pixel routines of the form correction: the levels arithmetic, the
// pixel array, the tilt about the centre, the scan tone and threshold, and
// the work copy rewritten on disk.
#include "bmp_writer.h"
#include "image_file.h"
#include "image_rows.h"
#include "picture_tilt.h"
#include "pixel_levels.h"
#include "scan_tone.h"
#include "work_copy_correction.h"
#include "file_size_limit.h"
#include "tilt_reference.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace imaging;

namespace {

// n / d rounded, halves to even, for d > 0.
int roundRational(long long n, long long d)
{
    // Division truncates towards zero, so a negative n leaves a negative remainder. Stepping q
    // down once makes it the floor, with 0 <= r < d: -3 / 2 gives q = -1, r = -1, then q = -2, r =
    // 1.
    long long q = n / d, r = n % d;
    if (r < 0)
        q -= 1, r += d;
    // At an exact half an odd q goes up and an even q stays: 8550 / 100 has q = 85 and becomes 86,
    // 8650 / 100 has q = 86 and stays 86.
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return int(q);
}

// The levels formula, written out for one byte.
int expectedLevel(int v, int c, int b)
{
    // Settings past the ends count as the ends, so the rows with -150, 130 and 150 expect what 100
    // either way would give.
    c = std::clamp(c, -100, 100);
    b = std::clamp(b, -100, 100);
    int u;
    if (c <= 0) {
        // This is v moved |c| percent of the way to 170. At c = 0 it is v itself, at c = -100 it
        // is 170 whatever v was.
        u = roundRational(100LL * v + std::abs(c) * (170LL - v), 100);
    } else {
        // lo and hi close in on 170 as c grows: c = 70 gives 119 and 195.5, rounded to 196, and c
        // = 100 gives 170 for both.
        const int lo = roundRational(170LL * c, 100);
        const int hi = roundRational(25500LL - 85LL * c, 100);
        // The + 1 keeps the divisor at 1 when lo and hi meet. The slope stays in single precision,
        // and a wider type could round a borderline byte the other way.
        const float t = 256.0f / float(hi - lo + 1);
        u = int(std::nearbyint(t * float(v - 170) + 170.0f));
    }
    // The contrast result is cut to a byte before brightness is added. At c = 100, b = -40 the
    // byte 171 gives 426, cut to 255, then 215; a single clamp at the end would give 255.
    return std::clamp(std::clamp(u, 0, 255) + b, 0, 255);
}

PixelArray everyByte()
{
    // Every byte value in every channel, with a fourth byte that varies too.
    PixelArray a;
    a.width = 256;
    a.height = 3;
    for (int y = 0; y < 3; ++y)
        for (int v = 0; v < 256; ++v)
            a.pixels.push_back(quint32((v * 7 + y) & 0xff) << 24 | quint32(v) << 16
                               | quint32((v + 85 * y) & 0xff) << 8 | quint32((255 - v) & 0xff));
    return a;
}

// Red rises across and green rises down, while blue flips between 30 and 220 in squares of 8
// pixels, because bit 3 of x ^ y is set where just one of the two has it. Smooth ramps and hard
// edges are both there for the tilt to interpolate.
QImage samplePicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) & 8) ? 30 : 220));
    return img;
}

// A file that cannot be opened gives an empty array, which differs from the 20 bytes of a real
// digest.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

}  // namespace

// Qt Test runs the private slots as test cases. A slot ending in _data fills the table for the
// slot of the same name, which then runs once for each row and reads its columns with QFETCH.
class TestPixelRoutines : public QObject {
    Q_OBJECT
private slots:
    void levelsFollowTheFormula_data()
    {
        QTest::addColumn<int>("contrast");
        QTest::addColumn<int>("brightness");
        // Twelve contrasts by five brightnesses make 60 rows. They take in both signs, the ends,
        // values beyond the ends, and 99 and 100, where the slope is steepest.
        for (int c : {-150, -100, -73, -50, -1, 0, 1, 30, 70, 99, 100, 130})
            for (int b : {-150, -40, 0, 17, 150})
                QTest::addRow("c%d b%d", c, b) << c << b;
    }
    void levelsFollowTheFormula()
    {
        QFETCH(int, contrast);
        QFETCH(int, brightness);
        const PixelArray before = everyByte();
        PixelArray a = before;
        // With four zeros for the region the whole array is adjusted, as the loop below checks on
        // all 768 pixels.
        AdjustPixels(a, contrast, brightness, 0, 0, 0, 0);
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            const quint32 was = before.pixels[i], now = a.pixels[i];
            QCOMPARE(now >> 24, was >> 24);  // the fourth byte is never touched
            for (int s : {0, 8, 16})
                QCOMPARE(int((now >> s) & 0xff), expectedLevel(int((was >> s) & 0xff), contrast, brightness));
        }
    }

    // Points of the arithmetic worked by hand.
    void levelsAtKnownPoints()
    {
        const LevelTable identity = LevelTableFor(0, 0);
        for (int v = 0; v < 256; ++v)
            QCOMPARE(int(identity[v]), v);
        const LevelTable full = LevelTableFor(100, 0);  // lo = hi = 170, t = 256
        // One step away from 170 is worth 256 levels here: 169 gives -86, cut to 0, and 171 gives
        // 426, cut to 255.
        QCOMPARE(int(full[169]), 0);
        QCOMPARE(int(full[170]), 170);
        QCOMPARE(int(full[171]), 255);
        const LevelTable flat = LevelTableFor(-100, 150);  // every byte 170, then + 100
        QCOMPARE(int(flat[0]), 255);
        // Brightness -150 counts as -100, so the flat 170 ends at 70; without the clamp it would
        // be 20.
        QCOMPARE(int(LevelTableFor(-100, -150)[255]), 70);
        // c = -50: 1 + 84.5 = 85.5 -> 86; 3 + 83.5 = 86.5 -> 86 (halves to even).
        const LevelTable half = LevelTableFor(-50, 0);
        QCOMPARE(int(half[1]), 86);
        // Rounding halves up would give 87 here, so bytes 1 and 3 together tell the two rounding
        // rules apart.
        QCOMPARE(int(half[3]), 86);
        // The seal boost: up to 118 black, from 196 on white.
        const LevelTable seal = LevelTableFor(70, 0);
        QCOMPARE(int(seal[118]), 0);
        QCOMPARE(int(seal[196]), 255);
        // With lo = 119 and hi = 196 the slope is 256 / 78, about 3.28. Byte 119 gives 2.6, so 3,
        // and 195 gives 252, while 118 falls just below 0 and 196 just above 255.
        QVERIFY(seal[119] > 0 && seal[195] < 255);
    }

    // Contrast -100 turns 0x64 into 0xaa (170), so a touched pixel is told from an untouched one
    // at sight. The 0x11 on top has to survive in both.
    void adjustKeepsToItsRegion()
    {
        PixelArray a;
        a.width = 5;
        a.height = 4;
        a.pixels.assign(20, 0x11646464u);
        AdjustPixels(a, -100, 0, 1, 2, 3, 0);  // columns 1..3, rows 2 to the end
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                QCOMPARE(a.at(x, y), (x >= 1 && x <= 3 && y >= 2) ? 0x11aaaaaau : 0x11646464u);
    }

    void pixelsRoundTripThroughASurface()
    {
        QImage surface = samplePicture(37, 21);
        const PixelArray a = ReadPixels(surface);
        QCOMPARE(a.width, 37);
        QCOMPARE(a.height, 21);
        QCOMPARE(a.at(36, 20) & 0xffffffu, surface.pixel(36, 20) & 0xffffffu);
        PixelArray b = a;
        AdjustPixels(b, 40, -10);
        QImage target(37, 21, QImage::Format_RGB32);
        WritePixels(target, b);
        // Whole 32-bit values are compared, so the fourth byte has to come back from the surface
        // too.
        QCOMPARE(ReadPixels(target).pixels, b.pixels);
        // A smaller array lands at the top-left corner and leaves the rest.
        QImage big(50, 30, QImage::Format_RGB32);
        // The white fill is what shows the rest untouched: (49, 29) lies outside the 37 by 21
        // pixels written.
        big.fill(Qt::white);
        WritePixels(big, b);
        QCOMPARE(big.pixel(49, 29), qRgb(255, 255, 255));
        QCOMPARE(big.pixel(0, 0), target.pixel(0, 0));
    }

    void tiltMatchesABilinearReference_data()
    {
        QTest::addColumn<int>("hundredths");
        // Angles are in hundredths of a degree: 25 is a quarter of a degree, 9000 a quarter turn.
        for (int t : {25, -25, 200, -350, 9000, 4500})
            QTest::addRow("%d", t) << t;
    }
    void tiltMatchesABilinearReference()
    {
        QFETCH(int, hundredths);
        const QImage src = samplePicture(83, 117);
        const QImage got = TiltPicture(src, hundredths);
        QCOMPARE(got.size(), src.size());
        // The reference takes degrees, hence the division. A difference of 1 is let through for
        // rounding.
        QVERIFY(maxDifference(got, referenceTilt(src, hundredths / 100.0)) <= 1);
    }

    // Counter-clockwise as seen, about the centre, size kept, white corners.
    void tiltTurnsAboutTheCentreKeepingTheSize()
    {
        QImage dot(101, 101, QImage::Format_RGB32);
        dot.fill(Qt::white);
        // The centre is (50, 50) and the dot lies 30 to its right. A quarter turn
        // counter-clockwise puts it 30 above, at (50, 20), since y grows downwards; clockwise it
        // would land at (50, 80).
        dot.setPixel(80, 50, qRgb(0, 0, 0));
        const QImage quarter = TiltPicture(dot, 9000);
        QCOMPARE(quarter.pixel(50, 20), qRgb(0, 0, 0));
        QCOMPARE(quarter.pixel(80, 50), qRgb(255, 255, 255));

        QImage grey(400, 300, QImage::Format_RGB32);
        grey.fill(qRgb(90, 90, 90));
        SetDpi(grey, 300, 300);
        const QImage two = TiltPicture(grey, 200);
        QCOMPARE(two.size(), grey.size());
        QCOMPARE(DpiX(two), 300.0);
        QCOMPARE(two.pixel(200, 150), qRgb(90, 90, 90));
        // The point that would fill this corner lies about 7 px above the picture, 200 * sin 2°,
        // so the corner is white; the opposite corner is the same case below.
        QCOMPARE(two.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(two.pixel(399, 299), qRgb(255, 255, 255));
        // 2 degrees move a corner of 200 px by about 7 px: the middle of each
        // edge is still covered, so the page is not shrunk.
        QCOMPARE(two.pixel(200, 1), qRgb(90, 90, 90));
        QCOMPARE(two.pixel(1, 150), qRgb(90, 90, 90));
    }

    void tiltWrapsIntoHalfATurn_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("half a turn") << 720 << 18000;
        // 721 presses of 25 make 18025, and less a whole turn of 36000 that is -17975. Exactly
        // 18000 keeps its sign, as the row above shows.
        QTest::newRow("past half a turn") << 721 << -17975;
        QTest::newRow("past 16 bits") << 1311 << 32775 - 36000;
        QTest::newRow("whole turns") << 1440 * 3 << 0;
        QTest::newRow("back") << -721 << 17975;
    }
    void tiltWrapsIntoHalfATurn()
    {
        QFETCH(int, presses);
        QFETCH(int, expected);
        int tilt = 0;
        // The wrapped value is fed back at each press. For 1311 presses it climbs to 18000, jumps
        // to -17975 at press 721 and ends 590 presses later at -3225.
        for (int i = 0; i < std::abs(presses); ++i)
            tilt = WrapTiltHundredths(tilt + (presses > 0 ? 25 : -25));
        QCOMPARE(tilt, expected);
    }

    void scanToneAndThreshold()
    {
        const LevelTable identity = ScanToneTable(0, 0);
        for (int v = 0; v < 256; ++v)
            QCOMPARE(int(identity[v]), v);
        QCOMPARE(int(ScanToneTable(2, 0)[100]), 110);
        // The contrast points here fit 128 + (v - 128) * (1 + contrast / 10), cut to a byte: 28 at
        // contrast 5 gives -22, so 0.
        QCOMPARE(int(ScanToneTable(0, 5)[28]), 0);    // 128 - 100 * 1.5
        QCOMPARE(int(ScanToneTable(0, -10)[3]), 128);  // no contrast left: mid grey

        QImage grey(256, 1, QImage::Format_Grayscale8);
        for (int x = 0; x < 256; ++x)
            grey.scanLine(0)[x] = uchar(x);
        SetDpi(grey, 300, 300);
        // A grey equal to the threshold stays white: at 8 the pixels 0 to 7 turn black and 8 to
        // 255 do not.
        for (int threshold : {8, 128, 248}) {
            const QImage bw = ThresholdPage(grey, threshold);
            QCOMPARE(bw.format(), QImage::Format_Mono);
            QCOMPARE(DpiX(bw), 300.0);
            for (int x = 0; x < 256; ++x)
                QCOMPARE(bw.pixel(x, 0) == qRgb(0, 0, 0), x < threshold);
        }
    }

    // Levels alone: the file's own bytes mapped, whatever its depth and row
    // order, gives what the whole-picture routine gives, and keeps the file's
    // depth and resolution; other files take the decoding path.
    void levelsAloneGiveTheWholePictureResult_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bits");
        QTest::newRow("24-bit, bottom-up") << "rgb" << 24;
        QTest::newRow("24-bit, top-down") << "top-down" << 24;
        QTest::newRow("8-bit grey") << "grey" << 8;
        QTest::newRow("8-bit palette") << "palette" << 8;
        QTest::newRow("PNG") << "png" << 24;
    }
    void levelsAloneGiveTheWholePictureResult()
    {
        QFETCH(QString, kind);
        QFETCH(int, bits);
        QTemporaryDir dir;
        const QString path = dir.filePath("Pelorin.TMP");
        QImage form = samplePicture(121, 37);  // rows with padding
        if (kind == "grey")
            form = form.convertToFormat(QImage::Format_Grayscale8);
        if (kind == "palette")
            form = form.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        SetDpi(form, 300, 300);
        if (kind == "grey") {
            BmpWriter writer(path, BmpWriter::Mode::WorkFile, BmpWriter::Depth::GreyAs8Bit);
            QVERIFY(StreamImage(form, writer));
        } else if (kind == "palette") {
            QVERIFY(SaveBmp(path, form));
        } else if (kind == "png") {
            QVERIFY(form.save(path, "PNG"));
        } else {
            QVERIFY(SaveBmp24(path, form));
        }
        if (kind == "top-down") {
            // The same picture with its rows stored first to last.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray b = f.readAll();
            // A row of 121 pixels takes 363 bytes and is padded to a multiple of four, 364.
            const int stride = (121 * 3 + 3) / 4 * 4, h = 37;
            // The first 54 bytes are the 14-byte file header and the 40-byte info header; the rows
            // follow, bottom row first.
            QByteArray flipped = b.left(54);
            for (int y = h - 1; y >= 0; --y)
                flipped += b.mid(54 + y * stride, stride);
            // The height stands at byte 22, 8 bytes into the info header. A negative height tells
            // a BMP reader that the top row comes first.
            qToLittleEndian<qint32>(-h, flipped.data() + 22);
            // Reading left the position at the end, so the write must go back to 0. The length is
            // unchanged and nothing old remains behind it.
            QVERIFY(f.seek(0) && f.write(flipped) == flipped.size());
        }
        // The expected picture starts from what the file decodes to, not from form, and has to be
        // read now because the correction overwrites the file.
        const DecodedImage before = LoadImageFile(path);
        QVERIFY(!before.isNull());

        QCOMPARE(CorrectWorkCopy(path, 30, -20, 0), CorrectionResult::Done);
        const DecodedImage got = LoadImageFile(path);
        QCOMPARE(got.type.bitsPerPixel, bits);
        QCOMPARE(got.dpiX, 300.0);
        QImage expected = before.image.convertToFormat(QImage::Format_RGB32);
        AdjustPicture(expected, 30, -20);
        // Without a tilt nothing is interpolated, so the match must be exact.
        QCOMPARE(maxDifference(got.image.convertToFormat(QImage::Format_RGB32), expected), 0);
    }

    void workCopyIsRewrittenWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Pelorin.TMP");
        QImage form = samplePicture(120, 170);
        SetDpi(form, 300, 300);
        QVERIFY(SaveBmp24(path, form));

        QCOMPARE(CorrectWorkCopy(path, 30, -20, 50), CorrectionResult::Done);
        const DecodedImage got = LoadImageFile(path);
        QCOMPARE(got.image.size(), form.size());
        QCOMPARE(got.dpiX, 300.0);
        QImage expected = form;
        // Levels come before the tilt. The other way round the white corners would be darkened as
        // well: 255 at contrast 30 stays 255 and brightness -20 makes it 235.
        AdjustPicture(expected, 30, -20);
        QVERIFY(maxDifference(got.image, referenceTilt(expected, 0.5)) <= 1);

        // A disk that takes no more than a few kilobytes a file: the old
        // file stays, byte for byte.
        const QByteArray before = digest(path);
        {
            // The pixels alone need 360 * 170 = 61200 bytes, far more than 8192, so the new file
            // cannot be completed.
            FileSizeLimit limit(8 * 1024);
            QCOMPARE(CorrectWorkCopy(path, 10, 10, 0), CorrectionResult::WriteFailed);
        }
        QCOMPARE(digest(path), before);
        QCOMPARE(CorrectWorkCopy(dir.filePath("missing.bmp"), 10, 10, 0), CorrectionResult::Unreadable);
    }
};

// The cases work on QImage in memory and on files, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestPixelRoutines)
#include "test_pixel_routines.moc"
