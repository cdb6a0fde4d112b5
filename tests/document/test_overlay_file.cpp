/*
 * Checks how overlay layouts are written to and read from files, and how their text is converted
 * to and from code page 932. Most tests build a Document or a run of bytes, send it through
 * WriteOverlayFile, ReadOverlayFile, ReadOverlayBytes or BuildRecords, and compare the outcome
 * with bytes or fields spelled out in the test. The current binary version, an older binary one
 * and several text forms are covered. Damaged input must still leave in the Document what could be
 * read, and a refused save must leave the old file as it was.
 */
#include "codepage.h"
#include "sample_layout.h"
#include "overlay_bytes.h"
#include "check_mark.h"
#include "overlay_file.h"
#include "overlay_text_reader.h"
#include "units.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A failed QCOMPARE returns from this helper only: the running test is marked as failed, but its
// code after the call still runs. Picture and mask contents are not compared, just their counts,
// so callers check the images themselves.
void compareLayouts(const Document &got, const Document &want)
{
    // Comes first because the loop indexes got by the size of want; with fewer boxes in got the
    // function has already returned.
    QCOMPARE(got.textBoxes.size(), want.textBoxes.size());
    for (int i = 0; i < want.textBoxes.size(); ++i) {
        const TextBox &g = got.textBoxes[i];
        const TextBox &w = want.textBoxes[i];
        QCOMPARE(g.caption, w.caption);
        QCOMPARE(g.fontName, w.fontName);
        // The file holds the font size as a 16-bit whole number, so the expected value is rounded
        // too, with ties going to the even number: 10.5 is expected back as 10, 11.5 as 12.
        QCOMPARE(g.fontSize, double(units::roundHalfEven(w.fontSize)));
        QCOMPARE(g.bold, w.bold);
        QCOMPARE(g.italic, w.italic);
        QCOMPARE(g.strikethru, w.strikethru);
        QCOMPARE(g.underline, w.underline);
        QCOMPARE(g.foreColor, w.foreColor);
        QCOMPARE(g.leftTw, w.leftTw);
        QCOMPARE(g.topTw, w.topTw);
        QCOMPARE(g.rotationAngle, w.rotationAngle);
    }
    // cells() is one flat list of all rows, so this covers the number of items as well as their
    // values.
    QCOMPARE(got.items.cells(), want.items.cells());
    QCOMPARE(got.pictureCount, want.pictureCount);
    QCOMPARE(got.maskCount, want.maskCount);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared here. A slot ending in _data
// supplies the rows for the slot of the same name without that ending, so the two have to be
// renamed together.
class TestOverlayFile : public QObject {
    Q_OBJECT
private slots:
    void codepage_data();
    void codepage();
    void codepageBadBytes();
    void emptyLayoutIsEightBytes();
    void textBoxRecordLayout();
    void roundTrip();
    void unusedBufferIsZeroRecord();
    void largePicturesStreamAsRecords();
    void zeroDimensionStringIsEmpty();
    void olderBinaryVersion();
    void textFiles_data();
    void textFiles();
    void textFileSidePictures();
    void zarFileRefused();
    void hostileBinary_data();
    void hostileBinary();
    void everyTruncationKeepsWhatWasRead();
    void refusedSaveLeavesOldFile();
    void unwritablePath();

private:
    // Shared by the tests and removed with its contents when the object is destroyed. The tests
    // use different file names, so none sees a file left by another; a new test needs names of its
    // own too.
    QTemporaryDir dir_;
};

void TestOverlayFile::codepage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii, backslash and tilde stay") << QStringLiteral("a\\~") << QByteArray("a\\~");
    // Each character takes two bytes: 87 40, FB FC and 81 60. The last one is the full-width tilde
    // U+FF5E; other Shift-JIS tables turn 81 60 into the wave dash U+301C, so this row pins down
    // which table is used.
    QTest::newRow("NEC and IBM extensions") << QStringLiteral("①髙～") << QByteArray("\x87\x40\xFB\xFC\x81\x60");
    // One character of two bytes, 82 A0, followed by one of a single byte, B1, so byte count and
    // character count differ.
    QTest::newRow("hiragana and half-width kana") << QStringLiteral("あｱ") << QByteArray("\x82\xA0\xB1");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestOverlayFile::codepage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Starts as false so that the check below passes only if encode sets it.
    bool lossless = false;
    QCOMPARE(cp932::encode(text, &lossless), bytes);
    QVERIFY(lossless);
    QCOMPARE(cp932::decode(bytes), text);
}

// The byte literal is split after \x80 because the letter b is a hex digit and would otherwise be
// taken into the escape. The seven bytes decode as: 80 invalid, FD invalid, 82 A0 a valid pair,
// and the final 82 a lead byte with nothing after it. Each bad byte gives one U+FFFD.
void TestOverlayFile::codepageBadBytes()
{
    // Invalid bytes and a lead byte cut off at the end never stop decoding.
    QCOMPARE(cp932::decode(QByteArray("a\x80" "b\xFD\x82\xA0\x82", 7)),
             QStringLiteral("a\uFFFDb\uFFFDあ\uFFFD"));
    // Starts as true so that encode has to clear it. The emoji is two UTF-16 units but gives one
    // question mark; the accented letter has no place in the code page and gives another.
    bool lossless = true;
    QCOMPARE(cp932::encode(QStringLiteral("x😀yé"), &lossless), QByteArray("x?y?"));
    QVERIFY(!lossless);
    // Halves of a pair on their own, the last cut off at the end.
    const QChar lone[] = {QChar(0xDC00), u'a', QChar(0xD800), u'b', QChar(0xD800)};
    // A lone half must not swallow its neighbour: D800 followed by b becomes a question mark and
    // then b, not one question mark for both.
    QCOMPARE(cp932::encode(QString(lone, 5), &lossless), QByteArray("?a?b?"));
    QVERIFY(!lossless);
}

// The four 16-bit numbers count text boxes, items, pictures and masks. In the current version the
// first has 10000 added to it, so a layout without text boxes starts with 10000, and the reader
// recognises the version from that.
void TestOverlayFile::emptyLayoutIsEightBytes()
{
    const QString path = dir_.filePath("empty.sht");
    QVERIFY(overlay::WriteOverlayFile(path, Document{}).ok());
    QCOMPARE(fileBytes(path), OverlayBytes().i16(10000).i16(0).i16(0).i16(0).bytes());

    Document doc;
    const overlay::ReadResult r = overlay::ReadOverlayFile(path, doc);
    QCOMPARE(r.status, overlay::ReadStatus::Read);
    QCOMPARE(r.family, overlay::Family::CurrentBinary);
    QVERIFY(!doc.hasOverlayItems());
    QCOMPARE(doc.pictureCount, 0);
    QCOMPARE(doc.pictures.size(), 1);  // buffer 0 always exists
}

// Pins the exact bytes of a text box record. The angle is stored with 1000 added, so 0 becomes
// 1000 and 270 becomes 1270, and a flag that is set is stored as -1.
void TestOverlayFile::textBoxRecordLayout()
{
    Document doc;
    TextBox box;
    box.caption = QStringLiteral("あ");
    box.fontName = QStringLiteral("A");
    box.fontSize = 12;
    box.bold = true;
    box.foreColor = 0x0000FF;
    box.leftTw = 567;
    box.topTw = 1134;
    doc.textBoxes.append(box);
    box.rotationAngle = 270;  // 90 degrees clockwise
    box.caption.clear();
    box.fontName.clear();
    box.bold = false;
    doc.textBoxes.append(box);

    const QString path = dir_.filePath("box.sht");
    QVERIFY(overlay::WriteOverlayFile(path, doc).ok());
    const QByteArray want = OverlayBytes()
                                .i16(10002)
                                .textBox("\x82\xA0", "A", 12, -1, 0xFF, 567, 1134, 1000)
                                .textBox("", "", 12, 0, 0xFF, 567, 1134, 1270)
                                .i16(0).i16(0).i16(0)
                                .bytes();
    QCOMPARE(fileBytes(path), want);
    // A string takes a 10-byte header (a 16-bit dimension count and two 32-bit numbers) plus its
    // bytes; the other fields take 20. The first box is 10 + 2 + 10 + 1 + 20 = 43 bytes, the
    // second, with both strings empty, 10 + 10 + 20 = 40. The leading count adds 2 and the three
    // closing counts 6.
    QCOMPARE(want.size(), 2 + 43 + 40 + 6);
}

// Writes the sample, reads it back, and writes the result again. Comparing the two files byte for
// byte also catches a loss that the field comparison does not look at.
void TestOverlayFile::roundTrip()
{
    const Document doc = sampleLayout();
    const QString path = dir_.filePath("sample.sht");
    QVERIFY(overlay::WriteOverlayFile(path, doc).ok());

    Document back;
    const overlay::ReadResult r = overlay::ReadOverlayFile(path, back);
    QCOMPARE(r.status, overlay::ReadStatus::Read);
    compareLayouts(back, doc);
    // Pictures of picture items come back; the check mark's buffer and the
    // unused ones are not restored.
    for (int k : {1, 2, 5})
        QCOMPARE(back.pictures[k], doc.pictures[k]);
    QCOMPARE(back.masks[1], doc.masks[1]);
    for (int k : {0, 3, 4, 6})
        QVERIFY2(back.pictures[k].isNull(), qPrintable(QString::number(k)));

    // Written again, the same bytes once the check mark's buffer holds its
    // built-in picture again (the painter's business, not the reader's).
    back.pictures[4] = doc.pictures[4];
    const QString again = dir_.filePath("again.sht");
    QVERIFY(overlay::WriteOverlayFile(again, back).ok());
    QCOMPARE(fileBytes(again), fileBytes(path));
}

// Looks at the records between Document and file. A buffer that is not in use keeps its place as a
// record of zeros, because items refer to buffers by number and leaving one out would shift those
// after it.
void TestOverlayFile::unusedBufferIsZeroRecord()
{
    overlay::OverlayRecords rec;
    QCOMPARE(overlay::BuildRecords(sampleLayout(), &rec), overlay::WriteStatus::Saved);
    QCOMPARE(rec.pictures.size(), 7);
    for (int k : {0, 3, 6})
        QVERIFY(rec.pictures[k].isZero() && rec.pictures[k].bits.isEmpty());
    // Captured rows are padded: 100 -> 104, 103 -> 104, 104 -> 108.
    QCOMPARE(rec.pictures[1].rowPx, 104);
    QCOMPARE(rec.pictures[2].rowPx, 104);
    QCOMPARE(rec.pictures[5].rowPx, 108);
    // Three bytes for each pixel of the padded row, 108 x 3 x 3 = 972 in all. The length is given
    // to QByteArray below because the data starts with zero bytes, where a plain literal would
    // end.
    QCOMPARE(rec.pictures[5].bits.size(), 108 * 3 * 3);
    QCOMPARE(rec.pictures[5].bits.left(3), QByteArray("\x00\x00\xFF", 3));  // blue, green, red
    QVERIFY(rec.pictures[4].widthPx == 42);  // the check mark is stored
    QVERIFY(rec.masks[0].isZero() && rec.masks[1].rowPx == 104);

    // Its buffer is not restored from a file, yet a save after a read
    // writes the built-in picture again, not an empty record.
    const QString withTick = dir_.filePath("tick.sht");
    QVERIFY(overlay::WriteOverlayFile(withTick, sampleLayout()).ok());
    Document read;
    QCOMPARE(overlay::ReadOverlayFile(withTick, read).status, overlay::ReadStatus::Read);
    QVERIFY(read.pictures[4].isNull());
    overlay::OverlayRecords again;
    QCOMPARE(overlay::BuildRecords(read, &again), overlay::WriteStatus::Saved);
    QCOMPARE(again.pictures[4].bits, CapturePicture(CheckMarkPicture()).bits);
    QCOMPARE(again.pictures[4].widthPx, 42);

    // With no picture buffers, the mask count is still stored but no records.
    Document noPictures;
    // Only the count is set; pictureCount stays 0. The expected file is therefore the four counts
    // alone, and the reader has to accept a mask count of 1 with nothing after it.
    noPictures.maskCount = 1;
    const QString path = dir_.filePath("masks-only.sht");
    QVERIFY(overlay::WriteOverlayFile(path, noPictures).ok());
    QCOMPARE(fileBytes(path), OverlayBytes().i16(10000).i16(0).i16(0).i16(1).bytes());
    Document back;
    QCOMPARE(overlay::ReadOverlayFile(path, back).status, overlay::ReadStatus::Read);
}

void TestOverlayFile::largePicturesStreamAsRecords()
{
    // Pictures whose rows fill the writer's buffer many times over, and one
    // whose single row is larger than that buffer, go to the file row by row;
    // the bytes are those of their captured records.
    Document doc = sampleLayout();
    // The colour depends on both coordinates, so rows written twice, left out or in the wrong
    // order change the bytes. A row is 304 x 3 = 912 bytes after padding, and there are 700 of
    // them.
    QImage tall(300, 700, QImage::Format_RGB32);
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x)
            tall.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // A row of 90001 pixels needs at least 270003 bytes. The last pixel of the last row has its
    // own colour, so a row cut short at its end shows up.
    QImage wide(90001, 2, QImage::Format_ARGB32);
    wide.fill(qRgba(200, 100, 50, 7));
    wide.setPixel(90000, 1, qRgb(1, 2, 3));
    doc.pictures[2] = tall;  // the masked picture
    doc.masks[1] = wide.convertToFormat(QImage::Format_RGB32);
    doc.pictures[5] = wide;

    const QString path = dir_.filePath("large.sht");
    QVERIFY(overlay::WriteOverlayFile(path, doc).ok());
    overlay::OverlayRecords rec;
    QCOMPARE(overlay::BuildRecords(doc, &rec), overlay::WriteStatus::Saved);
    QCOMPARE(rec.pictures[2].bits.size(), 304 * 700 * 3);
    // The file written row by row must equal the bytes built in memory from whole records, so a
    // change to the record format has to be made in both ways of writing.
    QVERIFY(fileBytes(path) == overlay::SerializeBinary(rec));

    // Read back through one reused buffer: sizes going up and down.
    Document back;
    QCOMPARE(overlay::ReadOverlayFile(path, back).status, overlay::ReadStatus::Read);
    QCOMPARE(back.pictures[1], doc.pictures[1]);
    QCOMPARE(back.pictures[2], tall);
    // The records hold blue, green and red only. The alpha value 7 is dropped and the picture
    // comes back opaque with its colours unchanged, which is what the conversion to RGB32 gives.
    QCOMPARE(back.pictures[5], wide.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(back.masks[1], doc.masks[1]);
}

// After a dimension count of 0 the two 32-bit header numbers are absent and the font name follows
// at once. A reader that skipped those eight bytes anyway would misread all later fields, which
// the font, the colour and the second box would show.
void TestOverlayFile::zeroDimensionStringIsEmpty()
{
    // A caption that never had a value is the dimension count 0 alone.
    const QByteArray bytes = OverlayBytes()
                                 .i16(10002)
                                 .i16(0).block("F").i16(9).i16(0).i16(0).i16(0).i16(0).i32(5).i16(1).i16(2).i16(1000)
                                 .textBox("next", "G")
                                 .i16(0).i16(0).i16(0)
                                 .bytes();
    Document doc;
    QCOMPARE(overlay::ReadOverlayBytes(bytes, doc).status, overlay::ReadStatus::Read);
    QCOMPARE(doc.textBoxes.size(), 2);
    QCOMPARE(doc.textBoxes[0].caption, QString());
    QCOMPARE(doc.textBoxes[0].fontName, QStringLiteral("F"));
    QCOMPARE(doc.textBoxes[0].foreColor, 5u);
    QCOMPARE(doc.textBoxes[1].caption, QStringLiteral("next"));
}

// In this version the first number is the plain text-box count, here 3, with no 10000 added. Item
// columns take 16 bits instead of 32, and there is no mask count at the end. The third box shows
// the angle code 2, the second the code 1.
void TestOverlayFile::olderBinaryVersion()
{
    const QByteArray bytes = OverlayBytes()
                                 .i16(3)
                                 .textBox("a", "F", 9, 0, 0, 1, 2, 0)
                                 .textBox("b", "F", 9, 0, 0, 1, 2, 1)
                                 .textBox("c", "F", 9, 0, 0, 1, 2, 2)
                                 .i16(2)
                                 .i16(12).i16(-5).i16(-32768).i16(32767).i16(100).i16(0).i16(1).i16(-1)
                                 .i16(4).i16(1).i16(2).i16(3).i16(4).i16(5).i16(6).i16(7)
                                 .i16(2)
                                 .i32(0).i32(0).i32(0).i16(0)
                                 .picture(5, 2, 1, 2, 3)
                                 .bytes();
    Document doc;
    const overlay::ReadResult r = overlay::ReadOverlayBytes(bytes, doc);
    QCOMPARE(r.family, overlay::Family::OlderBinary);
    QCOMPARE(r.status, overlay::ReadStatus::Read);
    QCOMPARE(doc.textBoxes.size(), 3);
    // Here the last field of a text box is a code, not degrees plus 1000: 0 stays 0, 1 means 270
    // and 2 means 180.
    QCOMPARE(doc.textBoxes[0].rotationAngle, 0);
    QCOMPARE(doc.textBoxes[1].rotationAngle, 270);
    QCOMPARE(doc.textBoxes[2].rotationAngle, 180);
    // The file has eight columns for an item and the Document ten, so each row ends with two zeros
    // that were not in the file.
    const std::vector<std::int32_t> want{12, -5, -32768, 32767, 100, 0, 1, -1, 0, 0,
                                         4, 1, 2, 3, 4, 5, 6, 7, 0, 0};
    QCOMPARE(doc.items.cells(), want);
    QCOMPARE(doc.pictureCount, 2);
    QCOMPARE(doc.maskCount, 0);
    QCOMPARE(doc.pictures[1].size(), QSize(5, 2));
    // The record was built with blue 1, green 2 and red 3, while qRgb takes red first. The pixel
    // checked is the bottom right corner, which would be wrong if the row padding were miscounted.
    QCOMPARE(doc.pictures[1].pixel(4, 1), qRgb(3, 2, 1));
}

// The opening word decides the form of the text boxes. PeloFile has the caption in quotes,
// PeloFile2 gives a line count and then the raw lines, and PeloFile3 adds an angle as the last
// number. The word in front of the item count varies between rows, and the items are read all the
// same.
void TestOverlayFile::textFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("complete");

    QTest::newRow("PeloFile with items")
        << QByteArray("\"PeloFile\",2\r\n"
                      "\"one\",\"\x82\x6c\x82\x72 \x96\xbe\x92\xa9\",12,0,-1,0,1,255,567,1134\r\n"
                      "\"two\",\"F\",9,0,0,0,0,0,10,20\r\n"
                      "\"Item\",2\r\n1,10,20,30,40,2,0,3\r\n4,-1,-2,-3,-4,1,1,1\r\n")
        << QStringList{"one", "two"} << QList<int>{0, 0} << 2 << true;
    QTest::newRow("PeloFile2 with lines")
        << QByteArray("\"PeloFile2\",1\r\n2\r\n\x82\xa0, \"x\"\r\nsecond line\r\n\"F\",12,0,0,0,0,0,0,0\r\n")
        << QStringList{"あ, \"x\"\r\nsecond line"} << QList<int>{0} << 0 << true;
    // An angle of 1 is the old code and becomes 270, while 45 is taken as degrees.
    QTest::newRow("PeloFile3 without items")
        << QByteArray("\"PeloFile3\",3\r\n1\r\na\r\n\"F\",12,0,0,0,0,0,0,0,1\r\n"
                      "1\r\nb\r\n\"F\",12,0,0,0,0,0,0,0,45\r\n1\r\nc\r\n\"F\",12,0,0,0,0,0,0,0,0\r\n")
        << QStringList{"a", "b", "c"} << QList<int>{270, 45, 0} << 0 << true;
    QTest::newRow("bad numbers are skipped")
        << QByteArray("\"PeloFile\",1\r\n\"a\",\"F\",big,0,0,0,0,0,1e999,7\r\n\"L\",1\r\n1,2,3,99999,5,6,7,8\r\n")
        << QStringList{"a"} << QList<int>{0} << 1 << false;
    // The file ends after one of 30000 promised boxes: that box is kept and the file is reported
    // as damaged.
    QTest::newRow("count promises more than the file holds")
        << QByteArray("\"PeloFile2\",30000\r\n1\r\nonly\r\n\"F\",12,0,0,0,0,0,0,0\r\n")
        << QStringList{"only"} << QList<int>{0} << 0 << false;
}

void TestOverlayFile::textFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, angles);
    QFETCH(int, items);
    QFETCH(bool, complete);

    Document doc;
    const overlay::ReadResult r = overlay::ReadOverlayBytes(text, doc);
    QCOMPARE(r.family, overlay::Family::Text);
    // A number that cannot be read makes the whole result Damaged, though the fields around it are
    // still stored.
    QCOMPARE(r.status, complete ? overlay::ReadStatus::Read : overlay::ReadStatus::Damaged);
    QCOMPARE(doc.textBoxes.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(doc.textBoxes[i].caption, captions[i]);
        QCOMPARE(doc.textBoxes[i].rotationAngle, angles[i]);
    }
    QCOMPARE(doc.items.count(), items);
    // Text items have eight columns, so the two that exist only in the current version must be 0.
    for (int row = 0; row < items; ++row) {
        QCOMPARE(doc.items.KeyGreen(row), 0);
        QCOMPARE(doc.items.KeyBlue(row), 0);
    }

    // The tag has to match the name given to newRow exactly, otherwise these checks are skipped
    // without notice. The row holds -1 for italic and 1 for underline, and both count as set.
    if (QByteArray(QTest::currentDataTag()) == "PeloFile with items") {
        const TextBox &b = doc.textBoxes[0];
        QCOMPARE(b.fontName, QStringLiteral("ＭＳ 明朝"));
        QVERIFY(!b.bold && b.italic && !b.strikethru && b.underline);
        QCOMPARE(b.foreColor, 255u);
        QCOMPARE(b.leftTw, 567);
        QCOMPARE(b.topTw, 1134);
        QCOMPARE(doc.items.X1(1), -1);
        QCOMPARE(doc.items.ColorOrKey(1), 1);
    }
    if (QByteArray(QTest::currentDataTag()) == "bad numbers are skipped") {
        // The unreadable size and left keep their defaults; top is read.
        QCOMPARE(doc.textBoxes[0].fontSize, TextBox{}.fontSize);
        QCOMPARE(doc.textBoxes[0].leftTw, 0);
        QCOMPARE(doc.textBoxes[0].topTw, 7);
        QCOMPARE(doc.items.X2(0), 0);  // 99999 does not fit 16 bits
        QCOMPARE(doc.items.Y2(0), 5);
    }
}

// A text file carries no picture data. ReadOverlayFile finds a picture in a bitmap beside it,
// named after the layout file and the buffer number, so buffer 3 of side.sht is side_3.bmp. A
// bitmap that is not there leaves its buffer empty and the status stays Read.
void TestOverlayFile::textFileSidePictures()
{
    // Buffer 3 has its side file, buffer 1 has none.
    const QString path = dir_.filePath("side.sht");
    QVERIFY(filled(6, 4, qRgb(200, 100, 50)).save(dir_.filePath("side_3.bmp")));
    QVERIFY(writeFile(path, "\"PeloFile2\",0\r\n\"Pictures\",2\r\n"
                            "12,0,0,90,60,0,3,4\r\n12,100,100,190,160,0,1,4\r\n"));
    QCOMPARE(overlay::SideFilePath(path, 3), dir_.filePath("side_3.bmp"));

    Document doc;
    QCOMPARE(overlay::ReadOverlayFile(path, doc).status, overlay::ReadStatus::Read);
    QCOMPARE(doc.items.count(), 2);
    QCOMPARE(doc.pictureCount, 4);  // column 7 of the first kind-12 item
    QCOMPARE(doc.pictures.size(), 4);
    QCOMPARE(doc.pictures[3].size(), QSize(6, 4));
    QCOMPARE(doc.pictures[3].pixel(5, 3), qRgb(200, 100, 50));
    QVERIFY(doc.pictures[1].isNull());

    // Saved in the current version, the side picture goes into the file.
    const QString saved = dir_.filePath("side-saved.sht");
    QVERIFY(overlay::WriteOverlayFile(saved, doc).ok());
    Document back;
    QCOMPARE(overlay::ReadOverlayFile(saved, back).status, overlay::ReadStatus::Read);
    QCOMPARE(back.pictures[3], doc.pictures[3]);
}

// This kind is recognised and turned down as a whole: the status is Refused, not Damaged, and
// nothing reaches the Document.
void TestOverlayFile::zarFileRefused()
{
    Document doc;
    const overlay::ReadResult r = overlay::ReadOverlayBytes("\"ZarFile\",3\r\n\"a\",\"b\"\r\n", doc);
    QCOMPARE(r.status, overlay::ReadStatus::Refused);
    QCOMPARE(r.family, overlay::Family::Zar);
    QVERIFY(!doc.hasOverlayItems());
}

// The three numbers of a row are the text boxes, items and pictures that must survive. Rows built
// on oneBox begin with a good box and then break, so that box has to be kept.
void TestOverlayFile::hostileBinary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("pictures");

    const QByteArray oneBox = OverlayBytes().i16(10002).textBox("keep", "F").bytes();
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << 0;
    QTest::newRow("one byte") << QByteArray("\x10") << 0 << 0 << 0;
    QTest::newRow("text-box count beyond the file") << OverlayBytes(oneBox).bytes() << 1 << 0 << 0;
    QTest::newRow("caption length beyond the file")
        << OverlayBytes(oneBox).i16(1).i32(0x7FFFFFFF).i32(0).raw("xy").bytes() << 1 << 0 << 0;
    QTest::newRow("negative caption length")
        << OverlayBytes(oneBox).i16(1).i32(-4).i32(0).bytes() << 1 << 0 << 0;
    QTest::newRow("two-dimensional block") << OverlayBytes(oneBox).i16(2).bytes() << 1 << 0 << 0;
    QTest::newRow("negative counts")
        << OverlayBytes().i16(-5).i16(-1).i16(-32768).bytes() << 0 << 0 << 0;
    QTest::newRow("item count beyond the file")
        << OverlayBytes().i16(10000).i16(32767).i32(1).i32(2).bytes() << 0 << 0 << 0;
    // Of 300 promised items the file holds one full row, ten columns of four bytes, and four bytes
    // of the next. The partial row must not count as an item.
    QTest::newRow("one whole row of many")
        << OverlayBytes().i16(10000).i16(300).raw(QByteArray(40, '\1')).i32(7).bytes() << 0 << 1 << 0;
    QTest::newRow("picture larger than the file")
        << OverlayBytes().i16(10000).i16(0).i16(2).picture(1, 1, 0, 0, 0)
               .i32(30000).i32(30004).i32(30000).i16(1).i32(0x7FFFFFF0).i32(0).raw("abc").bytes()
        << 0 << 0 << 1;
    // The record itself is whole, so the picture counts, but a negative width cannot give an
    // image. The buffer exists and stays empty.
    QTest::newRow("picture sizes that do not match the bits")
        << OverlayBytes().i16(10000).i16(1).i32(12).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0)
               .i16(1).i32(-7).i32(-1).i32(0x40000000).block("abcdef").i16(0).bytes()
        << 0 << 1 << 1;
    // The padded width times the height times three is about 1.38e19, more than a signed 64-bit
    // number can hold, so a check on the plain product could wrap round.
    QTest::newRow("picture sizes whose product overflows")
        << OverlayBytes().i16(10000).i16(1).i32(12).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0)
               .i16(1).i32(0x7FFFFFFE).i32(0x7FFFFFFF).i32(0x7FFFFFFF).block("abc").i16(0).bytes()
        << 0 << 1 << 1;
    QTest::newRow("bad code page bytes")
        << OverlayBytes().i16(10001).textBox(QByteArray("\x81\xFF\x80\xFD\x82", 5), "\xEF").i16(0).i16(0).i16(0).bytes()
        << 1 << 0 << 0;
}

void TestOverlayFile::hostileBinary()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, boxes);
    QFETCH(int, items);
    QFETCH(int, pictures);

    Document doc;
    const overlay::ReadResult r = overlay::ReadOverlayBytes(bytes, doc);
    QVERIFY(r.status == overlay::ReadStatus::Read || r.status == overlay::ReadStatus::Damaged);
    QCOMPARE(doc.textBoxes.size(), boxes);
    QCOMPARE(doc.items.count(), items);
    QCOMPARE(doc.pictureCount, pictures);
    // The counts come from the file, the lists are what other code indexes. Buffer 0 exists even
    // with a count of 0, hence the minimum of 1.
    QVERIFY(doc.pictures.size() >= std::max(1, doc.pictureCount));
    QVERIFY(doc.masks.size() >= std::max(1, doc.maskCount));
    if (boxes > 0 && QByteArray(QTest::currentDataTag()) != "bad code page bytes")
        QCOMPARE(doc.textBoxes[0].caption, QStringLiteral("keep"));
    // Inconsistent picture sizes give an empty buffer, not a crash.
    for (const QImage &img : doc.pictures)
        QVERIFY(img.isNull() || img.width() <= 1);
}

void TestOverlayFile::everyTruncationKeepsWhatWasRead()
{
    const QString path = dir_.filePath("full.sht");
    const Document full = sampleLayout();
    QVERIFY(overlay::WriteOverlayFile(path, full).ok());
    const QByteArray bytes = fileBytes(path);

    int lastBoxes = 0, lastItems = 0, lastPictures = 0;
    // Each length up to 2000 bytes is tried, then each 997th, which keeps the number of reads
    // down. The whole file is never passed in, so each read must report damage, even the one of
    // zero bytes.
    for (qsizetype n = 0; n < bytes.size(); n += (n < 2000 ? 1 : 997)) {
        Document doc;
        const overlay::ReadResult r = overlay::ReadOverlayBytes(bytes.left(n), doc);
        QCOMPARE(r.status, overlay::ReadStatus::Damaged);
        // What was read is a prefix of the layout, growing with the file.
        QVERIFY(doc.textBoxes.size() >= lastBoxes && doc.items.count() >= lastItems
                && doc.pictureCount >= lastPictures);
        lastBoxes = int(doc.textBoxes.size());
        lastItems = doc.items.count();
        lastPictures = doc.pictureCount;
        for (int i = 0; i < doc.textBoxes.size(); ++i)
            QCOMPARE(doc.textBoxes[i].caption, full.textBoxes[i].caption);
        for (int row = 0; row < doc.items.count(); ++row)
            for (int c = 0; c < kItemColumns; ++c)
                QCOMPARE(doc.items.at(row, ItemColumn(c)), full.items.at(row, ItemColumn(c)));
    }
    // The last cuts lie behind the text boxes and items, so all of them must have been read by
    // then. Without this a reader that returned nothing would pass the loop.
    QCOMPARE(lastBoxes, 2);
    QCOMPARE(lastItems, 6);
}

// Both refused saves aim at a file that already holds a good layout. The comparison with its
// earlier bytes shows that the values are checked before the old content is given up.
void TestOverlayFile::refusedSaveLeavesOldFile()
{
    const QString path = dir_.filePath("keep.sht");
    QVERIFY(overlay::WriteOverlayFile(path, sampleLayout()).ok());
    const QByteArray before = fileBytes(path);

    Document tooMany;
    // The first number is 10000 plus the box count in a signed 16-bit field, which ends at 32767,
    // so 22767 boxes fit and one more does not.
    tooMany.textBoxes.resize(overlay::kMaxSavedTextBoxes + 1);
    QCOMPARE(overlay::WriteOverlayFile(path, tooMany).status, overlay::WriteStatus::TooManyTextBoxes);
    Document offPage;
    offPage.textBoxes.append(TextBox{});
    // Positions are signed 16-bit numbers too, and 40000 is above 32767.
    offPage.textBoxes[0].leftTw = 40000;
    QCOMPARE(overlay::WriteOverlayFile(path, offPage).status, overlay::WriteStatus::ValueOutOfRange);
    QCOMPARE(fileBytes(path), before);

    // Exactly at the limit the save goes through, and the first number is the highest possible,
    // 10000 + 22767.
    tooMany.textBoxes.resize(overlay::kMaxSavedTextBoxes);
    QVERIFY(overlay::WriteOverlayFile(path, tooMany).ok());
    QCOMPARE(fileBytes(path).left(2), OverlayBytes().i16(32767).bytes());
}

// Covers failures of the file system, not of the content: the status says which side failed and
// the error text must not be empty.
void TestOverlayFile::unwritablePath()
{
    // A folder that is a file: nothing can be created under it.
    const QString blocker = dir_.filePath("blocker");
    QVERIFY(writeFile(blocker, "x"));
    const overlay::WriteResult r = overlay::WriteOverlayFile(blocker + "/a.sht", sampleLayout());
    QCOMPARE(r.status, overlay::WriteStatus::CannotWrite);
    QVERIFY(!r.error.isEmpty());

    Document doc;
    const overlay::ReadResult missing = overlay::ReadOverlayFile(dir_.filePath("missing.sht"), doc);
    QCOMPARE(missing.status, overlay::ReadStatus::CannotOpen);
    QVERIFY(!missing.error.isEmpty());
}

// Starts a QCoreApplication without a GUI, which is enough because QImage needs no window system.
// The .moc file is included below since the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestOverlayFile)
#include "test_overlay_file.moc"
