/*
 * Drives the commands that save, open, erase, start and drop a layout through a real main window,
 * and checks what the user is asked and what state is left. A test builds a fixture whose layout
 * counts as changed, queues the answers and file names the dialogs will take, runs a command, then
 * reads the recorded questions, the document, the undo state and the window's fields. The queues
 * must be filled before the command runs and in the order the dialogs appear. The tests share one
 * temporary folder and a two-box layout file written at the start, which the open and drop tests
 * read. The last test looks at the table of commands itself.
 */
#include "canvas_tools.h"
#include "canvas_widget.h"
#include "commands.h"
#include "document_commands.h"
#include "edit_view.h"
#include "main_window.h"
#include "overlay_commands.h"
#include "overlay_file.h"
#include "form_image.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "test_pictures.h"
#include "text_items.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Asked before a changed layout is replaced. The drop test also counts this text to tell the
// layout question from other messages.
const QString kSaveData = QStringLiteral("文字（図形・画像）データの変更を保存しますか？");

// One window, its commands and a changed layout of one text box and one line.
struct Fixture {
    explicit Fixture(const QString &ini) : settings(ini), window(settings, prompts)
    {
        window.load({"pelorin"});
        TextBox box;
        box.caption = QStringLiteral("変更");
        ws().doc.textBoxes.append(box);
        const int r = ws().doc.items.append();
        ws().doc.items.Kind(r) = 1;
        // The layout above is written straight into the document, so the changed mark is set by
        // hand. Without it the commands would replace the layout without asking.
        ws().doc.modified = true;
        // Any operation other than None will do here: it lets a test see whether a command cleared
        // the undo state.
        ws().undo.lastOperation = UndoOp::TextAdded;
        window.canvasTools().select(ToolState::Select, ToolOrigin::Tool);
    }
    Workspace &ws() { return window.workspace(); }
    OverlayCommands *commands() { return &window.overlay(); }
    TextEntryWindow &entry() { return window.text().entryWindow(); }
    // Gives the entry window a font other than the default, to see it reset.
    void setOtherEntryFont()
    {
        // Differs from the default in the font name alone, which is enough for the comparison
        // below to notice that no reset took place.
        TextStyle other = TextEntryWindow::defaultFont();
        other.fontName = QStringLiteral("IPAGothic");
        entry().setEntryFont(other);
    }
    bool entryFontReset() const
    {
        // The cast is needed because the accessor is not const; the font is only read.
        return const_cast<Fixture *>(this)->entry().entryFont() == TextEntryWindow::defaultFont();
    }
    QString fileNameBox() { return window.findChild<QLineEdit *>("txtOpenFileName")->text(); }
    bool enabled(const char *name) { return window.commands().menu(name)->isEnabled(); }

    // The window is constructed from the settings and prompts, so these stay declared before it
    // and outlive it.
    Settings settings;
    ScriptedPrompts prompts;
    MainWindow window;
};

}  // namespace

class TestOverlayCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveThenOpen();
    void saveCancelledOrFailed();
    void questionBeforeReplacing_data();
    void questionBeforeReplacing();
    void erase_data();
    void erase();
    void newDocument();
    void drop_data();
    void drop();
    void savedFileIsTheCurrentFile();
    void refusedAndUnreadableFiles();
    void menuNames();

private:
    QString file(const QString &name) const { return dir_.filePath(name); }
    // Shared by all tests of the class, so a file made by one is still there for the next. File
    // names are chosen with that in mind.
    QTemporaryDir dir_;
    QString saved_;  // an overlay file with two text boxes
};

void TestOverlayCommands::initTestCase()
{
    Document doc;
    // A fixture starts with one text box. Two boxes here let a test tell by the count alone
    // whether this file has replaced the layout.
    doc.textBoxes.resize(2);
    doc.textBoxes[1].caption = QStringLiteral("二");
    saved_ = file("two.sht");
    QVERIFY(overlay::WriteOverlayFile(saved_, doc).ok());
}

void TestOverlayCommands::saveThenOpen()
{
    Fixture f(file("save.ini"));
    // A stale name, so that the check after saving proves the command set it from the file.
    f.ws().doc.printDocName = QStringLiteral("x");
    f.prompts.files << file("layout");  // no extension given
    QVERIFY(f.commands()->saveOverlay());
    QCOMPARE(f.prompts.fileRequests.size(), 1);
    const Prompts::FileRequest &save = f.prompts.fileRequests[0];
    QCOMPARE(save.title, QStringLiteral("文字（図形・画像）データの保存"));
    QCOMPARE(save.filters, QStringList{QStringLiteral("文字(図形・画像)データファイル(*.sht)")});
    QCOMPARE(save.folder, Settings::defaultFolder());  // no TxtPath stored yet: documents, not the program's folder
    QVERIFY(save.folder != f.ws().programDir && QDir(save.folder).exists());
    QVERIFY(QFile::exists(file("layout.sht")));
    QVERIFY(!f.ws().doc.modified);
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("layout"));
    // The folder of the saved file is remembered. The open dialog further down is expected to
    // start there.
    QCOMPARE(f.settings.startup("TxtPath"), dir_.path());

    // Opening it again: the state after reading.
    f.ws().doc.clearOverlay();
    // The name, labels, points and entry font are all put out of their resting state first;
    // otherwise the checks after opening would pass even if nothing were reset.
    f.ws().doc.printDocName = QStringLiteral("x");
    f.window.findChild<QLabel *>("Label2")->setText("｛変更");
    f.window.findChild<QLabel *>("Label4")->setText("終点");
    f.window.ShowPoint(100, 100);
    f.setOtherEntryFont();
    f.prompts.files << file("layout.sht");
    // Saving cleared the changed mark, so this opens without the question about unsaved data. The
    // last check of the test relies on that.
    f.commands()->openOverlay();
    const Prompts::FileRequest &open = f.prompts.fileRequests[1];
    QCOMPARE(open.title, QStringLiteral("文字（図形・画像）データを開く"));
    QCOMPARE(open.folder, dir_.path());
    QVERIFY(open.filters.at(0).startsWith(QStringLiteral("文字(図形・画像)データファイル(*.SHT)")));
    // Files of the .zar kind can still be picked in the dialog, although opening one is answered
    // with a refusal, as a later test shows.
    QVERIFY(open.filters.at(0).contains("*.sht") && open.filters.at(0).contains("*.zar"));
    QCOMPARE(f.ws().doc.textBoxes.size(), 1);
    QCOMPARE(f.ws().doc.textBoxes[0].caption, QStringLiteral("変更"));
    QCOMPARE(f.ws().doc.items.count(), 1);
    QVERIFY(!f.ws().doc.modified);
    QCOMPARE(int(f.ws().undo.lastOperation), 0);
    QCOMPARE(ToolNumber(f.ws().tool()), 0);
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("layout"));
    QVERIFY(f.entryFontReset());
    // The file box keeps the extension, while the print name above drops it.
    QCOMPARE(f.fileNameBox(), QStringLiteral("layout.sht"));
    QCOMPARE(f.window.findChild<QLabel *>("Label2")->text(), QString());
    QCOMPARE(f.window.findChild<QLabel *>("lblEnd")->text(), QString());
    // This label goes back to its starting text, unlike the two above, which are emptied.
    QCOMPARE(f.window.findChild<QLabel *>("Label4")->text(), QStringLiteral("始点"));
    QVERIFY(f.enabled("mnuText") && f.enabled("mnuCGdel") && f.enabled("mnuNew"));
    QVERIFY(f.prompts.asked.isEmpty());
}

void TestOverlayCommands::saveCancelledOrFailed()
{
    Fixture f(file("cancel.ini"));
    // A folder is stored beforehand so that the cancel can be seen to clear it.
    f.settings.setStartup("TxtPath", dir_.path());
    // No file name is queued, which the scripted dialog reports as a cancel.
    QVERIFY(!f.commands()->saveOverlay());  // the dialog is cancelled
    QCOMPARE(f.prompts.beeps, 1);
    QCOMPARE(f.settings.startup("TxtPath"), QString());
    QVERIFY(f.ws().doc.modified);

    // A folder that cannot exist: the user is told, the layout stays changed.
    const QString blocker = file("blocker");
    QFile b(blocker);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.close();
    // The parent of this path is an ordinary file, so no folder can be made there and the write
    // fails whatever rights the user running the test has.
    f.prompts.files << blocker + "/a.sht";
    QVERIFY(!f.commands()->saveOverlay());
    // Still only one message in total: the cancelled save before it beeped but asked nothing.
    QCOMPARE(f.prompts.asked.size(), 1);
    QVERIFY(f.prompts.lastText().startsWith(QStringLiteral("文字（図形・画像）データを保存できませんでした。")));
    QCOMPARE(f.prompts.asked[0].icon, Prompts::Icon::Critical);
    QVERIFY(f.ws().doc.modified);
}

// Three commands with four outcomes each give twelve rows. The layout is replaced after No, or
// after Yes when the save goes through. A save cancelled after Yes stops the command just as
// Cancel does.
void TestOverlayCommands::questionBeforeReplacing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");  // Prompts::Answer
    QTest::addColumn<bool>("saveChosen");  // Yes: a file is given to the save dialog
    QTest::addColumn<bool>("replaced");

    using A = Prompts::Answer;
    const QString open = QStringLiteral("文字(図形・画像)データを開く");
    const QString erase = QStringLiteral("文字(図形・画像)データを消去");
    const QString newDoc = QStringLiteral("新規作成");
    for (const auto &[command, title] : {std::pair{QStringLiteral("mnuOpen2"), open},
                                         std::pair{QStringLiteral("mnuCGdel"), erase},
                                         std::pair{QStringLiteral("mnuNew"), newDoc}}) {
        QTest::addRow("%s no", qPrintable(command)) << command << title << int(A::No) << false << true;
        QTest::addRow("%s cancel", qPrintable(command)) << command << title << int(A::Cancel) << false << false;
        QTest::addRow("%s yes, save cancelled", qPrintable(command)) << command << title << int(A::Yes) << false << false;
        QTest::addRow("%s yes, saved", qPrintable(command)) << command << title << int(A::Yes) << true << true;
    }
}

void TestOverlayCommands::questionBeforeReplacing()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(int, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, replaced);

    Fixture f(file("questions.ini"));
    f.prompts.answers << Prompts::Answer(answer);
    // The row's name goes into the file name, with spaces replaced, as in q-mnuNew_yes,_saved.sht.
    // Each row thus has its own file, and one left by an earlier row cannot satisfy the check that
    // a save happened.
    const QString savedTo = file(QStringLiteral("q-%1.sht").arg(QTest::currentDataTag()).replace(' ', '_'));
    // The save dialog comes before the open dialog, so its file is queued first. An empty name
    // stands for a cancelled dialog.
    if (Prompts::Answer(answer) == Prompts::Answer::Yes)
        f.prompts.files << (saveChosen ? savedTo : QString());
    // Queued for every answer; when the command stops at the question or the save, the name is
    // simply left unused.
    if (command == QLatin1String("mnuOpen2"))
        f.prompts.files << saved_;
    const CommandKey key = command == QLatin1String("mnuOpen2") ? cmd::mnuOpen2
                           : command == QLatin1String("mnuCGdel") ? cmd::mnuCGdel
                                                                  : cmd::mnuNew;
    f.window.runCommand(key);

    // One question even for New, because the fixture has no changed form image to ask about.
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked[0].title, title);
    QCOMPARE(f.prompts.asked[0].text, kSaveData);
    QCOMPARE(f.prompts.asked[0].buttons, Prompts::Buttons::YesNoCancel);
    QCOMPARE(f.prompts.asked[0].icon, Prompts::Icon::Question);
    QCOMPARE(QFile::exists(savedTo), saveChosen);
    // Opening brings in the two boxes of the shared file, while erasing and New leave none. A
    // stopped command keeps the fixture's single box.
    const int boxesAfter = command == QLatin1String("mnuOpen2") ? 2 : 0;
    QCOMPARE(f.ws().doc.textBoxes.size(), replaced ? boxesAfter : 1);
    // The mark is cleared exactly when the layout was replaced. After a stopped command it must
    // remain, or the next command would discard the changes without asking.
    QCOMPARE(f.ws().doc.modified, !replaced);
    QCOMPARE(f.ws().undo.lastOperation, replaced ? UndoOp::None : UndoOp::TextAdded);
}

void TestOverlayCommands::erase_data()
{
    QTest::addColumn<bool>("formShown");
    QTest::newRow("with a form image") << true;
    QTest::newRow("without a form image") << false;
}

void TestOverlayCommands::erase()
{
    QFETCH(bool, formShown);
    Fixture f(file("erase.ini"));
    f.ws().doc.modified = false;  // no question
    // Both groups of commands are switched on first, so an entry found disabled afterwards was
    // disabled by the erase.
    f.window.EnableFormCommands();
    f.window.EnableDataCommands();
    // Only the flag is set, with no picture behind it; the flag decides which commands remain.
    f.ws().formImage.shown = formShown;
    f.commands()->eraseOverlay();

    QVERIFY(f.prompts.asked.isEmpty());
    QVERIFY(!f.ws().doc.hasOverlayItems());
    QCOMPARE(int(f.ws().undo.lastOperation), 0);
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("名称未設置"));
    QCOMPARE(f.fileNameBox(), QStringLiteral("File Name"));
    QVERIFY(!f.enabled("mnuText") && !f.enabled("mnuCGdel"));
    QVERIFY(!f.window.commands().button1("Close_C")->isEnabled());
    QVERIFY(!f.window.commands().button1("Del_C")->isEnabled());
    // The form commands stay with a form image; otherwise the empty state.
    QCOMPARE(f.enabled("mnuPic"), formShown);
    QCOMPARE(f.enabled("mnuNew"), formShown);
}

void TestOverlayCommands::newDocument()
{
    Fixture f(file("new.ini"));
    f.ws().formImage.modified = true;
    f.ws().formImage.shown = true;
    f.window.SetFormPicture(quarters(794, 1123));
    f.setOtherEntryFont();
    const QString saveForm = QStringLiteral("表示中のフォームを保存しますか？");

    // The form image is asked about first; when that stops, nothing changes.
    f.prompts.answers << Prompts::Answer::Cancel;
    // Cancel at the form question ends the command, so the question about the layout is not
    // reached and only one is recorded.
    f.window.document().newDocument();
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked[0].title, QStringLiteral("新規作成"));
    QCOMPARE(f.prompts.asked[0].text, saveForm);
    QVERIFY(f.ws().doc.hasOverlayItems());
    QVERIFY(f.ws().formImage.shown);

    // Then the overlay question; No empties everything.
    f.prompts.asked.clear();
    // Taken in the order of asking: the first No is for the form image, the second for the layout.
    f.prompts.answers << Prompts::Answer::No << Prompts::Answer::No;
    f.window.document().newDocument();
    QCOMPARE(f.prompts.asked.size(), 2);
    QCOMPARE(f.prompts.asked[0].text, saveForm);
    QCOMPARE(f.prompts.asked[1].title, QStringLiteral("新規作成"));
    QCOMPARE(f.prompts.asked[1].text, kSaveData);
    QVERIFY(!f.ws().doc.hasOverlayItems());
    // mnuDefault is checked, so the entry font is reset; the form leaves the canvas.
    QVERIFY(f.entryFontReset());
    QVERIFY(!f.ws().formImage.shown);
    // The picture itself has to be gone from the canvas, not just the flag that says it is shown.
    QVERIFY(f.window.view().canvas()->background().isNull());
    QVERIFY(!f.ws().formImage.modified && !f.ws().doc.modified);
    QCOMPARE(ToolNumber(f.ws().tool()), 0);
    QCOMPARE(int(f.ws().undo.lastOperation), 0);
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("名称未設置"));
    QVERIFY(!f.enabled("mnuNew") && !f.enabled("mnuPic"));

    // With the user's own font chosen, the entry font stays.
    f.ws().textEntry.userFont = true;
    // The font is changed again because the previous New reset it.
    f.setOtherEntryFont();
    // No answers are queued: the New before this left both the form and the layout unchanged, so
    // nothing is asked.
    f.window.document().newDocument();
    QVERIFY(!f.entryFontReset());
}

void TestOverlayCommands::drop_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dataModified");
    // The 0 in some rows is a filler; those drops do not ask about the layout.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("taken");  // "form", "overlay" or "" (nothing opened)
    QTest::addColumn<int>("boxes");      // text boxes afterwards

    using A = Prompts::Answer;
    // Form images go to the form image routines, whatever the overlay's state.
    QTest::newRow("x.PNG is a form image") << "x.PNG" << true << 0 << "form" << 1;
    QTest::newRow("p.pdf is a form image") << "p.pdf" << false << 0 << "form" << 1;
    // Unlike in the open dialog, a dropped .zar brings no layout and no question about the current
    // one, even when it has changes.
    QTest::newRow("x.zar does nothing") << "x.zar" << true << 0 << "" << 1;
    QTest::newRow("sht opens the overlay") << "two.sht" << false << 0 << "overlay" << 2;
    QTest::newRow("SHT in capitals") << "TWO.SHT" << false << 0 << "overlay" << 2;
    QTest::newRow("sht after No") << "two.sht" << true << int(A::No) << "overlay" << 2;
    // After Yes the dropped file is not opened, so the fixture's one box remains. In the menu
    // command, by contrast, a successful save is followed by the opening.
    QTest::newRow("sht after Yes saves only") << "two.sht" << true << int(A::Yes) << "" << 1;
    QTest::newRow("sht after Cancel") << "two.sht" << true << int(A::Cancel) << "" << 1;
}

void TestOverlayCommands::drop()
{
    QFETCH(QString, name);
    QFETCH(bool, dataModified);
    QFETCH(int, answer);
    QFETCH(QString, taken);
    QFETCH(int, boxes);

    Fixture f(file("drop.ini"));
    f.ws().doc.modified = dataModified;
    f.setOtherEntryFont();
    f.prompts.answers << Prompts::Answer(answer);
    // The .pdf and .zar rows keep the bare name, with no file made for them. The other rows get a
    // real file below.
    QString path = name;
    if (name == QLatin1String("TWO.SHT")) {
        path = file("TWO.SHT");
        QFile::remove(path);
        QVERIFY(QFile::copy(saved_, path));
    } else if (name == QLatin1String("two.sht")) {
        path = saved_;
    } else if (name == QLatin1String("x.PNG")) {
        path = file("x.PNG");
        QVERIFY(quarters(60, 80).save(path, "PNG"));
    }
    // Two paths are dropped, but each row's expectations follow from the first. The second file is
    // never created.
    f.window.document().dropFiles({path, file("second.png")});
    QCOMPARE(f.ws().doc.textBoxes.size(), boxes);
    // The entry font is reset only when a layout is opened, so it shows whether that happened
    // apart from the number of boxes.
    QCOMPARE(f.entryFontReset(), taken == QLatin1String("overlay"));
    if (name == QLatin1String("x.PNG"))
        QVERIFY(f.ws().formImage.shown);
    if (name == QLatin1String("p.pdf"))  // the form image routines answer for a PDF that is not there
        QCOMPARE(f.prompts.lastText(), kMsgFormNotRead.arg(QStringLiteral("p.pdf"), kMsgReasonMissing));
    // Only a dropped layout file can replace the layout, so only that case asks, whatever the case
    // of its extension.
    const bool askedData = dataModified && name.endsWith("sht", Qt::CaseInsensitive);
    int dataQuestions = 0;
    // Counted by text because the record may also hold other messages, such as the one about the
    // unreadable PDF.
    for (const auto &q : f.prompts.asked)
        dataQuestions += q.text == kSaveData;
    QCOMPARE(dataQuestions, int(askedData));
    if (askedData)
        QCOMPARE(f.prompts.asked[0].title, QStringLiteral("文字(図形・画像)データを開く"));
}

// The window follows the layout's file: a saved layout's name shows in the
// file box and the title, and the next save proposes it.
void TestOverlayCommands::savedFileIsTheCurrentFile()
{
    Fixture f(file("current.ini"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("ペロリン"));
    f.prompts.files << file("first.sht");
    QVERIFY(f.commands()->saveOverlay());
    // The request records the name proposed when the dialog opened, so it shows the state before
    // this save.
    QVERIFY(f.prompts.fileRequests.last().fileName.isEmpty());  // nothing to propose yet
    QCOMPARE(f.fileNameBox(), QStringLiteral("first.sht"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("ペロリン - first.sht"));
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("first"));  // the job's and the PDF's name

    f.prompts.files << file("second.sht");
    QVERIFY(f.commands()->saveOverlay());
    // The proposal is still the first file; the second becomes current only once this save is
    // done.
    QCOMPARE(f.prompts.fileRequests.last().fileName, QStringLiteral("first.sht"));
    QCOMPARE(f.fileNameBox(), QStringLiteral("second.sht"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("ペロリン - second.sht"));
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("second"));

    // An opened file is proposed too; after New nothing is.
    f.prompts.files << file("first.sht");
    // The save just before cleared the changed mark, so no answer is needed here.
    f.commands()->openOverlay();
    QCOMPARE(f.ws().doc.printDocName, QStringLiteral("first"));
    f.prompts.files << QString();
    // The dialog is cancelled, but its request is recorded all the same, and the proposed name is
    // all this step needs.
    f.commands()->saveOverlay();
    QCOMPARE(f.prompts.fileRequests.last().fileName, QStringLiteral("first.sht"));
    f.prompts.answers << Prompts::Answer::No;
    f.window.runCommand(cmd::mnuNew);
    QCOMPARE(f.ws().doc.printDocName, kDocNameAfterNew);
    f.prompts.files << QString();
    f.commands()->saveOverlay();
    QVERIFY(f.prompts.fileRequests.last().fileName.isEmpty());
}

// A file that gives no layout is said so, and the open layout stays as it is.
void TestOverlayCommands::refusedAndUnreadableFiles()
{
    Fixture f(file("refused.ini"));
    // With no changes there is no question before opening, so the recorded messages are the load
    // errors alone.
    f.ws().doc.modified = false;
    // A failed check in here leaves only this helper: the failure is recorded, but the test goes
    // on with its next step.
    const auto layoutKept = [&] {
        QCOMPARE(f.ws().doc.textBoxes.size(), 1);
        QCOMPARE(f.ws().doc.textBoxes[0].caption, QStringLiteral("変更"));
        QCOMPARE(f.ws().doc.items.count(), 1);
        // The box still shows its first text, because a file that could not be opened must not
        // become the current one.
        QCOMPARE(f.fileNameBox(), QStringLiteral("File Name"));
    };
    const QString zar = file("old.zar");
    QFile z(zar);
    QVERIFY(z.open(QIODevice::WriteOnly));
    z.write("\"ZarFile\",2\r\n");
    z.close();
    f.prompts.files << zar;
    f.commands()->openOverlay();
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked[0].title, QStringLiteral("ロードエラー"));
    QCOMPARE(f.prompts.asked[0].text, QStringLiteral("このファイルのサポートは終了しました。"));
    QCOMPARE(f.prompts.asked[0].icon, Prompts::Icon::Warning);
    layoutKept();

    // A file that vanished between the dialog and the read is reported.
    f.prompts.files << file("gone.sht");
    f.commands()->openOverlay();
    QCOMPARE(f.prompts.asked.size(), 2);
    QCOMPARE(f.prompts.asked[1].title, QStringLiteral("ロードエラー"));
    // The message has to name the full path, so the user can tell which file was meant.
    QVERIFY(f.prompts.lastText().contains(file("gone.sht")));
    layoutKept();

    // A text file or an empty file named as a layout holds none.
    for (const QByteArray &bytes : {QByteArray("just some notes\r\nnot a layout\r\n"), QByteArray()}) {
        const QString notes = file(bytes.isEmpty() ? "empty.sht" : "notes.sht");
        QFile n(notes);
        QVERIFY(n.open(QIODevice::WriteOnly));
        n.write(bytes);
        n.close();
        // Cleared on each pass so that the count and the first entry belong to the file just
        // tried.
        f.prompts.asked.clear();
        f.prompts.files << notes;
        f.commands()->openOverlay();
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked[0].title, QStringLiteral("ロードエラー"));
        QCOMPARE(f.prompts.lastText(),
                 QStringLiteral("このファイルは文字（図形・画像）データファイルではないため、開けませんでした。\n")
                     + notes);
        layoutKept();
        // A refused file must not leave the layout marked as changed either.
        QVERIFY(!f.ws().doc.modified);
    }

    // A damaged file shows what could be read, with a warning.
    const QString whole = file("whole.sht");
    f.ws().doc.textBoxes = {TextBox{}, TextBox{}};
    f.ws().doc.items.clear();  // the second text box ends the file
    f.prompts.files << whole;
    QVERIFY(f.commands()->saveOverlay());
    QFile cut(whole);
    // Opened for reading and writing because write-only access would empty the file before it
    // could be shortened.
    QVERIFY(cut.open(QIODevice::ReadWrite));
    QVERIFY(cut.resize(cut.size() - 20));  // into the second text box
    cut.close();
    f.prompts.asked.clear();
    f.prompts.files << whole;
    f.commands()->openOverlay();
    // The first box is read whole and kept, and the cut second one is dropped. The partial layout
    // therefore replaces the open one, unlike the refused files above.
    QCOMPARE(f.ws().doc.textBoxes.size(), 1);
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked[0].title, QStringLiteral("ロードエラー"));
    QVERIFY(f.prompts.lastText().startsWith(QStringLiteral("ファイルの一部が読めませんでした。")));
    QVERIFY(f.prompts.lastText().contains(whole));

    // Cancelling the open dialog beeps and keeps the layout.
    f.ws().doc.textBoxes = {TextBox{}};
    f.commands()->openOverlay();
    // The count covers the whole test, so this also shows that none of the failed loads beeped.
    QCOMPARE(f.prompts.beeps, 1);
    QCOMPARE(f.ws().doc.textBoxes.size(), 1);
}

// Every entry and button of the window runs exactly one handler, and a
// name that no entry has is refused.
void TestOverlayCommands::menuNames()
{
    Fixture f(file("menu.ini"));
    // In the finished window every command is bound, so the list of problems is empty. The set
    // built below shows that the list does report them.
    QVERIFY(f.window.commands().bindingProblems().isEmpty());

    QWidget owner;
    QMenuBar bar(&owner);
    // A new set knows the commands but has no handlers, so each one is a problem until it is
    // bound.
    CommandSet fresh(&bar, &owner);
    QVERIFY(fresh.bindingProblems().contains(QStringLiteral("mnuOpen2 has no handler")));
    QVERIFY(!fresh.bind(CommandKey{"mnuOpen3"}, [] {}));
    QVERIFY(fresh.bind(cmd::mnuOpen2, [] {}));
    // A second handler for the same command is refused, so one entry cannot run two actions.
    QVERIFY(!fresh.bind(cmd::mnuOpen2, [] {}));
    // Read after all the attempts. Refused bindings are remembered as problems, while the missing
    // handler for mnuOpen2 disappears from the list once its first binding succeeds.
    const QStringList problems = fresh.bindingProblems();
    QVERIFY(problems.contains(QStringLiteral("no command is named mnuOpen3")));
    QVERIFY(problems.contains(QStringLiteral("mnuOpen2 is bound twice")));
    QVERIFY(!problems.contains(QStringLiteral("mnuOpen2 has no handler")));
}

// The tests create widgets, so they need the main function that sets up a full application object.
QTEST_MAIN(TestOverlayCommands)
#include "test_overlay_commands.moc"
