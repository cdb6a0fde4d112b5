/*
 * Checks that overlay records can be turned into JSON and back without changing a byte of the
 * binary file they came from. The path is Document, records, binary bytes, records again, JSON
 * text, records, and finally bytes to compare with the first ones. Other tests fix the names,
 * values and order of the JSON members, and the messages given for input that is turned down. It
 * all runs in memory, so no file is touched.
 */
#include "overlay_bytes.h"
#include "overlay_file.h"
#include "overlay_json.h"
#include "sample_layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Returns an empty array when the layout cannot be saved. A valid file has at least its four
// counts, so empty can only mean failure, and byteIdentical checks for it first.
QByteArray writtenBytes(const Document &doc)
{
    overlay::OverlayRecords rec;
    if (overlay::BuildRecords(doc, &rec) != overlay::WriteStatus::Saved)
        return {};
    return overlay::SerializeBinary(rec);
}

// The parse status is not looked at; bytes that could not be parsed show up as missing members in
// the caller's comparisons.
QJsonObject jsonOf(const QByteArray &fileBytes)
{
    overlay::OverlayRecords rec;
    overlay::ParseBinary(fileBytes, &rec);
    return QJsonDocument::fromJson(overlay::RecordsToJson(rec)).object();
}

}  // namespace

class TestOverlayJson : public QObject {
    Q_OBJECT
private slots:
    void shape();
    void memberOrder();
    void byteIdentical_data();
    void byteIdentical();
    void rejected_data();
    void rejected();
};

void TestOverlayJson::shape()
{
    const QJsonObject root = jsonOf(writtenBytes(sampleLayout()));
    QCOMPARE(root.value("format").toString(), QStringLiteral("pelorin-overlay"));
    QCOMPARE(root.value("version").toInt(), 1);

    const QJsonObject box = root.value("textBoxes").toArray().at(0).toObject();
    QCOMPARE(box.value("caption").toString(), QStringLiteral("①髙～\\\r\n二行目"));
    QCOMPARE(box.value("fontName").toString(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(box.value("fontSize").toInt(), 10);
    QCOMPARE(box.value("bold"), QJsonValue(true));
    QCOMPARE(box.value("italic"), QJsonValue(false));
    QCOMPARE(box.value("underline"), QJsonValue(true));
    QCOMPARE(box.value("foreColor").toInt(), 0x00FF0080);
    QCOMPARE(box.value("left").toInt(), 567);
    QCOMPARE(box.value("top").toInt(), 1134);
    QCOMPARE(box.value("rotationAngle").toInt(), 270);
    // The exact number of members, so that one added without a change to this test is noticed.
    QCOMPARE(box.keys().size(), 11);

    const QJsonObject item = root.value("items").toArray().at(4).toObject();
    QCOMPARE(item, (QJsonObject{{"kind", 14}, {"x1", 5}, {"y1", 5}, {"x2", 635}, {"y2", 620}, {"penWidth", 4},
                                {"styleOrSlot", 4}, {"colorOrKey", 255}, {"keyGreen", 255}, {"keyBlue", 255}}));

    const QJsonArray pictures = root.value("pictures").toArray();
    QCOMPARE(pictures.size(), 7);
    // A buffer not in use is null in the array rather than left out, which keeps each picture at
    // the index that items refer to.
    QVERIFY(pictures.at(0).isNull() && pictures.at(6).isNull());
    const QJsonObject pic = pictures.at(1).toObject();
    QCOMPARE(pic.value("widthPx").toInt(), 100);
    QCOMPARE(pic.value("rowPx").toInt(), 104);
    QCOMPARE(pic.value("heightPx").toInt(), 101);
    const QByteArray bgr = QByteArray::fromBase64(pic.value("bgr").toString().toLatin1());
    // The bytes include the row padding: 104 x 101 x 3 = 31512, although the picture is 100 pixels
    // wide.
    QCOMPARE(bgr.size(), 104 * 101 * 3);
    QCOMPARE(bgr.left(3), QByteArray("\x1e\x14\x0a"));  // blue 30, green 20, red 10
    QCOMPARE(root.value("masks").toArray().size(), 2);
}

// Works on the text because QJsonObject sorts its keys by name, so a parsed object could not show
// the order in which they were written.
void TestOverlayJson::memberOrder()
{
    overlay::OverlayRecords rec;
    overlay::ParseBinary(writtenBytes(sampleLayout()), &rec);
    const QByteArray text = overlay::RecordsToJson(rec);
    QVERIFY2(text.startsWith("{\n    \"format\": \"pelorin-overlay\",\n    \"version\": 1,\n"), text.left(80).constData());

    // The first time each name appears in the text follows the documented
    // order: the top level, then the first text box, item and picture inside it.
    const char *const order[] = {
        "format", "version", "textBoxes",
        "caption", "fontName", "fontSize", "bold", "italic", "strikethru", "underline", "foreColor", "left", "top",
        "rotationAngle",
        "items", "kind", "x1", "y1", "x2", "y2", "penWidth", "styleOrSlot", "colorOrKey", "keyGreen", "keyBlue",
        "pictures", "widthPx", "rowPx", "heightPx", "bgr",
        "masks"};
    // indexOf gives -1 for a name that is absent, which is never above previous, so a missing
    // member fails here as well as one out of order, even the first.
    qsizetype previous = -1;
    for (const char *name : order) {
        const qsizetype at = text.indexOf('"' + QByteArray(name) + "\": ");
        QVERIFY2(at > previous, name);
        previous = at;
    }
}

// The field limits row uses the lowest 16-bit font size, a colour with all 32 bits set and an
// angle of 359, values that a narrower or signed type on the way through JSON could change.
void TestOverlayJson::byteIdentical_data()
{
    QTest::addColumn<QByteArray>("bytes");
    Document masksOnly;
    masksOnly.maskCount = 3;
    Document wide;
    TextBox b;
    b.rotationAngle = 359;
    b.foreColor = 0xFFFFFFFF;
    b.fontSize = -32768;
    wide.textBoxes.append(b);
    QTest::newRow("sample layout") << writtenBytes(sampleLayout());
    QTest::newRow("empty layout") << writtenBytes(Document{});
    QTest::newRow("mask count without picture records") << writtenBytes(masksOnly);
    QTest::newRow("field limits") << writtenBytes(wide);
    // Width -3, padded width 0 and height 7 do not fit three bytes of data. The sizes must pass
    // through as they are, since working them out anew would change the file.
    QTest::newRow("picture record that does not match its sizes")
        << OverlayBytes().i16(10000).i16(0).i16(1).i32(-3).i32(0).i32(7).block("xyz").i16(0).bytes();
}

void TestOverlayJson::byteIdentical()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    overlay::OverlayRecords rec;
    QCOMPARE(overlay::ParseBinary(bytes, &rec), overlay::ParseStatus::Complete);
    overlay::OverlayRecords back;
    QString error;
    QVERIFY2(overlay::RecordsFromJson(overlay::RecordsToJson(rec), &back, &error), qPrintable(error));
    QCOMPARE(overlay::SerializeBinary(back), bytes);
}

// Each row has one fault in otherwise valid JSON, or is wrong at the top level, and gives a part
// of the message expected for it.
void TestOverlayJson::rejected_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const QByteArray box = R"({"caption":"a","fontName":"F","fontSize":12,"bold":false,"italic":false,)"
                           R"("strikethru":false,"underline":false,"foreColor":0,"left":0,"top":0,"rotationAngle":0})";
    auto doc = [](const QByteArray &boxes, const QByteArray &pictures = "[]") {
        return R"({"format":"pelorin-overlay","version":1,"textBoxes":[)" + boxes + R"(],"items":[],"pictures":)"
               + pictures + R"(,"masks":[]})";
    };
    // The text to replace must match box exactly. If it does not, replace changes nothing and the
    // row holds valid JSON.
    QByteArray bigFont = box;
    bigFont.replace("\"fontSize\":12", "\"fontSize\":40000");
    QByteArray fraction = box;
    fraction.replace("\"left\":0", "\"left\":1.5");
    QByteArray stringBool = box;
    stringBool.replace("\"bold\":false", "\"bold\":\"yes\"");
    QByteArray noCaption = box;
    noCaption.replace("\"caption\":\"a\",", "");

    QTest::newRow("not JSON") << QByteArray("{\"format\":") << "not JSON";
    QTest::newRow("array at top") << QByteArray("[]") << "top level: expected an object";
    QTest::newRow("other format") << QByteArray(R"({"format":"x","version":1})") << "format: expected";
    QTest::newRow("other version") << doc(box).replace("\"version\":1", "\"version\":2")
                                   << "version: 2 is not a version this program reads";
    QTest::newRow("missing version") << doc(box).replace("\"version\":1,", "") << "version: missing";
    // The good box comes first, so the message has to name index 1 and not just the member.
    QTest::newRow("font size beyond 16 bits") << doc(box + "," + bigFont) << "textBoxes[1].fontSize";
    QTest::newRow("fraction") << doc(fraction) << "textBoxes[0].left: expected an integer";
    QTest::newRow("boolean as text") << doc(stringBool) << "textBoxes[0].bold: expected true or false";
    QTest::newRow("missing caption") << doc(noCaption)
                                     << "textBoxes[0].caption: expected a string, but the member is missing";
    QTest::newRow("bad base64")
        << doc(box, R"([{"widthPx":1,"rowPx":4,"heightPx":1,"bgr":"@@@"}])") << "pictures[0].bgr: expected base64";
    QTest::newRow("picture not an object") << doc(box, "[5]") << "pictures[0]: expected an object";
}

void TestOverlayJson::rejected()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    overlay::OverlayRecords rec;
    QString error;
    QVERIFY(!overlay::RecordsFromJson(json, &rec, &error));
    // Only a part has to match, so the wording after the path may change without breaking a row
    // that stops there.
    QVERIFY2(error.contains(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestOverlayJson)
#include "test_overlay_json.moc"
