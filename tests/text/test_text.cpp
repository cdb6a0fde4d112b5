/*
 * Drives the text half of the program the way a user would, by typing, clicking, choosing from
 * lists and answering dialogs, and then compares the document, the undo record, the stored
 * settings and the widgets with fixed values. Most tests build a TextFixture of their own, so the
 * document and settings they change belong to that test. New text follows one path: a pending
 * TextBox is appended to the document, prepareNewText opens the entry window on it, and commit or
 * cancel ends the entry. Rotation and font changes go through box().prepare(index) first, which
 * picks the box that the later command works on.
 */
#include "codepage.h"
#include "angle_dialog.h"
#include "font_dialog.h"
#include "font_substitutions.h"
#include "input_method.h"
#include "text_colors.h"
#include "text_fixture.h"
#include "text_render.h"
#include "turned_text.h"

#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Bounding box of the non-white pixels; null when there are none.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle. QRect::united gives back the other rectangle when one side is
    // null, so the first ink pixel becomes the box by itself, and an image without ink returns the
    // null box the callers test with isNull.
    QRect box;
    // One format for all inputs: an image without an alpha channel gets alpha 255 everywhere, so
    // the alpha test below works for opaque drawings as well as for the transparent GIF.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // A pixel counts when it is not fully transparent and at least one channel is below
            // 128. Pure red counts, since its green is 0, while a light grey smoothing pixel of
            // 200, 200, 200 does not. Without the alpha test, a transparent background stored as
            // black would fill the whole box.
            if (qAlpha(p) > 0 && (qRed(p) < 128 || qGreen(p) < 128 || qBlue(p) < 128))
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

// Counts the pixels darker than mid grey by adding each comparison as 0 or 1. Alpha is ignored, so
// the image has to be opaque; the caller below fills an RGB32 image with white before drawing.
int inkCount(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

// A prompts that also keeps the font the dialog was opened with.
class FontPrompts : public ScriptedPrompts {
public:
    // Keeps its value after the dialog is answered, so a test can both check it and put it back in
    // the queue as the user's choice, which stands for pressing OK without changes.
    QFont initial;
    // Records the font before handing on, so it is kept for a cancelled dialog too. The answer
    // itself comes from the base class: the next font queued in `fonts`, or a cancel when the
    // tests have queued none.
    std::optional<QFont> chooseFont(const QFont &f) override
    {
        initial = f;
        return ScriptedPrompts::chooseFont(f);
    }
};

}  // namespace

// Qt Test runs each private slot as a test, apart from initTestCase, which runs once before the
// others, and the slots ending in _data, which supply the rows for the test of the same name.
// Renaming a test therefore means renaming its _data slot as well, or QFETCH finds no data.
class TestText : public QObject {
    Q_OBJECT

private slots:
    // The substitutions have to be in place before any test measures or draws text in a Windows
    // face. Turned text also passes through a GIF file, so GIF reading is checked here: a failure
    // in this slot makes Qt Test skip all the tests instead of letting the rotation tests fail one
    // by one.
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(QImageReader::supportedImageFormats().contains("gif"));
    }

    // Each row pairs a Windows face name with the installed family that must stand in for it. The
    // names use full-width letters and a full-width blank in places, and they have to match
    // character for character.
    void windowsFacesDrawWithInstalledFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("drawnWith");
        QTest::newRow("mincho") << QStringLiteral("ＭＳ 明朝") << "IPAMincho";
        QTest::newRow("p-mincho") << QStringLiteral("ＭＳ Ｐ明朝") << "IPAPMincho";
        QTest::newRow("gothic") << QStringLiteral("ＭＳ ゴシック") << "IPAGothic";
        QTest::newRow("p-gothic") << QStringLiteral("ＭＳ Ｐゴシック") << "IPAPGothic";
    }
    void windowsFacesDrawWithInstalledFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, drawnWith);
        QFont font(face);
        // QFontInfo tells which family the font system really picked, whereas QFont::family
        // returns the name that was asked for. Checking both shows that the substitution affects
        // drawing alone and leaves the name to be stored in the layout.
        QCOMPARE(QFontInfo(font).family(), drawnWith);
        QCOMPARE(font.family(), face);  // the name itself stays
    }

    // The entry window's fixed lists, as the user sees them.
    void entryWindowControls()
    {
        TextFixture f;
        TextEntryWindow &w = f.entry();
        QCOMPARE(w.objectName(), QString("frmInput"));
        QCOMPARE(w.windowTitle(), QString("文字入力"));
        QStringList sizes;
        // Reads the first 16 entries alone, because a size outside the fixed list can be appended
        // after them. One-digit sizes carry a leading blank, so \" 8\" and \"8\" are different
        // entries for a text search.
        for (int i = 0; i < 16; ++i)
            sizes << w.sizeList()->itemText(i);
        QCOMPARE(sizes, QStringList({" 8", " 9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28",
                                     "36", "48", "72"}));
        QCOMPARE(w.colorList()->count(), 16);
        QCOMPARE(w.colorList()->itemText(1), QString("栗色"));
        QCOMPARE(w.colorList()->itemData(13).toString(), QString("A_Murasaki"));
        QCOMPARE(w.colorList()->itemText(15), QString("白"));
        // Choosing a colour stores its RGB value (red in the low byte).
        w.colorList()->setCurrentIndex(9);
        // QComboBox emits activated when the user picks an entry, not when code calls
        // setCurrentIndex, so the test has to emit it to reach the window's handler. Without this
        // line the list would show the colour while the entry font kept the old one.
        emit w.colorList()->activated(9);
        QCOMPARE(w.entryFont().foreColor, 255u);
        // The controls are looked up by object name, so these spellings are part of what the
        // window promises. The name doubles as the failure message and shows which control is
        // absent.
        for (const char *name : {"In_Text", "Combo1", "Combo2", "Check1", "Check4", "imgComColor", "Toolbar1",
                                 "mnuEdit", "mnuCut", "mnuCopy", "mnuPaste", "mnuDel", "mnuFont", "mnuOK",
                                 "mnuCanncel"})
            QVERIFY2(w.findChild<QObject *>(name), name);
        // The face list offers the installed faces.
        QVERIFY(w.faceList()->findText("IPAMincho") >= 0);
        // The entry font before any stored standard font.
        QCOMPARE(w.entryFont().fontName, QString("ＭＳ Ｐ明朝"));
    }

    // The face list: the Windows faces layouts name, then the installed
    // Japanese families, then the rest, alphabetical within each group; each
    // family once, without the maker Qt tags onto shared family names.
    void faceListGroupsEachFamilyOnce()
    {
        TextFixture f;
        const QComboBox *list = f.entry().faceList();
        QVERIFY(list->maxVisibleItems() >= 20);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // A set drops repeated names, so equal sizes prove that no family is listed twice.
        QCOMPARE(QSet<QString>(items.cbegin(), items.cend()).size(), items.size());
        for (const QString &item : std::as_const(items))
            QVERIFY2(!item.contains(QLatin1Char('[')), qPrintable(item));

        const QStringList windows = SubstitutedFaceNames();
        // This step checks membership alone: both lists are sorted, so the same names in any order
        // pass. The order inside the group is checked by the pairwise loop further down.
        QStringList front = items.mid(0, windows.size());
        front.sort();
        QStringList expectedFront = windows;
        expectedFront.sort();
        QCOMPARE(front, expectedFront);
        for (QString installed : QFontDatabase::families()) {  // "C059 [urw]" is listed as "C059"
            // The search includes the blank before the bracket, so that it is cut off too: in
            // \"C059 [urw]\" the match is at 4, and truncating there leaves \"C059\" with no
            // trailing blank.
            if (const qsizetype maker = installed.indexOf(QStringLiteral(" [")); maker >= 0)
                installed.truncate(maker);
            QVERIFY2(items.contains(installed), qPrintable(installed));
        }

        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        // Gives the rank of a name: 0 for a Windows face, 1 for an installed Japanese family, 2
        // for the rest. The Windows test comes first, so a name found in both lists ranks 0.
        const auto group = [&](const QString &name) {
            return windows.contains(name) ? 0 : japanese.contains(name) ? 1 : 2;
        };
        for (qsizetype i = 1; i < items.size(); ++i) {
            const QString &a = items.at(i - 1), &b = items.at(i);
            // Neighbours must either step up to a later group or, within one group, rise strictly
            // when letter case is ignored. Strictly means that two names differing in case alone
            // fail as well. Checking neighbours is enough to prove the order of the whole list.
            QVERIFY2(group(a) < group(b) || (group(a) == group(b) && a.compare(b, Qt::CaseInsensitive) < 0),
                     qPrintable(a + " before " + b));
        }
        QVERIFY(items.indexOf("IPAPMincho") < items.indexOf("DejaVu Sans"));
    }

    // The count column tells a size matched to a fixed entry (16 entries) from one that had to be
    // added (17). The row 10.5 needs halves to go up: rounding a half to the even number would
    // give 10 instead of 11.
    void sizeListFollowsEntrySize_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("count");
        QTest::newRow("10.5 rounds to 11") << 10.5 << "11" << 16;
        QTest::newRow("13 is appended") << 13.0 << "13" << 17;
        QTest::newRow("8 with its blank") << 8.0 << " 8" << 16;
        QTest::newRow("11.5 rounds up") << 11.5 << "12" << 16;
    }
    void sizeListFollowsEntrySize()
    {
        QFETCH(double, size);
        QFETCH(QString, selected);
        QFETCH(int, count);
        TextFixture f;
        TextStyle font = f.entry().entryFont();
        font.fontSize = size;
        font.bold = true;
        // 32768 is 0x008000, which puts 128 in the middle byte, the green one, and nothing in red
        // or blue. The colour list must find its 緑 entry from that value.
        font.foreColor = 32768;
        f.entry().setEntryFont(font);
        f.entry().SyncInputWindow();
        f.entry().SyncInputWindow();  // a second sync appends nothing more
        QCOMPARE(f.entry().sizeList()->currentText(), selected);
        QCOMPARE(f.entry().sizeList()->count(), count);
        QCOMPARE(f.entry().colorList()->currentText(), QString("緑"));
        QVERIFY(f.entry().findChild<QToolButton *>("Check1")->isChecked());
        QVERIFY(!f.entry().findChild<QToolButton *>("Check2")->isChecked());
    }

    // Shift+Enter commits, Enter alone starts a new line.
    // Text the layout file cannot keep is not taken: the entry window names
    // each such character once and stays with the text as typed, so nothing
    // is ever saved as "?". ASCII, Japanese and half-width katakana go in.
    void unsaveableCharactersAreNamed_data()
    {
        // An empty `named` means that the text is accepted. In the accent row é occurs twice but
        // is named once, and the line break is not reported. The emoji takes two QChars, a
        // surrogate pair, and must still be named as one code point, U+1F600. Several characters
        // are separated by a full-width blank. The Japanese row includes ① and 髙, which code page
        // 932 holds beyond the basic JIS set.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");  // empty: taken
        QTest::newRow("ASCII") << "Invoice No.12" << "";
        QTest::newRow("Japanese") << QStringLiteral("山田様　①髙～") << "";
        QTest::newRow("half-width katakana") << QStringLiteral("ｶﾀｶﾅ") << "";
        QTest::newRow("Latin accents") << QStringLiteral("Café\r\nJosé") << QStringLiteral("é (U+00E9)");
        QTest::newRow("Korean") << QStringLiteral("한글") << QStringLiteral("한 (U+D55C)　글 (U+AE00)");
        QTest::newRow("emoji") << QStringLiteral("OK 😀") << QStringLiteral("😀 (U+1F600)");
        QTest::newRow("subscript") << QStringLiteral("CO₂") << QStringLiteral("₂ (U+2082)");
    }
    void unsaveableCharactersAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        TextFixture f;
        f.ws.doc.textBoxes.append(TextBox{});  // the pending box of a press
        f.entry().prepareNewText(1500, 3000);
        f.entry().setEntryText(text);
        f.entry().commit();
        // The accepted rows end here. Besides the absence of a prompt, encoding and decoding must
        // return the same string, which shows that the check in the window agrees with what the
        // code page can really hold.
        if (named.isEmpty()) {
            QVERIFY(f.prompts.asked.isEmpty());
            QCOMPARE(f.ws.doc.textBoxes.at(0).caption, text);
            QCOMPARE(cp932::decode(cp932::encode(text)), text);  // kept exactly by the file
            return;
        }
        // A refused text leaves no trace in the document: one prompt appears, the field keeps what
        // was typed so that it can be corrected, the pending box still has no caption, and no undo
        // step is recorded.
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked[0].title, QStringLiteral("文字入力"));
        QCOMPARE(f.prompts.lastText(), kMsgUnsaveableText.arg(named));
        QCOMPARE(f.entry().entryText(), text);
        QVERIFY(f.ws.doc.textBoxes.at(0).caption.isEmpty());
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);
    }

    // Return alone goes into the text, and the unchanged undo record after it shows that nothing
    // was committed. Return with Shift ends the entry. The break reaches the caption as CR LF,
    // although one key was typed.
    void shiftEnterCommitsNewText()
    {
        TextFixture f;
        f.ws.doc.textBoxes.append(TextBox{});  // the pending box of a press
        f.ws.doc.textBoxes[0].leftTw = 1500;
        f.ws.doc.textBoxes[0].topTw = 2880;
        // The press is at y = 3000 and the pending box's top at 2880, because the pressed point is
        // the middle of the first line: 12 points are 240 twips, and half of that is 120.
        f.entry().prepareNewText(1500, 3000);
        QPlainTextEdit *field = f.entry().entryField();
        QTest::keyClicks(field, "AB");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "C");
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        f.refresh();

        const TextBox &box = f.ws.doc.textBoxes.at(0);
        QCOMPARE(box.caption, QString("AB\r\nC"));
        QCOMPARE(box.fontName, QString("ＭＳ Ｐ明朝"));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextAdded);
        // With a committed box the start marker quotes the caption, split over two labels: the
        // opening bracket and the text in one, the closing bracket in the other. The line break
        // stays in the quotation.
        QCOMPARE(f.startOwner(), QString("｛AB\r\nC"));
        QCOMPARE(f.startCaption(), QString("････｝の始点"));
        QVERIFY(f.shell.calls.contains("ShowPoint 1500 2880"));
        // The label shows both lines, one pitch apart, without wrapping.
        TextLabelView *label = f.views().label(0);
        QVERIFY(label->isVisibleTo(&f.window));
        QCOMPARE(label->height(), 2 * LineHeightPx(12, f.ws.scale));
    }

    // 縦書き in the entry window marks the face; the face list shows the face
    // alone, and the box is laid out in a column.
    void verticalCheckBoxMarksTheFace()
    {
        // The \"@\" exists in the stored face name alone. The window splits it off into the check
        // box when it reads a box and joins it on again when the user ticks the box, so the face
        // list has no \"@\" entry to find.
        TextFixture f;
        f.ws.doc.textBoxes.append(TextBox{});
        f.entry().prepareNewText(1500, 3000);
        QCheckBox *vertical = f.entry().verticalCheck();
        QVERIFY(!vertical->isChecked());
        // click() acts as the user does and emits clicked, whereas setChecked would emit toggled
        // alone and could miss a handler tied to the click.
        vertical->click();
        f.entry().setEntryText(QStringLiteral("山田様"));
        QTest::keyClick(f.entry().entryField(), Qt::Key_Return, Qt::ShiftModifier);
        f.refresh();
        const TextBox &box = f.ws.doc.textBoxes.at(0);
        QCOMPARE(box.fontName, QString("@ＭＳ Ｐ明朝"));
        // Three characters in one column are about three cells high and one wide, so a height
        // above twice the width tells a column from a line, which would be about three wide and
        // one high.
        QVERIFY(f.views().label(0)->height() > 2 * f.views().label(0)->width());

        // Reads the committed box back into the window, which shows that the mark survives the way
        // out and in. Unticking then has to restore the plain name exactly, with no \"@\" left in
        // front.
        f.entry().prepareEdit(box);
        QVERIFY(vertical->isChecked());
        QCOMPARE(f.entry().faceList()->currentText(), QString("ＭＳ Ｐ明朝"));
        vertical->click();
        QCOMPARE(f.entry().entryFont().fontName, QString("ＭＳ Ｐ明朝"));
        f.entry().cancel();
    }

    // Text converted by an input method arrives as a commit string.
    void inputMethodTextReachesTheBox()
    {
        TextFixture f;
        f.ws.doc.textBoxes.append(TextBox{});
        f.entry().prepareNewText(1500, 3000);
        QPlainTextEdit *field = f.entry().entryField();
        // Qt sends input method events to a widget only if this attribute is set, so without it
        // Japanese could not be typed through an input method, even though the events sent by hand
        // below might still work.
        QVERIFY(field->testAttribute(Qt::WA_InputMethodEnabled));
        // The preedit is the unconverted reading shown while the user composes. It has to vanish
        // when the commit string arrives; if it stayed, the caption would hold やまだ as well as 山田.
        QInputMethodEvent preedit(QStringLiteral("やまだ"), {});
        QCoreApplication::sendEvent(field, &preedit);
        QInputMethodEvent converted;
        converted.setCommitString(QStringLiteral("山田"));
        QCoreApplication::sendEvent(field, &converted);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(0).caption, QStringLiteral("山田"));
    }

    // The first line's middle stays where it was, so the top moves by half the change in size.
    // From 12 to 24 points that is 12 * 20 / 2 = 120 twips upwards: the middle is 4000 + 120
    // before and 3880 + 240 after, 4120 both times.
    void commitMovesTopBySizeChange_data()
    {
        QTest::addColumn<double>("boxSize");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("topShift");
        QTest::newRow("12 to 24 moves up 120") << 12.0 << "24" << -120;
        QTest::newRow("24 to 12 moves down 120") << 24.0 << "12" << 120;
        QTest::newRow("same size stays") << 12.0 << "12" << 0;
    }
    void commitMovesTopBySizeChange()
    {
        QFETCH(double, boxSize);
        QFETCH(QString, chosen);
        QFETCH(int, topShift);
        TextFixture f;
        f.addBox("Kanji", 2000, 4000, boxSize);
        f.ws.textUnderEdit = 0;
        f.textTool().beginEdit(0);
        QComboBox *sizes = f.entry().sizeList();
        const int index = sizes->findText(chosen);
        sizes->setCurrentIndex(index);
        // Sent by hand, as choosing an index in code does not emit activated and the entry font
        // would keep the size of the box.
        emit sizes->activated(index);
        f.entry().commit();
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, 4000 + topShift);
        QCOMPARE(f.ws.doc.textBoxes.at(0).fontSize, chosen.toDouble());
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextEdited);
    }

    // An emptied middle box goes; the later one moves down an index unchanged.
    void emptiedMiddleBoxIsDeleted()
    {
        TextFixture f;
        f.addBox("first", 1000, 1000);
        f.addBox("second", 1000, 2000);
        f.addBox("third", 3000, 5000, 18, 30);
        // The box is copied, changed and written back, and showBox then redraws it. The local copy
        // is kept as the record to compare with after the box has moved from index 2 to index 1.
        TextBox third = f.ws.doc.textBoxes.at(2);
        third.bold = true;
        third.foreColor = 255;
        third.fontName = QStringLiteral("ＭＳ ゴシック");
        f.ws.doc.textBoxes[2] = third;
        f.views().showBox(2);

        f.ws.textUnderEdit = 1;
        f.textTool().beginEdit(1);
        // Committing an empty field is how a box is deleted; there is no separate command in this
        // path. The undo record must then say TextErased and not TextEdited.
        f.entry().setEntryText(QString());
        f.entry().commit();
        f.refresh();

        QCOMPARE(f.ws.doc.textBoxes.size(), 2);
        // Every attribute set above is compared, because a move that copied the fields one by one
        // could lose one of them. The angle matters most for the view, since it decides between
        // the label and the turned picture.
        const TextBox &moved = f.ws.doc.textBoxes.at(1);
        QCOMPARE(moved.caption, third.caption);
        QCOMPARE(moved.fontName, third.fontName);
        QCOMPARE(moved.fontSize, third.fontSize);
        QCOMPARE(moved.bold, true);
        QCOMPARE(moved.foreColor, 255u);
        QCOMPARE(moved.leftTw, 3000);
        QCOMPARE(moved.topTw, 5000);
        QCOMPARE(moved.rotationAngle, 30);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextErased);
        QCOMPARE(f.startCaption(), QString("始点"));
        // Its turned picture is rendered again at the new index; the old widgets are gone.
        QVERIFY(f.views().picture(1) && f.views().picture(1)->isVisibleTo(&f.window));
        QVERIFY(!f.views().label(1)->isVisibleTo(&f.window));
        QVERIFY(!f.canvas->findChild<QWidget *>("lblTitle(2)"));
        QVERIFY(!f.canvas->findChild<QWidget *>("imgTitle(2)"));
    }

    // Deleting the last box changes which commands make sense. With a form image on show, four
    // single commands are switched off; with none, the shell is told to reset all its command
    // states in one call.
    void emptyingTheOnlyBoxEmptiesTheLayout_data()
    {
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::newRow("form image shown")
            << true
            << QStringList({"SetCommandEnabled mnuText off", "SetCommandEnabled mnuCGdel off",
                            "SetCommandEnabled Close_C off", "SetCommandEnabled Del_C off"});
        QTest::newRow("no form image") << false << QStringList({"ResetCommandStates"});
    }
    void emptyingTheOnlyBoxEmptiesTheLayout()
    {
        QFETCH(bool, formShown);
        QFETCH(QStringList, expectedCalls);
        TextFixture f;
        f.ws.formImage.shown = formShown;
        f.addBox("only", 1000, 1000);
        f.textTool().beginEdit(0);
        f.entry().setEntryText(QString());
        f.entry().commit();
        f.refresh();
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::LastTextErased);
        // The whole list is compared, so an additional shell call or a different order fails too.
        QCOMPARE(f.shell.calls, expectedCalls);
        QVERIFY(!f.views().label(0)->isVisibleTo(&f.window));

        // With a graphic item left the layout is not empty.
        TextFixture g;
        // One graphic item is enough to keep the layout in use, so erasing its only text box must
        // not touch the command states at all.
        g.ws.doc.items.append();
        g.addBox("only", 1000, 1000);
        g.textTool().beginEdit(0);
        g.entry().setEntryText(QString());
        g.entry().commit();
        QVERIFY(g.shell.calls.isEmpty());
    }

    // The changed text lives in the entry window until commit, so cancelling leaves both the
    // caption and the undo record as they were.
    void cancelLeavesEditedBoxAlone()
    {
        TextFixture f;
        f.addBox("keep", 1000, 1000);
        f.textTool().beginEdit(0);
        f.entry().setEntryText("changed");
        f.entry().cancel();
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(0).caption, QString("keep"));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);
    }

    void rotationPlacement_data()
    {
        // A 1000 x 300 twip box at (L, T) = (5000, 4000).
        QTest::addColumn<int>("angle");
        QTest::addColumn<QRectF>("expected");  // picture on the page, twips
        // Angles run counter-clockwise and the text's own top-left corner stays at (5000, 4000).
        // At 90 the text runs upwards, so the picture is 300 wide and 1000 high with its top at
        // 4000 - 1000 = 3000. At 180 it lies at 5000 - 1000 = 4000 and 4000 - 300 = 3700. At 270
        // the text runs downwards and the picture's left edge is 5000 - 300 = 4700.
        QTest::newRow("90: bottom-left at the corner") << 90 << QRectF(5000, 3000, 300, 1000);
        QTest::newRow("180: left of and above") << 180 << QRectF(4000, 3700, 1000, 300);
        QTest::newRow("270: left of it and below the top") << 270 << QRectF(4700, 4000, 300, 1000);
    }
    void rotationPlacement()
    {
        QFETCH(int, angle);
        QFETCH(QRectF, expected);
        // This test works at 20 twips to a pixel, so the box is 50 x 15 pixels. The turned size is
        // computed in whole pixels and multiplied back to twips, which gives 300 x 1000 for 90
        // degrees.
        const QSize turned = RotatedSizePx(QSize(1000 / 20, 300 / 20), angle);
        const double wr = turned.width() * 20.0, hr = turned.height() * 20.0;
        const QPointF at = RotatedPictureTopLeftTw(angle, 5000, 4000, 1000, 300, wr, hr);
        const QRectF got(at, QSizeF(wr, hr));
        // Two twips of tolerance cover rounding in the sines and cosines; that is a tenth of a
        // pixel at this scale. The size has to match exactly.
        QVERIFY2(std::abs(got.left() - expected.left()) <= 2 && std::abs(got.top() - expected.top()) <= 2
                     && got.size() == expected.size(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
        // The text's corner on the picture lands on the box's corner.
        const QPointF origin = RotationOriginTw(angle, 1000, 300, wr, hr);
        // The origin is the place of the text's corner inside the picture. Added to the picture's
        // top left it must give the box's corner again: at 90 degrees an origin of about (0, 1000)
        // takes 3000 back to 4000.
        QVERIFY(std::abs(at.x() + origin.x() - 5000) <= 2 && std::abs(at.y() + origin.y() - 4000) <= 2);
    }

    // The turned picture on the canvas, made through the work GIF.
    void turnedBoxOnCanvas()
    {
        TextFixture f;
        const int i = f.addBox(QStringLiteral("山田様"), 4500, 6000, 12);
        // Measured while the label is still the widget on show; after the turn it is hidden, and
        // the picture has to have this size with width and height swapped.
        const QSize upright = f.views().label(i)->size();
        f.ws.textUnderEdit = i;
        f.box().prepare(i);
        f.box().rotate(90);  // 左９０度回転
        f.refresh();

        QCOMPARE(f.ws.doc.textBoxes.at(i).rotationAngle, 90);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextRotated);
        QLabel *picture = f.views().picture(i);
        QVERIFY(picture && picture->isVisibleTo(&f.window));
        QVERIFY(!f.views().label(i)->isVisibleTo(&f.window));
        QCOMPARE(picture->size(), upright.transposed());
        QCOMPARE(picture->x(), 4500 / 15);
        // At 15 twips to a pixel the corner is at y = 400, and at 90 degrees the picture stands on
        // it. QRect::bottom is the last row inside the rectangle, hence the + 1 to get the edge.
        QVERIFY(std::abs(picture->geometry().bottom() + 1 - 6000 / 15) <= 1);

        // The work file is a GIF whose white is transparent.
        QImage gif(f.ws.tempDir + "TMP.gif", "GIF");
        QVERIFY(!gif.isNull());
        QVERIFY(gif.hasAlphaChannel());
        // The top-left pixel lies on the background, so its alpha shows whether white was made
        // transparent. The ink check after it guards against a file that is transparent
        // throughout.
        QCOMPARE(qAlpha(gif.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 0);
        QVERIFY(!inkBox(gif).isNull());

        // Absolute angles: 右９０度回転 twice stays at 270.
        f.box().rotate(270);
        f.refresh();
        f.box().rotate(270);
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(i).rotationAngle, 270);
        // 回転なし shows the label again and names the first line's centre.
        f.box().rotate(0);
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(i).rotationAngle, 0);
        QVERIFY(f.views().label(i)->isVisibleTo(&f.window));
        QVERIFY(!f.views().picture(i) || !f.views().picture(i)->isVisibleTo(&f.window));
        // The point named is the middle of the first line, not the top of the box: 6000 plus half
        // of 12 points, 120 twips, gives 6120.
        QCOMPARE(f.startPoint(), units::PositionText(4500, 6120));
    }

    // Each next line sits one pitch further along the perpendicular of the base line.
    void lineOrderWhenTurned_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("secondLine");  // where the second line lies from the first
        QTest::newRow("upright") << 0 << "below";
        QTest::newRow("90") << 90 << "right";
        QTest::newRow("180") << 180 << "above";
        QTest::newRow("270") << 270 << "left";
    }
    void lineOrderWhenTurned()
    {
        QFETCH(int, angle);
        QFETCH(QString, secondLine);
        units::PixelScale scale;
        // Returns the middle of the ink for one caption. The drawing point of 1500 twips is pixel
        // 100, the centre of a 200 pixel image, so there is room for the second line on whichever
        // side the angle puts it. The painter is ended before the pixels are read, so that the
        // drawing is complete.
        auto centre = [&](const QString &caption) {
            QImage img(200, 200, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            DrawRotatedText(p, SurfaceScale::screenOf(scale), 1500, 1500, QStringLiteral("ＭＳ ゴシック"), 20, false, false, false, false,
                            0, caption, angle);
            p.end();
            return QRectF(inkBox(img)).center();
        };
        const QPointF first = centre(QStringLiteral("■■"));
        // The leading line break leaves the first line empty and moves the same two squares to the
        // second line. The difference between the two centres is then the line step alone, without
        // the size of the squares entering into it.
        const QPointF second = centre(QStringLiteral("\r\n■■"));
        const QPointF d = second - first;
        // 20 points are 400 twips, and at 15 twips to a pixel one line step is about 26.7 pixels.
        // Image y grows downwards, so \"below\" is a positive step. The tolerance is two pixels
        // along the step and one across it.
        const double pitch = 20 * 20 / 15.0;
        if (secondLine == "below")
            QVERIFY(std::abs(d.y() - pitch) <= 2 && std::abs(d.x()) <= 1);
        else if (secondLine == "right")
            QVERIFY(std::abs(d.x() - pitch) <= 2 && std::abs(d.y()) <= 1);
        else if (secondLine == "above")
            QVERIFY(std::abs(d.y() + pitch) <= 2 && std::abs(d.x()) <= 1);
        else
            QVERIFY(std::abs(d.x() + pitch) <= 2 && std::abs(d.y()) <= 1);
    }

    // Checks the requested weight and then its effect. 800 is heavier than QFont::Bold, which is
    // 700, so replacing the number by the usual bold constant fails the first line.
    void boldTurnedTextUsesWeight800()
    {
        QCOMPARE(RotatedTextFont("ＭＳ 明朝", 16, true, false, false, false).weight(), QFont::Weight(800));
        QCOMPARE(RotatedTextFont("ＭＳ 明朝", 16, false, false, false, false).weight(), QFont::Normal);
        units::PixelScale scale;
        auto ink = [&](bool bold) {
            QImage img(300, 300, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            DrawRotatedText(p, SurfaceScale::screenOf(scale), 1500, 3000, QStringLiteral("ＭＳ 明朝"), 24, bold, false, false, false, 0,
                            QStringLiteral("永永永"), 30);
            p.end();
            return inkCount(img);
        };
        // Bold has to add more than a tenth to the ink, worked out in integers. A plain \"greater
        // than\" could be met by small differences in edge smoothing.
        QVERIFY(ink(true) > ink(false) * 11 / 10);
    }

    // The rules act while typing, since the test sends keys and never leaves the field. 360 is the
    // largest number kept, and anything above becomes 359. In the long row the third 9 makes 999,
    // which turns into 359; the next one makes 3599, which turns into 359 again, so the number
    // never grows large enough to overflow.
    void angleFieldRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("400 shows 359") << "400" << "359";
        QTest::newRow("360 stays") << "360" << "360";
        QTest::newRow("0 empties") << "0" << "";
        QTest::newRow("leading zero goes") << "045" << "45";
        QTest::newRow("letters refused") << "4a5" << "45";
        QTest::newRow("huge number") << "99999999999999999999" << "359";
    }
    void angleFieldRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        AngleDialog dialog;
        QLineEdit *field = dialog.angleField();
        QCOMPARE(field->text(), QString("0"));
        field->setFocus();
        // The field opens with \"0\" in it, and the cursor has to stand behind it. Typing in front
        // would turn 400 into 4000, and the leading zero row would no longer test a zero in front.
        field->end(false);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), shown);
        // The field rewrites its own text, which could leave the cursor elsewhere; it must end up
        // behind the last digit so that the next key continues the number.
        QCOMPARE(field->cursorPosition(), int(shown.size()));
    }

    void angleFieldRefusesPaste()
    {
        // The clipboard holds plain digits that would be valid if typed, so what is refused is the
        // paste and not its content. The Backspace afterwards shows that the field still accepts
        // editing and is not simply read-only.
        AngleDialog dialog;
        QGuiApplication::clipboard()->setText("123");
        QTest::keyClick(dialog.angleField(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dialog.angleField()->text(), QString("0"));
        QTest::keyClick(dialog.angleField(), Qt::Key_Backspace);
        QCOMPARE(dialog.angleField()->text(), QString(""));
    }

    void customRotation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<int>("stored");
        // The stored angle is counter-clockwise, so a clockwise 30 becomes 360 - 30 = 330. A full
        // turn and an empty field both come out as 0, which leaves an upright box as it was.
        QTest::newRow("clockwise 30 stores 330") << "30" << true << 330;
        QTest::newRow("counter-clockwise 30") << "30" << false << 30;
        QTest::newRow("counter-clockwise 360 changes nothing") << "360" << false << 0;
        QTest::newRow("empty field changes nothing") << "" << false << 0;
        QTest::newRow("clockwise 0 changes nothing") << "" << true << 0;
    }
    void customRotation()
    {
        QFETCH(QString, typed);
        QFETCH(bool, clockwise);
        QFETCH(int, stored);
        TextFixture f;
        f.addBox("turn", 5000, 5000);
        f.box().prepare(0);
        // Has to be set up before customRotation is called, because that call shows a modal dialog
        // and does not return until the dialog is closed. The click on cmdOK at the end closes it.
        WhenModal([&](QWidget *w) {
            QVERIFY(w && w->objectName() == "frmAngle");
            QCOMPARE(w->windowTitle(), QString("カスタム回転"));
            auto *field = w->findChild<QLineEdit *>("txtAngle");
            field->end(false);
            // Removes the \"0\" the field opens with, so that the typed text stands alone. For the
            // rows that type nothing, this is what leaves the field really empty.
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, typed);
            w->findChild<QRadioButton *>(clockwise ? "opRight" : "opLeft")->click();
            w->findChild<QPushButton *>("cmdOK")->click();
        });
        f.box().customRotation();
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(0).rotationAngle, stored);
        // A turn that ends at the old angle is not an undo step. Recording one would give the user
        // an undo that does nothing, and the picture must not appear either.
        QCOMPARE(f.ws.undo.lastOperation, stored ? UndoOp::TextRotated : UndoOp::None);
        QCOMPARE(f.views().picture(0) && f.views().picture(0)->isVisibleTo(&f.window), stored != 0);
    }

    void noRotationOfferedOnlyForTurnedBoxes()
    {
        TextFixture f;
        f.addBox("upright", 1000, 1000);
        f.addBox("turned", 1000, 3000, 12, 90);
        // prepare does two things that the commands after it rely on: it notes the index as the
        // box under edit, and it sets which menu entries fit that box. Preparing the upright box
        // afterwards must hide mnu0 again, so the entry depends on the current box and not on an
        // earlier one.
        f.box().prepare(1);
        QVERIFY(f.shell.visible.value("mnu0"));
        QCOMPARE(f.ws.textUnderEdit, 1);
        f.box().prepare(0);
        QVERIFY(!f.shell.visible.value("mnu0"));
    }

    // The box's font change: the place stays, a turned box is rendered again.
    void fontChangeOfTurnedBox()
    {
        TextFixture f;
        f.addBox(QStringLiteral("あいう"), 5000, 5000, 12, 90);
        // At 90 degrees the picture's height is the length of the line of text. Doubling the size
        // about doubles it; the check asks for more than one and a half times, which leaves room
        // for the change of face.
        const int oldHeight = f.views().picture(0)->height();
        QFont chosen(QStringLiteral("ＭＳ ゴシック"));
        chosen.setPointSizeF(24);
        chosen.setBold(true);
        // The answer is queued before the command, as the dialog call takes it from there at once.
        // The queue is empty again afterwards, which is why the second changeFont below counts as
        // a cancel.
        f.prompts.fonts.enqueue(chosen);
        f.box().prepare(0);
        f.box().changeFont();
        f.refresh();
        const TextBox &box = f.ws.doc.textBoxes.at(0);
        QCOMPARE(box.fontName, QString("ＭＳ ゴシック"));
        QCOMPARE(box.fontSize, 24.0);
        QVERIFY(box.bold);
        // Differs from a size change made in the entry window, where going from 12 to 24 points
        // moves the top up by 120 twips. Here the top stays at 5000.
        QCOMPARE(box.topTw, 5000);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextEdited);
        QVERIFY(f.views().picture(0)->height() > oldHeight * 3 / 2);

        // Cancel changes nothing.
        f.box().changeFont();
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.at(0).fontSize, 24.0);
    }

    // The size goes to the dialog as a whole number of pixels at 96 to the inch and returns in
    // whole points. 12 points are 16 pixels and survive. 11 points are 14.67 pixels, rounded to
    // 15, which is 11.25 points and comes back as 11. 10.5 points are exactly 14 pixels, so the
    // dialog shows 10.5, yet 10 comes back.
    void fontDialogSizeTravelsAsHeight_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("dialogSize");
        QTest::addColumn<double>("back");
        QTest::newRow("12") << 12.0 << 12.0 << 12.0;
        QTest::newRow("10.5 comes back as 10") << 10.5 << 10.5 << 10.0;
        QTest::newRow("11 is a 15 px cell") << 11.0 << 11.25 << 11.0;
    }
    void fontDialogSizeTravelsAsHeight()
    {
        QFETCH(double, size);
        QFETCH(double, dialogSize);
        QFETCH(double, back);
        FontPrompts prompts;
        TextStyle font{QStringLiteral("ＭＳ 明朝"), size, true, false, true, false, 255};
        QCOMPARE(ChooseFontDialog(prompts, font), 1);  // cancelled: unchanged
        QCOMPARE(font.fontSize, size);
        QCOMPARE(prompts.initial.pointSizeF(), dialogSize);
        QCOMPARE(prompts.initial.weight(), QFont::Bold);
        QVERIFY(prompts.initial.strikeOut());
        // Queues the very font the dialog was opened with, so this second call is an OK with
        // nothing changed. Any difference in the size therefore comes from the conversion and not
        // from the user.
        prompts.fonts.enqueue(prompts.initial);
        QCOMPARE(ChooseFontDialog(prompts, font), 0);
        QCOMPARE(font.fontSize, back);
        QVERIFY(font.bold && font.strikethru && !font.italic);
        QCOMPARE(font.foreColor, 255u);
    }

    void userFontIsStoredEvenWhenCancelled()
    {
        TextFixture f;
        TextStyle font = f.entry().entryFont();
        font.fontSize = 10.5;
        font.italic = true;
        // 16711680 is 0xFF0000. With red in the low byte this is pure blue, and the settings hold
        // it as a decimal string.
        font.foreColor = 16711680;
        f.entry().setEntryFont(font);
        // Choosing the user font command switches to the user font even if the dialog is
        // cancelled: the current entry font is written out as it stands and the menu tick moves
        // from mnuDefault to mnuUser. The size is stored as 10.5, without the rounding that a
        // confirmed dialog brings.
        f.text->entryCommands().chooseUserFont();  // the dialog is cancelled
        Settings &s = *f.settings;
        QCOMPARE(s.startup("UserFont"), QString("True"));
        QCOMPARE(s.startup("FontName"), QString("ＭＳ Ｐ明朝"));
        QCOMPARE(s.startup("FontSize"), QString("10.5"));
        QCOMPARE(s.startup("FontItalic"), QString("True"));
        QCOMPARE(s.startup("FontBold"), QString("False"));
        QCOMPARE(s.startup("ForeColor"), QString("16711680"));
        QVERIFY(f.shell.checked.value("mnuUser"));
        QVERIFY(!f.shell.checked.value("mnuDefault"));

        // Confirmed: the entry font takes the choice and it is stored.
        QFont chosen(QStringLiteral("IPAGothic"));
        chosen.setPointSizeF(16);
        chosen.setBold(true);
        f.prompts.fonts.enqueue(chosen);
        f.text->entryCommands().chooseUserFont();
        QCOMPARE(f.entry().entryFont().fontName, QString("IPAGothic"));
        QCOMPARE(s.startup("FontSize"), QString("16"));
        QCOMPARE(s.startup("FontBold"), QString("True"));
        QCOMPARE(f.entry().sizeList()->currentText(), QString("16"));

        // The next start begins with the stored font.
        TextFixture g([&](Settings &gs) {
            for (const QString &k : s.keys("Startup"))
                gs.setStartup(k, s.startup(k));
        });
        QCOMPARE(g.entry().entryFont().fontName, QString("IPAGothic"));
        QCOMPARE(g.entry().entryFont().fontSize, 16.0);
        QVERIFY(g.entry().entryFont().bold);
    }

    // The window and the settings are checked apart because the names differ: the entry font
    // becomes ＭＳ 明朝, while the stored FontName is ＭＳ Ｐ明朝. With UserFont set to False, the stored
    // name is not a record of what the window shows.
    void defaultFontCommand()
    {
        TextFixture f;
        TextStyle font = f.entry().entryFont();
        font.fontSize = 30;
        font.bold = true;
        f.entry().setEntryFont(font);
        f.text->entryCommands().useBuiltInFont();
        QCOMPARE(f.entry().entryFont().fontName, QString("ＭＳ 明朝"));
        QCOMPARE(f.entry().entryFont().fontSize, 12.0);
        QVERIFY(!f.entry().entryFont().bold);
        QCOMPARE(f.settings->startup("UserFont"), QString("False"));
        QCOMPARE(f.settings->startup("FontName"), QString("ＭＳ Ｐ明朝"));
        QVERIFY(f.shell.checked.value("mnuDefault"));
    }

    void placementAndMenuBarCommands()
    {
        TextFixture f;
        f.text->entryCommands().placeAtText(false);
        QVERIFY(!f.ws.textEntry.atText);
        QVERIFY(f.shell.checked.value("mnuW_n") && !f.shell.checked.value("mnuW_i"));
        // Hiding the menu bar takes away the title and the frame too. Both settings must come back
        // together when it is shown again, and each change is written to the settings at once.
        f.text->entryCommands().showMenuBar(false);
        QCOMPARE(f.entry().windowTitle(), QString());
        QVERIFY(f.entry().windowFlags() & Qt::FramelessWindowHint);
        // The controls, made on first use, take the choice made before.
        f.entry().entryField();
        QVERIFY(!f.entry().findChild<QMenu *>("mnuEdit")->menuAction()->isVisible());
        QCOMPARE(f.settings->startup("MenuBarShow"), QString("False"));
        f.text->entryCommands().showMenuBar(true);
        QCOMPARE(f.entry().windowTitle(), QString("文字入力"));
        QVERIFY(!(f.entry().windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(f.settings->startup("MenuBarShow"), QString("True"));

        // A resized window unticks the default size; mnuMiddle restores it.
        f.ws.textEntry.widthTw = 6000;
        f.ws.doc.textBoxes.append(TextBox{});
        f.entry().prepareNewText(1000, 1000);
        f.entry().cancel();
        f.refresh();
        QCOMPARE(f.ws.textEntry.widthTw, 6000);
        QVERIFY(!f.shell.checked.value("mnuMiddle"));
        f.text->entryCommands().defaultSize();
        QVERIFY(f.shell.checked.value("mnuMiddle"));
        QCOMPARE(f.ws.textEntry.widthTw, 10980);
        QCOMPARE(f.ws.textEntry.heightTw, 3180);
    }

    // Without a title bar the hint shows only when the window opens near the screen's bottom.
    void hintForWindowWithoutTitleBar_data()
    {
        // The window opens at a fixed distance from the screen's bottom. 2000 twips are less than
        // the default height of 3180, so the window does not fit there, while 4000 are enough. The
        // hint starts 120 twips to the right of the press, 800 + 120 = 920, but a press at 5000
        // gives 3000 and not 5120, so its left edge is limited.
        QTest::addColumn<bool>("menuBar");
        QTest::addColumn<int>("fromBottomTw");
        QTest::addColumn<double>("clickX");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("hintLeftTw");
        QTest::newRow("near bottom") << false << 2000 << 800.0 << true << 920;
        QTest::newRow("near bottom, right") << false << 2000 << 5000.0 << true << 3000;
        QTest::newRow("high up") << false << 4000 << 800.0 << false << 0;
        QTest::newRow("menu bar shown") << true << 2000 << 800.0 << false << 0;
    }
    void hintForWindowWithoutTitleBar()
    {
        QFETCH(bool, menuBar);
        QFETCH(int, fromBottomTw);
        QFETCH(double, clickX);
        QFETCH(bool, shown);
        QFETCH(int, hintLeftTw);
        TextFixture f;
        f.window.show();
        f.text->entryCommands().showMenuBar(menuBar);
        // Switches off placing at the text, so that the top set below decides where the window
        // opens. With placement at the text, the distance from the bottom would have no influence.
        f.text->entryCommands().placeAtText(false);
        const int screenTw = QGuiApplication::primaryScreen()->geometry().height() * 15;
        f.ws.textEntry.topTw = screenTw - fromBottomTw;
        f.ws.doc.textBoxes.append(TextBox{});
        f.entry().prepareNewText(clickX, 3000);
        QLabel *hint = f.views().hintLabel();
        QCOMPARE(hint->isVisibleTo(&f.window), shown);
        if (shown) {
            QCOMPARE(hint->text(), kBoxShiftHint);
            // The hint sits 180 twips above the press, 3000 - 180 = 2820, which is pixel 188. The
            // column is in twips as well and is divided by 15 for the widget position.
            QCOMPARE(hint->pos(), QPoint(hintLeftTw / 15, 2820 / 15));
            // A press in the entry field hides it.
            QTest::mousePress(f.entry().entryField()->viewport(), Qt::LeftButton);
            QVERIFY(!hint->isVisibleTo(&f.window));
        }
        f.entry().cancel();
        f.refresh();
        QVERIFY(!hint->isVisibleTo(&f.window));
    }

    // The window opens just under the text: below the start marker for new
    // text, below the box's first line for an edit, 45 twips to the left.
    void windowOpensAtTheText_data()
    {
        // The anchor is the lower edge of the first line. For new text it is the press plus half a
        // 12 point line, 3000 + 120. For the edited box it is the top plus a whole 24 point line,
        // 4500 + 480, as the box's top is known there.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QPoint>("anchorTw");
        QTest::newRow("new text under the marker") << false << QPoint(1500, 3000 + 120);
        QTest::newRow("edit under the first line") << true << QPoint(3000, 4500 + 480);
    }
    void windowOpensAtTheText()
    {
        QFETCH(bool, edit);
        QFETCH(QPoint, anchorTw);
        TextFixture f;
        // The text near the screen's top left, where the whole window fits under it.
        f.window.move(QPoint(40, 30) - QPoint(anchorTw.x() / 15, 0));
        f.window.show();
        if (edit) {
            f.addBox("box", 3000, 4500, 24);
            f.textTool().beginEdit(0);
        } else {
            TextBox pending;
            pending.leftTw = 1500;
            pending.topTw = 3000 - 120;
            f.ws.doc.textBoxes.append(pending);
            f.entry().prepareNewText(1500, 3000);
        }
        const QPoint anchor = f.canvas->mapToGlobal(QPoint(anchorTw.x() / 15, anchorTw.y() / 15));
        // 45 twips to the left are 3 pixels at 15 twips each. The default size of 10980 x 3180
        // twips is 732 x 212 pixels.
        QCOMPARE(f.entry().pos(), anchor - QPoint(3, 0));
        QCOMPARE(f.entry().size(), QSize(10980 / 15, 3180 / 15));

        // User position: where the window was last left.
        f.entry().move(120, 90);
        f.entry().cancel();
        f.refresh();
        f.text->entryCommands().placeAtText(false);
        f.ws.doc.textBoxes.append(TextBox{});
        f.entry().prepareNewText(1500, 3000);
        QCOMPARE(f.entry().pos(), QPoint(120, 90));
        f.entry().cancel();
        f.refresh();
    }

    // Near the screen's edges the window is moved onto the screen, and it is
    // put above the text (or left of it when there is no room above) rather
    // than over it.
    void windowStaysOnScreenBesideTheText_data()
    {
        QTest::addColumn<QPointF>("anchorAt");  // within the screen's available area, 0..1
        QTest::addColumn<double>("windowHeight");  // of the available height; 0: default size
        QTest::addColumn<QString>("side");
        QTest::newRow("middle") << QPointF(0.5, 0.5) << 0.0 << "below";
        QTest::newRow("top left") << QPointF(0.02, 0.05) << 0.0 << "below";
        QTest::newRow("near the bottom edge") << QPointF(0.1, 0.97) << 0.0 << "above";
        QTest::newRow("near the right edge") << QPointF(0.98, 0.3) << 0.0 << "below";
        QTest::newRow("bottom right corner") << QPointF(0.99, 0.99) << 0.0 << "above";
        // The height of 0.7 fits on neither side of a point at 0.6: there is 0.4 of the area below
        // and less than 0.6 above. The window can then only go beside the text, and at 0.98
        // across, the free room is on the left.
        QTest::newRow("tall window, no room above or below") << QPointF(0.98, 0.6) << 0.7 << "left";
    }
    void windowStaysOnScreenBesideTheText()
    {
        QFETCH(QPointF, anchorAt);
        QFETCH(double, windowHeight);
        QFETCH(QString, side);
        TextFixture f;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (windowHeight > 0)
            f.ws.textEntry.heightTw = int(screen.height() * windowHeight) * 15;
        // The press lands on the wanted screen point: the main window is
        // moved under it.
        const QPoint pressTw(1500, 3000);
        const QPoint target(screen.left() + int(screen.width() * anchorAt.x()),
                            screen.top() + int(screen.height() * anchorAt.y()));
        f.window.show();
        // Moves the main window by the difference between the wanted screen point and where the
        // press point, pixel (100, 200) of the canvas, is now. Mapping through the canvas takes in
        // the offset of the canvas inside the window.
        f.window.move(f.window.pos() + target - f.canvas->mapToGlobal(pressTw / 15));
        TextBox pending;
        pending.leftTw = pressTw.x();
        pending.topTw = pressTw.y() - 120;
        f.ws.doc.textBoxes.append(pending);
        f.entry().prepareNewText(pressTw.x(), pressTw.y());

        // The start marker, from the box's top down to the anchor, and the
        // line of text that grows rightwards from it.
        const QPoint anchor = f.canvas->mapToGlobal(QPoint(pressTw.x() / 15, (pressTw.y() + 120) / 15));
        // The zone the window must keep clear of: from the box's top at 2880 twips, pixel 192,
        // down to the row above the anchor at pixel 208, so 16 rows or one 12 point line. It runs
        // to the right edge of the screen, since the text grows that way.
        const QRect line(f.canvas->mapToGlobal(QPoint(pressTw.x() / 15, pending.topTw / 15)),
                         QPoint(screen.right(), anchor.y() - 1));
        const QRect frame = f.entry().frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        QVERIFY(!frame.contains(f.canvas->mapToGlobal(pressTw / 15)));
        QVERIFY(!frame.intersects(line));
        // The window touches the text without a gap. A QRect built from two points includes both,
        // so its last row is anchor.y() - 1 and a window below starts at anchor.y(). In the same
        // way, one above ends a row before the line's top and one on the left ends a column before
        // the anchor.
        if (side == "below")
            QCOMPARE(frame.top(), anchor.y());
        else if (side == "above")
            QCOMPARE(frame.bottom(), line.top() - 1);
        else
            QCOMPARE(frame.right(), anchor.x() - 1);
        f.entry().cancel();
        f.refresh();
    }

    // Ctrl + drag in the entry field moves the whole window.
    void ctrlDragMovesTheWindow()
    {
        TextFixture f;
        f.ws.doc.textBoxes.append(TextBox{});
        f.entry().prepareNewText(1500, 3000);
        f.entry().show();
        const QPoint start = f.entry().pos();
        QWidget *viewport = f.entry().entryField()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        QCOMPARE(viewport->cursor().shape(), Qt::SizeAllCursor);
        // Built by hand so that it carries the held left button and Ctrl along with the new point.
        // For a move, the button that caused the event is NoButton, and the held ones go in the
        // argument after it.
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 30), viewport->mapToGlobal(QPointF(50, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 30));
        // The drag goes from (10, 10) to (50, 30), a step of (40, 20). The release is given in
        // viewport coordinates of a window that has moved by then, so it lies further on the
        // screen, and the window must not follow it a second time.
        QCOMPARE(f.entry().pos(), start + QPoint(40, 20));
        QVERIFY(f.entry().entryText().isEmpty());  // the drag typed or selected nothing
        f.entry().cancel();
        f.refresh();
    }

    void inputMethodFromTheDesktop_data()
    {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<QByteArray>("xmodifiers");
        QTest::addColumn<QByteArray>("chosen");
        // XMODIFIERS names the input method after \"@im=\", and that part alone becomes the module
        // name. A QT_IM_MODULE that is already set wins, even when the two disagree, and with
        // neither given nothing is chosen.
        QTest::newRow("fcitx5") << QByteArray() << QByteArray("@im=fcitx") << QByteArray("fcitx");
        QTest::newRow("ibus") << QByteArray() << QByteArray("@im=ibus") << QByteArray("ibus");
        QTest::newRow("user's choice stays") << QByteArray("ibus") << QByteArray("@im=fcitx") << QByteArray("ibus");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray();
    }
    void inputMethodFromTheDesktop()
    {
        QFETCH(QByteArray, preset);
        QFETCH(QByteArray, xmodifiers);
        QFETCH(QByteArray, chosen);
        const QByteArray savedIm = qgetenv("QT_IM_MODULE"), savedX = qgetenv("XMODIFIERS"),
                         savedGtk = qgetenv("GTK_IM_MODULE");
        qputenv("QT_IM_MODULE", preset);
        qputenv("XMODIFIERS", xmodifiers);
        // Removed so that a value from the desktop the test happens to run on cannot influence the
        // choice.
        qunsetenv("GTK_IM_MODULE");
        ChooseInputMethod();
        // The result is read before the old values go back, and it is compared after that. A
        // failing QCOMPARE leaves the function at once, so comparing first would leave the changed
        // environment to the tests that follow.
        const QByteArray got = qgetenv("QT_IM_MODULE");
        qputenv("QT_IM_MODULE", savedIm);
        qputenv("XMODIFIERS", savedX);
        qputenv("GTK_IM_MODULE", savedGtk);
        QCOMPARE(got, chosen);
    }

    void viewsFollowTheModel()
    {
        TextFixture f;
        f.addBox(QStringLiteral("一行目の長い行です\r\n短い"), 1500, 3000);
        f.addBox("b", 2000, 2000, 12, 45);
        f.addBox("c", 3000, 3000);
        TextLabelView *first = f.views().label(0);
        const int pitch = LineHeightPx(12, f.ws.scale);
        QCOMPARE(first->height(), 2 * pitch);
        // The first line has nine characters, each about one line height wide, so an unwrapped
        // label is clearly wider than six. The height of two lines above confirms that the break
        // in the text is the only one.
        QVERIFY(first->width() > 6 * pitch);  // one long line, not wrapped
        QCOMPARE(first->pos(), QPoint(100, 200));

        // Taking away the last and the first box leaves the turned one, which moves from index 1
        // to index 0. Index 0 showed an upright label until now, so rebuild has to swap it for a
        // picture and drop the widgets of the old index.
        f.ws.doc.textBoxes.removeLast();
        f.ws.doc.textBoxes.removeFirst();
        f.views().rebuild();
        QCOMPARE(f.views().widgetCount(), 1);
        QVERIFY(f.views().picture(0) && f.views().picture(0)->isVisibleTo(&f.window));
        QVERIFY(!f.canvas->findChild<QWidget *>("imgTitle(1)"));

        f.ws.doc.textBoxes.clear();
        // With no boxes left, the widgets of index 0 stay in existence but hidden, so label(0) and
        // picture(0) can still be asked for. Code that takes a non-null widget as proof of a box
        // would be wrong here.
        f.views().rebuild();
        QVERIFY(f.views().label(0));
        QVERIFY(!f.views().label(0)->isVisibleTo(&f.window));
        QVERIFY(!f.views().picture(0)->isVisibleTo(&f.window));
    }
};

// Creates the QApplication the widgets and fonts need and runs the slots of the class. Since the
// class with Q_OBJECT is defined in a source file and not a header, its generated moc code has to
// be included after it.
QTEST_MAIN(TestText)
#include "test_text.moc"
