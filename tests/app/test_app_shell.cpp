/*
 * Tests the program's shell, from pure calculations up to the running program. The layout, wheel
 * and drag rules are called as plain functions with tables of expected numbers; most window tests
 * build a MainWindow in this process with its own settings file and a ScriptedPrompts object,
 * which hands out queued answers and records what was asked. Start, lock and signal behaviour is
 * tested on the real executable in a child process with its own environment. The usual order in a
 * window test is settings, prompts, window, load, then a command or a close, followed by checks on
 * the model, the widgets and the recorded questions.
 */
#include "canvas_widget.h"
#include "command_line.h"
#include "commands.h"
#include "edit_view.h"
#include "form_image.h"
#include "overlay_file.h"
#include "recovery_file.h"
#include "text_items.h"
#include "main_window.h"
#include "qt_prompts.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "startup.h"
#include "view_layout.h"

#include <QImage>
#include <QLineEdit>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <csignal>
#include <future>
#include <thread>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// Qt Test runs the private slots in the order they are declared here, not in the order of their
// bodies, and a slot ending in _data fills the table for the slot of the same name. The order
// matters near the end: endedBySignal signals child processes, but unsavedLayoutIsRecovered calls
// endBySignal in this process and therefore has to stay last.
class TestAppShell : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void layoutNeedsHeight();
    void wheel_data();
    void wheel();
    void autoScroll_data();
    void autoScroll();
    void settingsDefaultsAndCase();
    void commandLine_data();
    void commandLine();
    void commandLineOpensEachFile();
    void firstStartIsMaximisedAndCentred();
    void windowDoesNotWaitForThePrintServer();
    void closeStoresWindowValues_data();
    void closeStoresWindowValues();
    void closeQuestions();
    void commandsAfterStart();
    void wheelOverCanvasScrolls();
    void statusReadoutsInReadingOrder();
    void menuEntries_data();
    void menuEntries();
    void toolbars();
    void helpAndAbout();
    void formImageCommandStates();
    void secondInstanceRefused();
    void endedBySignal();
    void noDisplaySaysSo();
    // Before the ending by a signal in this process, which ends every
    // event loop that starts after it.
    void recoveryQuestionIsSeenWhole();
    void unsavedLayoutIsRecovered();

private:
    // One folder for the whole run. The tests name different settings files in it, so values
    // stored by one do not reach another; a new test needs a file name of its own.
    QTemporaryDir dir_;
};

// The expected values hang together. In the portrait rows width and horizontal maximum add up to
// 12582 (12000 + 582), which is the width of the first row without a horizontal bar. At 12560 the
// difference would be 22, but the row expects 40, the least range. The vertical bar is 1470 twips
// shorter than the window in the narrow rows and 1215 in the wide ones; the 255 between them is
// the strip the horizontal bar takes.
void TestAppShell::layout_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<double>("frameLeft");
    QTest::addColumn<double>("vHeight");
    // 15 twips per pixel, so 12 px = 180 twips; the side ruler adds 16 px = 240 twips to the frame.
    QTest::newRow("portrait narrow 12000") << 12000.0 << 10000.0 << false << false << 582 << 8475 << 0.0 << 8530.0;
    QTest::newRow("portrait narrow floor 40") << 12560.0 << 10000.0 << false << false << 40 << 8475 << 0.0 << 8530.0;
    QTest::newRow("portrait wide") << 12582.0 << 10000.0 << false << true << 0 << 8475 << 217.0 << 8785.0;
    QTest::newRow("landscape wide") << 20000.0 << 12000.0 << true << true << 0 << 6475 << 1460.0 << 10785.0;
    QTest::newRow("landscape narrow") << 15000.0 << 9000.0 << true << false << 2515 << 9690 << 0.0 << 7530.0;
}

void TestAppShell::layout()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(bool, landscape);
    QFETCH(bool, wide);
    QFETCH(int, hMax);
    QFETCH(int, vMax);
    QFETCH(double, frameLeft);
    QFETCH(double, vHeight);
    const auto l = view::computeEditLayout(w, h, landscape, units::PixelScale{});
    // The result can be empty, as layoutNeedsHeight shows, so this check has to come before the
    // first use of l.
    QVERIFY(l);
    QCOMPARE(l->wide, wide);
    QCOMPARE(l->hscroll.shown, !wide);
    QCOMPARE(l->cornerShown, !wide);
    // The wide rows carry 0 for hMax only as a filler; nothing compares it when the horizontal bar
    // is hidden.
    if (!wide) {
        QCOMPARE(l->hscroll.maximum, hMax);
        QCOMPARE(l->hscroll.rect.top, h - 630);
        QCOMPARE(l->hscroll.rect.width, w - 255);
        // Halves go to the even number, here and in the steps below. In the narrow landscape row
        // 9690 / 20 = 484.5 gives a large step of 484, not 485, while in the portrait rows 8475 /
        // 50 = 169.5 gives a small step of 170. A plain round-up would fail the first of these.
        QCOMPARE(l->hscroll.smallStep, int(units::roundHalfEven(hMax / 40.0)));
    }
    QCOMPARE(l->vscroll.maximum, vMax);
    QCOMPARE(l->vscroll.largeStep, int(units::roundHalfEven(vMax / 20.0)));
    QCOMPARE(l->vscroll.smallStep, int(units::roundHalfEven(vMax / 50.0)));
    QCOMPARE(l->vscroll.rect.left, w - 255);
    QCOMPARE(l->vscroll.rect.height, vHeight);
    QCOMPARE(l->picture1.left, frameLeft);
    QCOMPARE(l->picture1.top, 840.0);
    QCOMPARE(l->grayBottom.width, l->picture1.width + 15);
}

// Pins the boundary from both sides: a height of 1999 twips gives no layout and 2000 gives one.
void TestAppShell::layoutNeedsHeight()
{
    QVERIFY(!view::computeEditLayout(12000, 1999, false, units::PixelScale{}));
    QVERIFY(view::computeEditLayout(12000, 2000, false, units::PixelScale{}));
}

// The step is 150 whatever the size of the delta; only its sign counts, and zero counts as down.
// So 100 goes to 250 for both -120 and 0, while 100 - 150 = -50 is held to 0 and 900 + 150 = 1050
// is held to the maximum of 1000.
void TestAppShell::wheel_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    QTest::newRow("down from 100") << 100 << -120 << 250;
    QTest::newRow("zero delta scrolls down") << 100 << 0 << 250;
    QTest::newRow("up from 100") << 100 << 120 << 0;
    QTest::newRow("down at maximum") << 1000 << -120 << 1000;
    QTest::newRow("down near maximum") << 900 << -240 << 1000;
}

void TestAppShell::wheel()
{
    QFETCH(int, value);
    QFETCH(int, delta);
    QFETCH(int, expected);
    QCOMPARE(view::wheelScroll(value, delta, 0, 1000), expected);
}

// A drag near the edge of the view: 15000 x 12000 twips inside, portrait
// page, canvas 90 twips in from the frame's left and 330 from its top.
void TestAppShell::autoScroll_data()
{
    // One step moves the bar by 21 horizontally and by 30 vertically, as in 100 to 121 and 100 to
    // 70. The point is held to the page only when the bar cannot move further: 14700 stays as it
    // is although the page is 11907 wide, because the bar still scrolls, but 19600 becomes 11907
    // once the bar is at its maximum.
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("scroll");      // h, v values
    QTest::addColumn<QPoint>("scrolled");
    QTest::addColumn<QPointF>("pinned");
    QTest::newRow("middle") << QPointF(5000, 5000) << QPoint(0, 0) << QPoint(0, 0) << QPointF(5000, 5000);
    QTest::newRow("right edge scrolls") << QPointF(14700, 5000) << QPoint(100, 0) << QPoint(121, 0)
                                        << QPointF(14700, 5000);
    QTest::newRow("right edge, scrolled out: page edge") << QPointF(19600, 5000) << QPoint(5000, 0)
                                                         << QPoint(5000, 0) << QPointF(11907, 5000);
    QTest::newRow("left edge at 0") << QPointF(10, 5000) << QPoint(0, 0) << QPoint(0, 0) << QPointF(0, 5000);
    QTest::newRow("left edge scrolls back") << QPointF(50, 5000) << QPoint(50, 0) << QPoint(29, 0)
                                            << QPointF(50, 5000);
    QTest::newRow("bottom scrolls") << QPointF(5000, 10500) << QPoint(0, 0) << QPoint(0, 30) << QPointF(5000, 10500);
    QTest::newRow("bottom, scrolled out: page foot") << QPointF(5000, 16900) << QPoint(0, 6000) << QPoint(0, 6000)
                                                     << QPointF(5000, 16840);
    QTest::newRow("top at 0") << QPointF(5000, -200) << QPoint(0, 0) << QPoint(0, 0) << QPointF(5000, 0);
    QTest::newRow("top scrolls back") << QPointF(5000, 0) << QPoint(0, 100) << QPoint(0, 70) << QPointF(5000, 0);
}

void TestAppShell::autoScroll()
{
    QFETCH(QPointF, point);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, scrolled);
    QFETCH(QPointF, pinned);
    // Each bar is given as its value followed by its maximum, horizontal before vertical. The
    // maxima 5000 and 6000 are the values at which the two "scrolled out" rows start.
    const view::ScrollState state{scroll.x(), 5000, scroll.y(), 6000};
    const view::AutoScroll r =
        view::autoScrollStep(point.x(), point.y(), state, 15000, 12000, 11907, 16840, units::PixelScale{});
    QCOMPARE(QPoint(r.hValue, r.vValue), scrolled);
    QCOMPARE(QPointF(r.xTw, r.yTw), pinned);
}

// Key names are matched without regard to case, and this has to hold for writing as well as
// reading. A second spelling must replace the first entry instead of adding one, or it would
// depend on the spelling which height is read back.
void TestAppShell::settingsDefaultsAndCase()
{
    Settings s(dir_.filePath("case.ini"));
    // Set before the first read so that the default for PicPath could be drawn from it; the check
    // below makes sure that it is not.
    s.setProgramDir("/opt/pelorin/");
    QCOMPARE(s.startup("FormState"), QStringLiteral("2"));
    QCOMPARE(s.startup("FormLeft"), QStringLiteral("100000"));
    QCOMPARE(s.startup("WinSizeW"), QStringLiteral("10980"));
    QCOMPARE(s.startup("FontName"), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(s.startup("ScanThreshold"), QStringLiteral("128"));
    QCOMPARE(s.startup("PicPath"), Settings::defaultFolder());  // not the read-only program folder
    QCOMPARE(s.startup("NowPrinter"), QString());
    QVERIFY(s.startupBool("WinPlace"));
    QVERIFY(!s.startupBool("UserFont"));

    s.setStartup("Formheight", "7000");
    QCOMPARE(s.startup("FormHeight"), QStringLiteral("7000"));
    s.setStartup("FORMHEIGHT", "7100");
    QCOMPARE(s.startup("formheight"), QStringLiteral("7100"));
    // Counts the stored keys themselves: a lookup that ignores case would find a value even if
    // both spellings had been written.
    QCOMPARE(s.keys("Startup").filter("formheight", Qt::CaseInsensitive).size(), 1);

    s.setStartup("FormWidth", "wide");  // unreadable numbers fall back to the default
    QCOMPARE(s.startupInt("FormWidth"), 9600);
    // Puts the values into the file before a second object reads it, so the last check is about
    // what was stored and not about what s remembers.
    s.sync();
    Settings again(dir_.filePath("case.ini"));
    QCOMPARE(again.startup("FormHEIGHT"), QStringLiteral("7100"));
}

// Covers how the arguments become one path and how the path's ending decides the kind. Surrounding
// quotes are dropped, arguments split at a blank are joined again with one, and upper or lower
// case in the ending makes no difference. An unknown ending such as .txt still gives its path, but
// the kind None. The kind travels as an int because the table column is declared as one.
void TestAppShell::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::newRow("none") << QStringList{"pelorin"} << QString() << int(CommandLineTarget::None);
    QTest::newRow("quoted SHT") << QStringList{"pelorin", "\"/home/u/書類 1/a.SHT\""} << "/home/u/書類 1/a.SHT"
                                << int(CommandLineTarget::Overlay);
    QTest::newRow("split by spaces") << QStringList{"pelorin", "/tmp/my", "form.Png"} << "/tmp/my form.Png"
                                     << int(CommandLineTarget::FormImage);
    QTest::newRow("pdf") << QStringList{"pelorin", "x.pdf"} << "x.pdf" << int(CommandLineTarget::FormImage);
    QTest::newRow("jpeg") << QStringList{"pelorin", "scan.jpeg"} << "scan.jpeg" << int(CommandLineTarget::FormImage);
    QTest::newRow("JPE") << QStringList{"pelorin", "scan.JPE"} << "scan.JPE" << int(CommandLineTarget::FormImage);
    QTest::newRow("gif") << QStringList{"pelorin", "x.gif"} << "x.gif" << int(CommandLineTarget::FormImage);
    QTest::newRow("other") << QStringList{"pelorin", "x.txt"} << "x.txt" << int(CommandLineTarget::None);
}

void TestAppShell::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(CommandLinePath(args), path);
    QCOMPARE(int(CommandLineKind(path)), kind);
}

// "pelorin form.png layout.sht" opens both, the form image first; a name
// with blanks is still one path; a list with a missing file stays one path.
void TestAppShell::commandLineOpensEachFile()
{
    // The blank in the name is the point: split at it, the name reaches the program as separate
    // arguments, which have to be joined again by looking at which files exist.
    const QString form = dir_.filePath("form one.png");
    QVERIFY(QImage(300, 400, QImage::Format_RGB32).save(form));
    const QString layout = dir_.filePath("layout.sht");
    Document doc;
    // Two boxes, so that the check on label(1) further down shows that more than the first one got
    // its live label.
    doc.textBoxes.resize(2);
    doc.textBoxes[0].caption = QStringLiteral("一");
    doc.textBoxes[1].caption = QStringLiteral("二");
    QVERIFY(overlay::WriteOverlayFile(layout, doc).ok());
    const QStringList spaced = form.split(QLatin1Char(' '));

    QCOMPARE(CommandLinePaths(QStringList{"pelorin"} + spaced), QStringList{form});
    QCOMPARE(CommandLinePaths({"pelorin", layout, form}), QStringList({form, layout}));
    QCOMPARE(CommandLinePaths({"pelorin", form, layout}), QStringList({form, layout}));
    // Since gone.png does not exist, the arguments are not taken as two files; they come back
    // joined by a blank as a single path.
    QCOMPARE(CommandLinePaths({"pelorin", layout, dir_.filePath("gone.png")}),
             QStringList{layout + " " + dir_.filePath("gone.png")});
    QCOMPARE(CommandLinePaths({"pelorin"}), QStringList());

    Settings s(dir_.filePath("both.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    // The layout is named first on purpose: both have to be open afterwards whatever the order of
    // the arguments.
    w.load({"pelorin", layout, form});
    QVERIFY(w.workspace().formImage.shown);
    QCOMPARE(w.workspace().doc.textBoxes.size(), 2);
    QCOMPARE(w.windowTitle(), QStringLiteral("ペロリン - layout.sht"));
    // The window is never shown in this test, so isVisible would be false for the label in any
    // case. isVisibleTo asks whether it would show together with the canvas.
    QVERIFY(w.text().views().label(1)->isVisibleTo(w.view().canvas()));
    QVERIFY(prompts.asked.isEmpty());

    // A file that is not there is said so, not passed over in silence.
    Settings s2(dir_.filePath("missing.ini"));
    ScriptedPrompts prompts2;
    MainWindow w2(s2, prompts2);
    w2.load({"pelorin", dir_.filePath("gone.png")});
    QCOMPARE(prompts2.asked.size(), 1);
    QCOMPARE(prompts2.asked[0].text, QStringLiteral("ファイルが見つかりません。"));
    QVERIFY(!w2.workspace().formImage.shown);
}

// The settings file does not exist yet, so the window works from the built-in defaults, among them
// FormState 2, which is the maximised state.
void TestAppShell::firstStartIsMaximisedAndCentred()
{
    Settings s(dir_.filePath("first.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin"});
    w.showAsStored();
    QVERIFY(w.isMaximized());
    QCOMPARE(w.objectName(), QStringLiteral("Form1"));
    // Un-maximised, the window is three quarters of the screen, centred
    // (not the 640 x 449 stand-in, too small to work in).
    w.showNormal();
    const QRect free = w.screen()->availableGeometry();
    // Three quarters of the free area, but not less than 640 x 449: a screen 800 pixels wide gives
    // 600, which is raised to 640.
    QCOMPARE(w.width(), qMax(640, free.width() * 3 / 4));
    QCOMPARE(w.height(), qMax(449, free.height() * 3 / 4));
    QVERIFY(qAbs(w.frameGeometry().center().x() - free.center().x()) <= 4);  // give or take the frame
    QCOMPARE(w.workspace().doc.printDocName, QStringLiteral("名称未設定"));
    QVERIFY(!w.workspace().formImage.shown);
    // Other code appends file names to tempDir directly, as closeQuestions does with Pelorin.TMP,
    // so the closing slash is part of the contract.
    QVERIFY(w.workspace().tempDir.endsWith('/'));
    // Masks out the read bits of group and others and expects none of them to be left: the work
    // folder can hold the user's text and pictures.
    QCOMPARE(QFileInfo(w.workspace().tempDir).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
}

namespace {

// Builds the print server's answer for a system with a single queue that knows a single paper, A4.
// The size is in points: 210 mm / 25.4 x 72 = 595.28 and 297 mm / 25.4 x 72 = 841.89. The name is
// used three times, in the list of queues, beside that list and in the description, so that they
// agree.
QueueSurvey oneQueue(const QString &name)
{
    QueueDescription queue;
    queue.name = name;
    QueueMedia a4;
    a4.keyword = QStringLiteral("A4");
    a4.text = QStringLiteral("A4");
    a4.sizePt = QSizeF(595.28, 841.89);
    a4.paperCode = 9;
    queue.media = {a4};
    queue.defaultMedia = a4.keyword;
    return {{name}, name, queue};
}

// The boxes are looked up by object name and used without a null check, so renaming txtPrinter or
// txtPaper in the window crashes these tests instead of failing them.
QString printerBox(MainWindow &w) { return w.findChild<QLineEdit *>(QStringLiteral("txtPrinter"))->text(); }
QString paperBox(MainWindow &w) { return w.findChild<QLineEdit *>(QStringLiteral("txtPaper"))->text(); }

}  // namespace

// The print server's answer, asked for at the start, is applied when it
// comes; the window shows the remembered printer meanwhile, and a command
// waits for the answer before it runs.
void TestAppShell::windowDoesNotWaitForThePrintServer()
{
    Settings s(dir_.filePath("printers-ahead.ini"));
    s.setStartup(QStringLiteral("NowPrinter"), QStringLiteral("PelorinLater"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    // The promise stays open while load runs. If load waited for the future, the test would hang
    // here, since nothing sets the value until after the next two checks.
    std::promise<QueueSurvey> answer;
    w.load({"pelorin"}, answer.get_future());
    QCOMPARE(printerBox(w), QStringLiteral("PelorinLater"));
    QVERIFY(paperBox(w).isEmpty());
    answer.set_value(oneQueue(QStringLiteral("PelorinLater")));
    // The answer is applied from the event loop, which QTRY keeps running; a plain check straight
    // after set_value would still find the paper box empty.
    QTRY_VERIFY_WITH_TIMEOUT(!paperBox(w).isEmpty(), 30000);
    QVERIFY2(paperBox(w).startsWith(QStringLiteral("A4")), qPrintable(paperBox(w)));
    QCOMPARE(printerBox(w), QStringLiteral("PelorinLater"));

    // A command before the answer: it waits, and the answer is applied first.
    Settings s2(dir_.filePath("printers-ahead-2.ini"));
    ScriptedPrompts prompts2;
    MainWindow w2(s2, prompts2);
    std::promise<QueueSurvey> answer2;
    w2.load({"pelorin"}, answer2.get_future());
    // No printer is stored in this settings file, so there is no remembered name to show while the
    // answer is outstanding.
    QCOMPARE(printerBox(w2), QStringLiteral("Printer: not found"));
    // The answer comes from a second thread because runCommand holds this one until it is there.
    // The delay makes it likely that the command starts first.
    std::thread later([&answer2] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        answer2.set_value(oneQueue(QStringLiteral("PelorinDefault")));
    });
    w2.runCommand(cmd::About);
    // Joined before the first comparison: a failing QCOMPARE returns from the test, and destroying
    // a thread that is still joinable would end the whole program.
    later.join();
    QCOMPARE(w2.workspace().printer.name, QStringLiteral("PelorinDefault"));
    QCOMPARE(printerBox(w2), QStringLiteral("PelorinDefault"));
}

// A minimised window is stored as 0, the normal state, so that the next start does not open it as
// an icon. The maximised state is kept as 2.
void TestAppShell::closeStoresWindowValues_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("formState");
    QTest::newRow("maximised") << int(Qt::WindowMaximized) << "2";
    QTest::newRow("minimised") << int(Qt::WindowMinimized) << "0";
}

void TestAppShell::closeStoresWindowValues()
{
    QFETCH(int, state);
    QFETCH(QString, formState);
    // The state's number is part of the file name, so the two rows do not read each other's
    // values.
    const QString ini = dir_.filePath(QStringLiteral("close%1.ini").arg(state));
    {
        Settings s(ini);
        // Starting values that differ from the expected ones, so a close that stored nothing would
        // be noticed: 12000 twips are 800 pixels, while the window is resized to 700.
        s.setStartup("FormState", "0");
        s.setStartup("FormWidth", "12000");
        ScriptedPrompts prompts;
        MainWindow w(s, prompts);
        w.load({"pelorin"});
        w.show();
        w.resize(700, 500);
        // Size and place are set before the state changes. They are the normal geometry, which has
        // to be stored although the window is maximised or minimised when it closes.
        w.move(120, 90);  // the frame's corner
        w.setWindowState(Qt::WindowStates(state));
        QVERIFY(w.queryClose());
        QVERIFY(prompts.asked.isEmpty());
    }
    // The place the window returns to is kept, not a 640 x 449 stand-in.
    Settings s(ini);
    // The settings hold twips, at 15 to the pixel: 700 x 500 pixels are stored as 10500 x 7500 and
    // the corner at 120, 90 as 1800, 1350.
    const int tpp = 15;
    QCOMPARE(s.startup("FormState"), formState);
    QCOMPARE(s.startupInt("FormWidth"), 700 * tpp);
    QCOMPARE(s.startupInt("FormHeight"), 500 * tpp);
    QCOMPARE(s.startupInt("FormLeft"), 120 * tpp);
    QCOMPARE(s.startupInt("FormTop"), 90 * tpp);
    QCOMPARE(s.startup("WinSizeW"), QStringLiteral("10980"));
}

// One window goes through a series of refused and accepted closes. prompts.asked is never cleared,
// so its size is a running total and the indexes below count from the first question of the test.
// An answer has to be queued ahead of each question that is expected.
void TestAppShell::closeQuestions()
{
    Settings s(dir_.filePath("questions.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin"});
    Workspace &ws = w.workspace();

    // Changed, but nothing left to save: no question.
    ws.doc.modified = true;
    QVERIFY(w.queryClose());
    QVERIFY(prompts.asked.isEmpty());

    // An unsaved form image: Cancel keeps the window, the settings are written anyway.
    ws.formImage.modified = true;
    // A value no window state produces. Finding it replaced after the refused close proves that
    // the settings were written even though the window stays open.
    s.setStartup("FormState", "9");
    prompts.answers.enqueue(Prompts::Answer::Cancel);
    QVERIFY(!w.queryClose());
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].title, QStringLiteral("終了！"));
    QCOMPARE(prompts.asked[0].text, QStringLiteral("閉じる前に表示中のフォームを保存しますか？"));
    QCOMPARE(prompts.asked[0].buttons, Prompts::Buttons::YesNoCancel);
    QVERIFY(s.startup("FormState") != QStringLiteral("9"));

    // No to the form, then the overlay question.
    ws.doc.textBoxes.append(TextBox{});
    prompts.answers << Prompts::Answer::No << Prompts::Answer::Cancel;
    QVERIFY(!w.queryClose());
    QCOMPARE(prompts.asked.size(), 3);
    QCOMPARE(prompts.asked[2].text, QStringLiteral("閉じる前に文字（図形・画像）データの変更を保存しますか？"));

    // Work files are removed by a close that goes through.
    QFile work(ws.tempDir + "Pelorin.TMP");
    QVERIFY(work.open(QIODevice::WriteOnly));
    work.close();
    prompts.answers << Prompts::Answer::No << Prompts::Answer::No;
    QVERIFY(w.queryClose());
    QVERIFY(!QFile::exists(ws.tempDir + "Pelorin.TMP"));
}

void TestAppShell::commandsAfterStart()
{
    Settings s(dir_.filePath("commands.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin"});
    CommandSet &c = w.commands();
    // The state right after a start without a file: what needs a form image or overlay data is
    // off, while opening, printing and leaving are on.
    for (const char *off : {"mnuNew", "mnuPic", "mnuFkes", "mnuFormAj", "mnuText", "mnuCGdel"})
        QVERIFY2(!c.menu(off)->isEnabled(), off);
    for (const char *on : {"mnuForm", "mnuOpen1", "mnuOpen2", "mnuArea", "mnuPre", "mnuPrint", "mnuPDF", "mnuCon",
                           "mnuAbout", "mnuEnd"})
        QVERIFY2(c.menu(on)->isEnabled(), on);
    // Positions on the first toolbar count from 1 and include the separators, in the order that
    // toolbars() lists. So 2 is New, 6 to 8 are FormAjust, Close_F and Del_F, and 11 and 12 are
    // Close_C and Del_C. Inserting a button shifts these numbers.
    for (int p : {2, 6, 7, 8, 11, 12})
        QVERIFY(!c.button1(p)->isEnabled());
    for (int p : {4, 5, 10, 14, 15, 16, 17, 19, 20, 21})
        QVERIFY(c.button1(p)->isEnabled());
    for (const char *m : {"mnuFile", "mnuOption", "mnuHelp"})
        QVERIFY(c.menu(m)->isVisible());
    QVERIFY(c.menu("mnuDefault")->isChecked() && !c.menu("mnuUser")->isChecked());
    QVERIFY(c.menu("mnuW_i")->isChecked() && !c.menu("mnuW_n")->isChecked());
    QVERIFY(c.menu("mnuMiddle")->isChecked());
    QVERIFY(c.menu("mnuVisible")->isChecked());

    // button1 takes a key or a position: "Del_C" here and 12 three lines below are the same
    // button, seen once switched on and once switched off again.
    w.EnableDataCommands();
    QVERIFY(c.menu("mnuText")->isEnabled() && c.button1("Del_C")->isEnabled());
    w.ResetCommandStates();
    QVERIFY(!c.menu("mnuText")->isEnabled() && !c.button1(12)->isEnabled());

    // ShowPoint writes the start point and clears the move distance, nothing else.
    w.findChild<QLabel *>("Label2")->setText("｛山田");
    w.findChild<QLabel *>("lblMove")->setText("1:  1");
    // Twips become millimetres at 1440 to the inch: 567 / 1440 x 25.4 = 10.0, written as 10
    // without a decimal, and -100 gives -1.76, written as -1.8.
    w.ShowPoint(567, -100);
    QCOMPARE(w.findChild<QLabel *>("lblEnd")->text(), QStringLiteral("10:  -1.8"));
    QCOMPARE(w.findChild<QLabel *>("lblMove")->text(), QString());
    QCOMPARE(w.findChild<QLabel *>("Label2")->text(), QStringLiteral("｛山田"));

    // The two entries act as a pair: choosing one has to take the mark off the other as well as
    // change the view.
    c.menu("mnuNotVisi")->trigger();
    QVERIFY(!w.view().printableLinesVisible());
    QVERIFY(c.menu("mnuNotVisi")->isChecked() && !c.menu("mnuVisible")->isChecked());
}

void TestAppShell::wheelOverCanvasScrolls()
{
    Settings s(dir_.filePath("wheel.ini"));
    s.setStartup("FormState", "0");
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin"});
    w.showAsStored();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QScrollBar *v = w.view().vscroll();
    // Leaves room for the step: with a smaller range the expected value of 250 could be cut off at
    // the maximum.
    QVERIFY(v->maximum() > 300);
    v->setValue(100);
    const QPoint at = w.view().canvas()->mapTo(&w, QPoint(50, 50));
    QWheelEvent down(at, w.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent to the native window and not to the canvas, so the event takes Qt's normal way to the
    // widget under the pointer, as a real wheel turn does.
    QCoreApplication::sendEvent(w.windowHandle(), &down);
    // One wheel step is 150, so the bar goes from 100 to 250.
    QCOMPARE(v->value(), 250);
    // The page moved under the still pointer: the readout says where it is now.
    const QPoint under = w.view().canvas()->mapFromGlobal(w.mapToGlobal(at));
    // The canvas has moved, so the pointer's place on it has to be worked out again. It is turned
    // into twips at 15 to the pixel, the unit PositionText takes.
    QCOMPARE(w.findChild<QLabel *>("lblPointer")->text(), units::PositionText(under.x() * 15, under.y() * 15));
    // The canvas follows the bar: 6 px - 250 twips + 240 twips from the frame's top.
    QCOMPARE(w.view().canvas()->y(), units::PixelScale{}.pxFromTwY(6 * 15 - 250 + 240));

    // The pointer readout follows the pointer in millimetres: 38 px = 570 twips = 10.1 mm.
    QTest::mouseMove(w.view().canvas(), QPoint(38, 76));
    QCOMPARE(w.findChild<QLabel *>("lblPointer")->text(), QStringLiteral("10.1:  20.1"));
}

// The start point reads "｛Hello････｝の始点 39.9:  27.8", left to right; the
// readouts keep their places as their texts change; at the default 640 x 449
// window no caption is cut and nothing overlaps.
void TestAppShell::statusReadoutsInReadingOrder()
{
    Settings s(dir_.filePath("status.ini"));
    s.setStartup("FormState", "0");
    // 9600 and 6735 twips at 15 to the pixel are exactly 640 x 449.
    s.setStartup("FormWidth", "9600");
    s.setStartup("FormHeight", "6735");
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin"});
    w.showAsStored();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(640, 449));
    const auto label = [&](const char *name) { return w.findChild<QLabel *>(name); };
    const auto places = [&] {
        QList<QRect> r;
        for (const char *n : {"Label1", "lblPointer", "Label2", "Label4", "lblEnd", "Label3", "lblMove"})
            r << label(n)->geometry();
        return r;
    };
    // Taken before any text changes. The labels have to keep these rectangles, so their widths
    // must allow for the longest text beforehand; "-100.5:  -100.5" stands for a long one.
    const QList<QRect> before = places();
    w.SetStatusText(StatusReadout::StartPointOwner, QStringLiteral("｛Hello"));
    w.SetStatusText(StatusReadout::StartCaption, QStringLiteral("････｝の始点"));
    // 2262 twips are 39.9 mm and 1576 twips are 27.8 mm, the figures checked in lblEnd below.
    w.ShowPoint(2262, 1576);
    w.SetStatusText(StatusReadout::Pointer, QStringLiteral("-100.5:  -100.5"));
    QCOMPARE(places(), before);
    QVERIFY(label("Label2")->x() < label("Label4")->x());
    QVERIFY(label("Label4")->x() < label("lblEnd")->x());
    QCOMPARE(label("lblEnd")->text(), QStringLiteral("39.9:  27.8"));

    QList<QWidget *> shown;
    // Takes whatever is visible directly in the status bar instead of a fixed list of names, so a
    // readout added later is checked for overlap and cut text too.
    for (QWidget *c : w.findChild<QWidget *>("picStatus")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            shown << c;
    // findChildren gives the order of creation, not of position. Sorted by their left edge,
    // comparing each widget with the next one is enough to find an overlap.
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    for (int i = 0; i < shown.size(); ++i) {
        QWidget *c = shown[i];
        QVERIFY2(c->geometry().right() < w.width(), qPrintable(c->objectName()));
        if (i + 1 < shown.size())
            QVERIFY2(c->geometry().right() < shown[i + 1]->x(), qPrintable(c->objectName()));
        // A label narrower than its size hint would cut its text. Other kinds of widgets in the
        // bar are checked for their place only.
        if (auto *l = qobject_cast<QLabel *>(c))
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName() + " is cut"));
    }
}

// The first copy runs as a real process, the second and third starts go through StartProgram in
// this one. They meet at the lock file pelorin.lock in a runtime folder made for this test, so a
// copy the developer has open does not interfere.
void TestAppShell::secondInstanceRefused()
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("cfg"));
    // Makes the program print PELORIN_SHOWN once its window is up; by then the lock is taken and
    // the second start can be tried.
    env.insert("PELORIN_REPORT_SHOWN", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), {});
    QVERIFY(first.waitForStarted());
    QByteArray out;
    // The condition adds new output to what came before, since the word may arrive in pieces. It
    // also ends when the process stops, which the check on its state below then reports without
    // waiting out the 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((out += first.readAllStandardOutput()).contains("PELORIN_SHOWN")
                                 || first.state() == QProcess::NotRunning, 10000);
    QCOMPARE(first.state(), QProcess::Running);

    Settings s(dir_.filePath("second.ini"));
    ScriptedPrompts prompts;
    StartResult second = StartProgram(s, prompts, {"pelorin"}, runtime.filePath("pelorin.lock"));
    QVERIFY(!second.window);
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].title, QStringLiteral("警告"));
    QCOMPARE(prompts.asked[0].text, QStringLiteral("一度に複数起動はできません。"));
    QCOMPARE(prompts.asked[0].buttons, Prompts::Buttons::Ok);

    // kill gives the program no chance to remove its lock file, so the next start has to recognise
    // that the holder is gone.
    first.kill();
    first.waitForFinished();
    // The owner is gone: the next start goes ahead.
    StartResult third = StartProgram(s, prompts, {"pelorin"}, runtime.filePath("pelorin.lock"));
    QVERIFY(third.window);
    // Still the one question from the second start: the third was not refused.
    QCOMPARE(prompts.asked.size(), 1);
}

// The captions are compared in full, with the & that marks the access key. An empty shortcut means
// that the entry must have none.
void TestAppShell::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("new") << "mnuNew" << "新規作成(&N)" << "Ctrl+N";
    QTest::newRow("open form") << "mnuOpen1" << "フォームを開く(&R)..." << "Ctrl+R";
    QTest::newRow("save form") << "mnuPic" << "フォームを保存(&M)..." << "Ctrl+M";
    QTest::newRow("open data") << "mnuOpen2" << "文字（図形・画像）データを開く(&O)..." << "Ctrl+O";
    QTest::newRow("save data") << "mnuText" << "文字（図形・画像）データを保存(&S)..." << "Ctrl+S";
    QTest::newRow("print") << "mnuPrint" << "印刷(&P)..." << "Ctrl+P";
    QTest::newRow("pdf") << "mnuPDF" << "PDFファイルに出力(&F)..." << "Ctrl+F";
    QTest::newRow("help") << "mnuCon" << "トピックの検索(&C)" << "F1";
    QTest::newRow("scanner") << "mnuShape" << "スキャナの選択...(&T)" << "";
    QTest::newRow("place") << "mnuW_i" << "文字入力場所に合わせる" << "";
    QTest::newRow("rotate") << "mnu270" << "左９０度回転" << "";
    QTest::newRow("picture") << "mnuPicFromFile" << "画像ファイルから...." << "";
    QTest::newRow("preview return") << "mnuReturn" << "戻る(&R)" << "";
}

void TestAppShell::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    Settings s(dir_.filePath("menus.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    QAction *a = w.commands().menu(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut().toString(), shortcut);
    QCOMPARE(w.findChild<QAction *>(name), a);
    // These entries exist and can be looked up, as the mnuReturn row shows, but must not be
    // visible in the normal window.
    for (const char *hidden : {"mnuPrint2", "mnuZoom", "mnuZoomout", "mnuReturn"})
        QVERIFY(!w.commands().menu(hidden)->isVisible());
}

void TestAppShell::toolbars()
{
    Settings s(dir_.filePath("toolbars.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    CommandSet &c = w.commands();
    // One entry for each toolbar position, where an empty text stands for a separator. Position
    // pos is found at index pos - 1, so the list has to be as long as kToolbar1Positions; 23 is
    // the first position past the end.
    const QStringList keys = {"", "New", "", "Scan", "Open_F", "FormAjust", "Close_F", "Del_F", "", "Open_C", "Close_C",
                              "Del_C", "", "Limit", "Preview", "Print", "toPDF", "", "Help", "About", "End", ""};
    for (int pos = 1; pos <= CommandSet::kToolbar1Positions; ++pos) {
        QAction *a = c.button1(pos);
        QVERIFY(a);
        const QString key = keys.at(pos - 1);
        QCOMPARE(a->isSeparator(), key.isEmpty());
        if (!key.isEmpty()) {
            QCOMPARE(a->objectName(), key);
            QVERIFY(!a->icon().isNull());
            // The buttons show only an icon, so their accessible name has to carry the words of
            // the tooltip.
            QCOMPARE(c.toolbar1()->widgetForAction(a)->accessibleName(), a->toolTip());
        }
    }
    QCOMPARE(c.button1(12)->toolTip(), QStringLiteral("文字（図形・画像）データを消去"));
    QCOMPARE(c.button1(20)->toolTip(), QStringLiteral("About"));
    QVERIFY(!c.button1(23));
    QVERIFY(!c.button1("undo_c"));  // keys match exactly
    QCOMPARE(c.button2("Idou")->toolTip(), QStringLiteral("図形・画像の移動・複写、縮・拡"));
    QCOMPARE(c.toolbar2()->widgetForAction(c.button2("Idou"))->accessibleName(), c.button2("Idou")->toolTip());
    QStringList order;
    // Separators have no object name and are left out, and so is the file name box. What remains
    // is the order of the buttons, of which the first ten are fixed here.
    for (QAction *a : c.toolbar2()->actions())
        if (!a->objectName().isEmpty() && a->objectName() != "txtOpenFileName")
            order << a->objectName();
    QCOMPARE(order.mid(0, 10), QStringList({"Text", "LeftAjust", "TopAjust", "Manual", "Figure", "Picture", "Idou",
                                            "Erease", "Return", "AllMove"}));
}

void TestAppShell::helpAndAbout()
{
    Settings s(dir_.filePath("help.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin"});
    w.runCommand(cmd::About);
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked[0].title, QStringLiteral("バージョン情報"));
    QCOMPARE(prompts.asked[0].text, QStringLiteral("ペロリン　Ver 6.04"));
    QCOMPARE(prompts.asked[0].icon, Prompts::Icon::Information);

    QVERIFY(!w.workspace().helpOpen);
    // The two help commands open different pages in the same window: Help starts at the overview
    // and mnuCon goes to the index.
    w.runCommand(cmd::Help);
    QVERIFY(w.workspace().helpOpen);
    QVERIFY(w.help().window());
    QCOMPARE(w.help().window()->currentPage(), QStringLiteral("overview.html"));
    w.runCommand(cmd::mnuCon);
    QCOMPARE(w.help().window()->currentPage(), QStringLiteral("index.html"));
    QCOMPARE(HelpWindow::pageForContext(20), QStringLiteral("scanner.html"));
    // A context number without a page of its own falls back to the index.
    QCOMPARE(HelpWindow::pageForContext(12345), QStringLiteral("index.html"));
}

void TestAppShell::formImageCommandStates()
{
    const QString picture = dir_.filePath("form.png");
    QImage(300, 400, QImage::Format_RGB32).save(picture);
    Settings s(dir_.filePath("form.ini"));
    ScriptedPrompts prompts;
    MainWindow w(s, prompts);
    w.load({"pelorin", picture});
    CommandSet &c = w.commands();
    QVERIFY(w.workspace().formImage.shown);
    // The 300 x 400 picture is brought to the size of the whole page: 11907 / 15 = 793.8 and 16840
    // / 15 = 1122.7, rounded to 794 x 1123 pixels.
    QCOMPARE(w.view().canvas()->background().size(), QSize(794, 1123));
    for (const char *on : {"mnuNew", "mnuPic", "mnuFkes", "mnuFormAj"})
        QVERIFY2(c.menu(on)->isEnabled(), on);
    for (int p : {2, 6, 7, 8})
        QVERIFY(c.button1(p)->isEnabled());

    // With an overlay item on the page, erasing the form keeps the page's other commands.
    w.workspace().doc.textBoxes.append(TextBox{});
    w.EnableDataCommands();
    w.runCommand(cmd::mnuFkes);
    QVERIFY(!w.workspace().formImage.shown);
    QVERIFY(w.view().canvas()->background().isNull());
    // Menu entries and toolbar buttons are switched separately here, so one must not be derived
    // from the other: mnuFkes goes off while Del_F stays on, and mnuFormAj stays on while
    // FormAjust goes off.
    QVERIFY(!c.menu("mnuFkes")->isEnabled());
    QVERIFY(c.button1("Del_F")->isEnabled());
    QVERIFY(c.menu("mnuFormAj")->isEnabled());
    QVERIFY(!c.button1("FormAjust")->isEnabled());
    QVERIFY(!c.menu("mnuPic")->isEnabled() && !c.button1("Close_F")->isEnabled());
    QVERIFY(prompts.asked.isEmpty());

    // Without items the window goes back to its empty state.
    w.formImage().openPath(picture);
    w.workspace().doc.textBoxes.clear();
    w.runCommand(cmd::mnuFkes);
    QVERIFY(!c.button1("Del_F")->isEnabled() && !c.menu("mnuFormAj")->isEnabled());
}

// Started without any display, the program says so in one line and ends
// with status 1, instead of Qt's abort.
void TestAppShell::noDisplaySaysSo()
{
    // QT_QPA_PLATFORM has to go as well as the two display variables: a test run often sets it to
    // offscreen, and the program would then start without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), {});
    QVERIFY(program.waitForFinished(60000));
    // An abort inside Qt would show as a crash exit, so the kind of exit is checked before the
    // status.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QByteArray err = program.readAllStandardError();
    // Exactly one line break means exactly one line, without further messages from Qt around it.
    // On failure the whole output is printed.
    QVERIFY2(err.startsWith("pelorin: no display") && err.count('\n') == 1, err.constData());
}

// SIGTERM ends the real program as a close does but without its questions:
// exit status 0, the work folder and the lock gone.
void TestAppShell::endedBySignal()
{
    // Each signal gets a new process and new folders, so nothing left by one can satisfy or spoil
    // the checks of the next.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir run;
        for (const char *sub : {"runtime", "tmp", "config", "data"})
            QDir().mkpath(run.filePath(sub));
        QFile::setPermissions(run.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PELORIN_REPORT_SHOWN", "1");
        env.insert("XDG_RUNTIME_DIR", run.filePath("runtime"));
        // The program makes its work folder below TMPDIR. With an empty folder of its own here,
        // anything found in it belongs to this process.
        env.insert("TMPDIR", run.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", run.filePath("config"));
        env.insert("XDG_DATA_HOME", run.filePath("data"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), {});
        QVERIFY(program.waitForStarted());
        QByteArray out;
        QElapsedTimer shown;
        shown.start();
        // A start under load may stay silent for a while: wait for the word
        // itself (or the program's end), not for the first quiet moment.
        while (!out.contains("PELORIN_SHOWN") && shown.elapsed() < 60000
               && program.state() == QProcess::Running) {
            program.waitForReadyRead(500);
            out += program.readAllStandardOutput();
        }
        QVERIFY(out.contains("PELORIN_SHOWN"));
        // The folder and the lock are checked while the program runs; without that, finding them
        // gone at the end would prove nothing.
        QVERIFY(!QDir(run.filePath("tmp")).isEmpty());  // the private work folder
        QVERIFY(QFile::exists(run.filePath("runtime/pelorin.lock")));
        // Only that it ends: a loaded machine may take its time.
        ::kill(pid_t(program.processId()), sig);
        QVERIFY(program.waitForFinished(30000));
        // A process that dies of an unhandled signal is reported as a crash exit. A normal exit
        // with code 0 shows that the program caught the signal and ended on its own.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QDir(run.filePath("tmp")).isEmpty());
        QVERIFY(!QFile::exists(run.filePath("runtime/pelorin.lock")));
    }
}

// An unsaved layout outlives an ending by the system: the next start offers
// it; Yes shows it as an unsaved layout, No deletes it.
void TestAppShell::unsavedLayoutIsRecovered()
{
    QTemporaryDir data;
    // RecoveryFilePath follows XDG_DATA_HOME, so it is pointed at a temporary folder to keep the
    // test away from the user's own recovery file. The old value is put back at the end.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    {
        Settings s(dir_.filePath("recovery.ini"));
        ScriptedPrompts prompts;
        MainWindow w(s, prompts);
        w.load({"pelorin"});
        TextBox box;
        box.caption = QStringLiteral("保存前の文字");
        w.workspace().doc.textBoxes.append(box);
        w.workspace().doc.modified = true;
        // Ends the window as a signal would: the changed layout goes into the recovery file and no
        // question is asked. The block then destroys the window before the next start is played
        // through.
        w.endBySignal();
        QVERIFY(prompts.asked.isEmpty());
    }
    QVERIFY(QFile::exists(RecoveryFilePath()));
    for (Prompts::Answer answer : {Prompts::Answer::Yes, Prompts::Answer::No}) {
        // The Yes round uses the file left by the block above and removes it, so the No round
        // needs a new one. Its single box has no caption, as No must leave the document empty
        // anyway.
        if (answer == Prompts::Answer::No) {
            Document again;
            again.textBoxes.append(TextBox{});
            QVERIFY(WriteRecoveryFile(again));
        }
        Settings s(dir_.filePath("recovery.ini"));
        ScriptedPrompts prompts;
        prompts.answers << answer;
        MainWindow w(s, prompts);
        w.load({"pelorin"});
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].text, kMsgOfferRecovery);
        // The file goes in both rounds: after Yes the layout lives on in the window, marked as
        // changed, and after No it is no longer wanted.
        QVERIFY(!QFile::exists(RecoveryFilePath()));
        if (answer == Prompts::Answer::Yes) {
            QCOMPARE(w.workspace().doc.textBoxes.size(), 1);
            QCOMPARE(w.workspace().doc.textBoxes[0].caption, QStringLiteral("保存前の文字"));
            QVERIFY(w.workspace().doc.modified);
        } else {
            QVERIFY(w.workspace().doc.textBoxes.isEmpty());
        }
    }
    // A kept file that cannot be read is not thrown away after Yes.
    {
        QFile unreadable(RecoveryFilePath());
        QVERIFY(unreadable.open(QIODevice::WriteOnly));
        unreadable.write("\"ZarFile\",2\r\n");
        unreadable.close();
        Settings s(dir_.filePath("recovery.ini"));
        ScriptedPrompts prompts;
        prompts.answers << Prompts::Answer::Yes;
        MainWindow w(s, prompts);
        w.load({"pelorin"});
        QCOMPARE(prompts.asked.size(), 2);  // the offer, then why it could not be read
        QVERIFY(QFile::exists(RecoveryFilePath()));
        // Removed by hand because the program keeps it on purpose; left there, it would be offered
        // again by the next start that uses this folder.
        QFile::remove(RecoveryFilePath());
    }
    // qgetenv gives an empty value both for an unset and for an empty variable. It is treated as
    // unset, since an empty value set here would not be the same as none at all to other readers.
    if (savedData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

// Makes the application object and runs the slots. The macro needs only the class declaration, so
// the body that follows it is still part of the test.
QTEST_MAIN(TestAppShell)
// Through the real start-up and the real message box: the start window
// steps aside, the question is whole on screen and はい is its default.
void TestAppShell::recoveryQuestionIsSeenWhole()
{
    QTemporaryDir data, runtime;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    Document kept;
    TextBox box;
    box.caption = QStringLiteral("保存前の文字");
    kept.textBoxes.append(box);
    QVERIFY(WriteRecoveryFile(kept));

    // A file named on the command line keeps the start window up while the
    // start opens it; the question comes before that and is not covered.
    const QString form = dir_.filePath("recovery-start.png");
    QImage(40, 40, QImage::Format_RGB32).save(form);
    // Each flag starts with the value that makes the test fail, so if no question ever appears the
    // checks at the end report it.
    bool startWindowMade = false, startWindowShown = true, defaultIsYes = false, textWhole = false;
    QString text;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    poll.setInterval(20);
    // The question blocks inside StartProgram in an event loop of its own, so the code after that
    // call cannot look at it. The timer keeps firing in that loop, takes its notes from there and
    // then answers.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!question) {
            if (waited.elapsed() > 60000)
                poll.stop();
            return;
        }
        // Stopped before the question is looked at and answered, so no later tick can act on a
        // dialog that has been dealt with.
        poll.stop();
        // topLevelWidgets lists hidden windows too. That makes it possible to tell a start window
        // that stepped aside from one that was never made.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmStart") {
                startWindowMade = true;
                startWindowShown = w->isVisible();
            }
        defaultIsYes = question->defaultButton() == question->button(QMessageBox::Yes);
        // The name Qt itself gives the label holding a message box's text. If it is not found,
        // text stays empty and textWhole false, and the checks below fail without a crash.
        const auto *label = question->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        text = label ? label->text() : QString();
        // The text is whole when the label is at least as high as its text needs when wrapped at
        // the present width, and not narrower than its smallest useful width.
        textWhole = label && label->height() >= label->heightForWidth(label->width())
                    && label->width() >= label->minimumSizeHint().width();
        // Comes last because the click ends the dialog; whatever is needed from it has been copied
        // by then.
        question->button(QMessageBox::Yes)->click();
    });
    poll.start();

    Settings s(dir_.filePath("recovery-start.ini"));
    QtPrompts prompts;
    StartResult started = StartProgram(s, prompts, {"pelorin", form}, runtime.filePath("pelorin.lock"));
    // Put back as soon as the start returns, ahead of the checks, since a failing one leaves the
    // function at once.
    qputenv("XDG_DATA_HOME", savedData);
    QVERIFY(started.window);
    QCOMPARE(text, kMsgOfferRecovery);
    QVERIFY(startWindowMade);
    QVERIFY(!startWindowShown);
    QVERIFY(defaultIsYes);
    QVERIFY(textWhole);
    QCOMPARE(started.window->workspace().doc.textBoxes.size(), 1);
    QCOMPARE(started.window->workspace().doc.textBoxes[0].caption, QStringLiteral("保存前の文字"));
}

#include "test_app_shell.moc"
