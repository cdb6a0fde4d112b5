// The print dialog, the paper-setup dialog and the printer properties, driven
// through their widgets and rule methods. Printer tests use the private CUPS
// server (tests/cups): PelorinPDF without trays, PelorinTrays with trays
// Upper/Lower/Manual and A4, Letter, JIS B5, Postcard and A3.
#include "button_bevel.h"
#include "cups_queue.h"
#include "null_hosts.h"
#include "paper_names.h"
#include "paper_setup_dialog.h"
#include "print_dialog.h"
#include "print_shift.h"
#include "printer_properties_dialog.h"
#include "printer_settings.h"
#include "printer_setup.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Both queue names must exist on the test server before a printer test runs. haveCups() looks for
// the pair, so a server holding just one of them makes those tests skip rather than fail halfway.
const QString kPdfQueue = QStringLiteral("PelorinPDF");
const QString kTrayQueue = QStringLiteral("PelorinTrays");

// One main window's worth of printer state, with a settings file of its own.
struct Rig {
    // Members are built in this order and destroyed in reverse. The directory has to come first
    // because the settings file's path is taken from it, and setup comes last because it is handed
    // ws, settings and shell.
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("pelorin.ini"))};
    Workspace ws;
    NullCommandHost shell;
    ScriptedPrompts prompts;
    PrinterSetup setup{ws, settings, shell};

    // Takes up `printer` as start-up does (nothing when it is empty).
    explicit Rig(const QString &printer = {})
    {
        // With an empty name start() is not run, so a test can write ws.printer.name by hand and
        // exercise the dialogs without a print server. Tests that need the queue's real
        // description pass the name here instead.
        if (!printer.isEmpty()) {
            ws.printer.name = printer;
            setup.start();
        }
    }
};

bool haveCups()
{
    // Worked out once for the whole run, on the first call. The environment variable is tested
    // first, so without CUPS_SERVER the queues are not listed at all and the tests stay away from
    // the printers of the machine they run on.
    static const bool have = !qEnvironmentVariableIsEmpty("CUPS_SERVER") && InstalledQueues().contains(kTrayQueue)
                             && InstalledQueues().contains(kPdfQueue);
    return have;
}

// A macro and not a function, because QSKIP leaves the function it is written in: inside a helper
// it would end just the helper and the test would carry on. The do/while wrapper makes it one
// statement that takes a semicolon.
#define REQUIRE_CUPS()                                                                                       \
    do {                                                                                                     \
        if (!haveCups())                                                                                     \
            QSKIP("no private CUPS server (run through scripts/test.sh or tests/cups/with_cups.sh)");      \
    } while (false)

// Finds a widget by type and object name at any depth. A missing one ends the whole run through
// qFatal, which names the widget and the dialog, so callers use the result without a null check.
// Asking for QWidget accepts any widget class, which is how the picture buttons are fetched.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s in %s", name, qPrintable(dialog->objectName()));
    return w;
}

// The arrows are numbered 0 up, 1 left, 2 down, 3 right, so arrowOf(d, 2) looks up "picAdj(2)".
// The click strings in the shift tests use the same digits.
QWidget *arrowOf(PrintDialog &d, int i)
{
    return child<QWidget>(&d, qPrintable(QStringLiteral("picAdj(%1)").arg(i)));
}

// Joins the four labels into one line, such as "右へ 1.5 下へ 0". The direction is carried by the
// words and the numbers have no sign, so a shift of -1.5 mm down the page reads "上へ 1.5".
QString readout(PrintDialog &d)
{
    return QStringList{child<QLabel>(&d, "lblRight")->text(), child<QLabel>(&d, "lblXp")->text(),
                       child<QLabel>(&d, "lblDown")->text(), child<QLabel>(&d, "lblYp")->text()}
        .join(QLatin1Char(' '));
}

// Reads the item data, not the visible text. For paper lists that is the dmPaperSize code; an item
// without a number in its data would show up as 0.
QList<int> codesOf(const QComboBox *box)
{
    QList<int> codes;
    for (int i = 0; i < box->count(); ++i)
        codes.append(box->itemData(i).toInt());
    return codes;
}

QStringList textsOf(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Types each character as a key press of its own, full-width ones too.
void typeInto(QWidget *w, const QString &text)
{
    // The characters are sent one by one so that the field judges each on its own, with the text
    // typed so far already in place. The row "1000" in typedCopies depends on this: the first
    // three digits are accepted before the fourth is refused.
    for (QChar c : text) {
        // QChar::isDigit() is also true for full-width digits, hence the extra test for codes
        // below 128. '5' becomes Key_0 + 5, 'a' becomes Key_A through its upper-case code, and a
        // full-width digit goes out as Key_unknown with just its text to identify it.
        const int key = c.isDigit() && c.unicode() < 128 ? Qt::Key_0 + c.digitValue()
                        : c.unicode() < 128        ? c.toUpper().unicode()
                                                   : int(Qt::Key_unknown);
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key(key), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key(key), QString(c), Qt::NoModifier);
    }
}

// Runs `act` on the modal dialog once exec() has shown it.
void whenModal(std::function<void(QWidget *)> act)
{
    // Has to be called before exec() or run(). The zero timer waits in the event queue and fires
    // on the first pass of the dialog's own loop, when the dialog is the active modal widget.
    // Callers may capture locals by reference because that loop runs inside the test function.
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            qFatal("no modal dialog");
        act(w);
    });
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function once per row
// of its table. The class has no fields: each test builds its own Rig. What the tests do share is
// process-wide, namely the held picture behind ButtonBevelPressed() and the clipboard.
class TestPrintDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The held picture is state shared by all dialogs,
    // and ButtonBevel ignores a second picture while one is held, so a press left over from one
    // test would spoil the next. Here it is caught at once.
    void init() { QVERIFY(!ButtonBevelPressed()); }

    // ---- the print shift --------------------------------------------------

    void shiftReadout_data()
    {
        // Shifts are in millimetres, with positive x to the right and positive y down. One click
        // on an arrow moves the shift by 0.5.
        QTest::addColumn<double>("startX");
        QTest::addColumn<double>("startY");
        QTest::addColumn<QString>("clicks");   // arrow numbers, in order
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no shift") << 0.0 << 0.0 << "" << 0.0 << 0.0 << "右へ 0 下へ 0";
        // Four steps right make 2.0 and one step left takes 0.5 off, leaving 1.5. A zero on either
        // axis reads as right or down, as the y half of this row shows.
        QTest::newRow("four right, one left") << 0.0 << 0.0 << "33331" << 1.5 << 0.0 << "右へ 1.5 下へ 0";
        QTest::newRow("three up") << 0.0 << 0.0 << "000" << 0.0 << -1.5 << "右へ 0 上へ 1.5";
        // From 0.5, two steps left pass through zero to -0.5. The word changes to 左へ and the
        // number stays positive.
        QTest::newRow("left past zero") << 0.5 << 0.0 << "11" << -0.5 << 0.0 << "左へ 0.5 下へ 0";
        QTest::newRow("down from above") << 0.0 << -0.5 << "2222" << 0.0 << 1.5 << "右へ 0 下へ 1.5";
        // No clicks at all: a shift already in the workspace must be on the labels as soon as the
        // dialog is built.
        QTest::newRow("kept from before") << -2.0 << 12.5 << "" << -2.0 << 12.5 << "左へ 2 下へ 12.5";
    }
    void shiftReadout()
    {
        QFETCH(double, startX);
        QFETCH(double, startY);
        QFETCH(QString, clicks);
        Rig rig;
        rig.ws.printShift = {startX, startY};
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        for (QChar c : clicks)
            QTest::mouseClick(arrowOf(d, c.digitValue()), Qt::LeftButton);
        // QTEST compares with the column of that name in the current row, so the expected values
        // need no QFETCH of their own.
        QTEST(rig.ws.printShift.userXmm, "x");
        QTEST(rig.ws.printShift.userYmm, "y");
        QTEST(readout(d), "shown");
        QCOMPARE(child<QLabel>(&d, "lblYmm")->text(), QStringLiteral("mm  移動"));
        QCOMPARE(rig.prompts.beeps, 0);
        QVERIFY(!ButtonBevelPressed());
    }

    // Cancel leaves the shift as it was before the dialog; printing keeps the
    // new one and writes it to the settings at once, where the command line
    // finds it.
    void shiftKeptOnlyWhenPrinting()
    {
        if (!haveCups())
            QSKIP("needs the test print server (scripts/test.sh starts it)");
        Rig rig(kTrayQueue);
        // Set after the rig has started its printer and only in the workspace, so the settings
        // file knows nothing of this 1.0. That is why the check after Cancel expects "0" in the
        // file.
        rig.ws.printShift = {1.0, 0.0};
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        // One dialog object is run twice, and Cancel has to come first. Each round steps right and
        // down once: Cancel must bring 1.5 and 0.5 back to 1.0 and 0.0, and OK then ends on 1.5
        // and 0.5. If Cancel had kept its step, the second round would end on 2.0.
        for (const char *button : {"cmdCancel", "cmdOK"}) {
            whenModal([&](QWidget *w) {
                QTest::mouseClick(arrowOf(d, 3), Qt::LeftButton);
                QTest::mouseClick(arrowOf(d, 2), Qt::LeftButton);
                // Data only, because choosing the form would bring up the confirmation question,
                // for which no answer is queued here.
                child<QRadioButton>(w, "optData")->setChecked(true);
                child<QPushButton>(w, button)->click();
            });
            const bool print = QLatin1String(button) == QLatin1String("cmdOK");
            QCOMPARE(d.run(), print ? PrintDialog::Outcome::Print : PrintDialog::Outcome::Cancelled);
            QCOMPARE(rig.ws.printShift.userXmm, print ? 1.5 : 1.0);
            QCOMPARE(rig.ws.printShift.userYmm, print ? 0.5 : 0.0);
            // Reads the file through a second Settings object, so the value must have reached the
            // disk and not just the rig's own copy.
            Settings reread(rig.settings.fileName());
            QCOMPARE(reread.startup(QStringLiteral("UserX")), print ? QStringLiteral("1.5") : QStringLiteral("0"));
        }
    }

    // Holding an arrow for a second: five timer steps, then the click's own.
    void holdingAnArrowRepeats()
    {
        Rig rig;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        QWidget *down = arrowOf(d, 2);
        auto *timer = d.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 200);
        // The resting place is noted before the press, since the pressed look shifts the widget by
        // one pixel each way and the release must bring it back to exactly this point.
        const QPoint at = down->pos();

        QTest::mousePress(down, Qt::LeftButton);
        QVERIFY(timer->isActive());
        QCOMPARE(down->pos(), at + QPoint(1, 1));
        QCOMPARE(rig.ws.printShift.userYmm, 0.0);  // the press alone moves nothing
        // The steps are called directly, so the test does not wait out the second they stand for:
        // five steps at the 200 ms interval. They add 5 x 0.5 = 2.5 mm.
        for (int tick = 0; tick < 5; ++tick)
            d.repeatStep();
        QCOMPARE(rig.ws.printShift.userYmm, 2.5);
        // Letting go counts as the click and adds its own step after the repeated ones, taking the
        // shift from 2.5 to 3.0. A plain click moves by 0.5 for the same reason: the press adds
        // nothing and the release does.
        QTest::mouseRelease(down, Qt::LeftButton);

        QCOMPARE(rig.ws.printShift.userYmm, 3.0);
        QCOMPARE(readout(d), QStringLiteral("右へ 0 下へ 3"));
        QVERIFY(!timer->isActive());
        QCOMPARE(down->pos(), at);
        QVERIFY(!ButtonBevelPressed());
        QCOMPARE(rig.ws.printShift.userXmm, 0.0);
    }

    void stepPastTheLimitIsRefused()
    {
        Rig rig;
        // Starts on the limit on both axes, at the right and at the top, so the next step right or
        // up would already go beyond it. The limit itself is a permitted value and is shown as
        // 100.
        rig.ws.printShift = {print_shift::kLimitMm, -print_shift::kLimitMm};
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        QTest::mouseClick(arrowOf(d, 3), Qt::LeftButton);
        QCOMPARE(rig.prompts.beeps, 1);
        QCOMPARE(rig.ws.printShift.userXmm, print_shift::kLimitMm);
        QCOMPARE(readout(d), QStringLiteral("右へ 100 上へ 100"));

        // Held at the limit: one beep, and the repeat stops.
        auto *timer = d.findChild<QTimer *>(QStringLiteral("Timer1"));
        // The press alone does not beep. The first repeat step is refused, which gives the second
        // beep of the test and stops the timer, so holding the arrow on does not go on beeping.
        QTest::mousePress(arrowOf(d, 0), Qt::LeftButton);
        d.repeatStep();
        QCOMPARE(rig.prompts.beeps, 2);
        QVERIFY(!timer->isActive());
        QTest::mouseRelease(arrowOf(d, 0), Qt::LeftButton);
        QCOMPARE(rig.ws.printShift.userYmm, -print_shift::kLimitMm);

        // The other way is still open.
        QTest::mouseClick(arrowOf(d, 1), Qt::LeftButton);
        QCOMPARE(rig.ws.printShift.userXmm, print_shift::kLimitMm - 0.5);
        // The third beep came from letting go of the up arrow, whose closing step was refused as
        // well. The step left, down to 99.5, is within the limit and adds none.
        QCOMPARE(rig.prompts.beeps, 3);
    }

    // Closing while an arrow is held leaves no repeat and no pressed picture.
    void closingReleasesAHeldArrow()
    {
        Rig rig;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        const QPoint at = arrowOf(d, 3)->pos();
        // The press is left without a release on purpose. Closing the dialog must then do what the
        // release would have done: stop the timer, clear the shared held state and put the picture
        // back. Otherwise the pictures of the next dialog would not respond to a press.
        QTest::mousePress(arrowOf(d, 3), Qt::LeftButton);
        d.reject();
        QVERIFY(!d.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        QVERIFY(!ButtonBevelPressed());
        QCOMPARE(arrowOf(d, 3)->pos(), at);
    }

    void arrowsCarryJapaneseNames()
    {
        Rig rig;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        const QStringList expected{"印刷位置を上へ0.5mmずらす", "印刷位置を左へ0.5mmずらす",
                                   "印刷位置を下へ0.5mmずらす", "印刷位置を右へ0.5mmずらす"};
        // The position in the list is the arrow number, so this also pins which arrow faces which
        // way. The accessible name must equal the tooltip, as a picture has no text for a screen
        // reader to speak.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(arrowOf(d, i)->toolTip(), expected[i]);
            QCOMPARE(arrowOf(d, i)->accessibleName(), expected[i]);
        }
        for (const char *name : {"picUp", "picDown"}) {
            QWidget *w = child<QWidget>(&d, name);
            QVERIFY(!w->toolTip().isEmpty());
            QCOMPARE(w->accessibleName(), w->toolTip());
        }
    }

    // ---- the pressed look --------------------------------------------------

    void bevelPairsPressAndRelease_data()
    {
        // ButtonBevel takes a mode number: 0 and 2 press, 1 and 3 release. The test uses them in
        // the pairs 0/1 and 2/3 and expects the same one-pixel movement from both.
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("release");
        QTest::newRow("twips") << 0 << 1;
        QTest::newRow("pixels") << 2 << 3;
    }
    void bevelPairsPressAndRelease()
    {
        QFETCH(int, press);
        QFETCH(int, release);
        QWidget parent;
        QWidget a(&parent);
        QWidget b(&parent);
        a.setGeometry(10, 20, 30, 30);
        b.setGeometry(50, 20, 30, 30);

        ButtonBevel(&a, release);  // nothing held: nothing happens
        QCOMPARE(a.pos(), QPoint(10, 20));
        ButtonBevel(&a, press);
        QVERIFY(ButtonBevelPressed());
        QCOMPARE(a.pos(), QPoint(11, 21));
        // While a is held, a press on b is ignored: b stays put and a remains the held picture.
        // Without that rule the later release of a could not tell which widget to move back.
        ButtonBevel(&b, press);  // one picture at a time
        QCOMPARE(b.pos(), QPoint(50, 20));
        // Pressing the held picture again must not move it a second time to (12, 22), because the
        // single release that follows takes back one pixel only.
        ButtonBevel(&a, press);
        QCOMPARE(a.pos(), QPoint(11, 21));
        ButtonBevel(&a, release);
        QVERIFY(!ButtonBevelPressed());
        QCOMPARE(a.pos(), QPoint(10, 20));
        // A second release finds nothing held. If it moved the picture anyway, a would drift to
        // (9, 19).
        ButtonBevel(&a, release);
        QCOMPARE(a.pos(), QPoint(10, 20));
    }

    // The bevel is drawn over the picture while it is held and gone after.
    void bevelIsSeen()
    {
        QWidget parent;
        parent.resize(60, 60);
        // The picture paints itself plain green, so any other colour in the grabbed image comes
        // from the bevel. grab() renders the widget without showing it on screen.
        PictureButton picture(QStringLiteral("テスト"), [](QPainter &p, const QRect &r) { p.fillRect(r, Qt::green); },
                              &parent);
        picture.setGeometry(10, 10, 30, 30);
        const QImage up = picture.grab().toImage();
        QCOMPARE(up.pixelColor(0, 0), QColor(Qt::green));
        ButtonBevel(&picture, 2);
        const QImage down = picture.grab().toImage();
        // The widget is 30 pixels wide, columns 0 to 29, so x = 1 and x = 28 are the second
        // columns from each side. Half-way down, at y = 15, the samples stay clear of the corners,
        // where the edges meet.
        QVERIFY(down.pixelColor(1, 15).lightness() < 100);     // dark on the left
        QCOMPARE(down.pixelColor(28, 15), QColor(Qt::white));  // white on the right
        QCOMPARE(down.pixelColor(15, 15), QColor(Qt::green));  // the picture inside
        ButtonBevel(&picture, 3);
        QCOMPARE(picture.grab().toImage().pixelColor(1, 15), QColor(Qt::green));
    }

    // ---- copies ----------------------------------------------------------

    void copyArrows_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("clicks");  // + picUp, - picDown
        QTest::addColumn<int>("copies");
        // Copies stay within 1 to 999. From 997 two clicks reach 999 and the other two change
        // nothing; in the next row two clicks down from 3 reach 1 and the rest are ignored.
        QTest::newRow("up to the top") << "PelorinTrays" << 997 << "++++" << 999;
        QTest::newRow("down to the bottom") << "PelorinTrays" << 3 << "----" << 1;
        QTest::newRow("up and down") << "PelorinTrays" << 1 << "++-+" << 3;
        // Without a printer the arrows do nothing: the count stays at 5 where the clicks would
        // otherwise have made it 6.
        QTest::newRow("no printer") << "" << 5 << "++-" << 5;
    }
    void copyArrows()
    {
        QFETCH(QString, printer);
        QFETCH(int, start);
        QFETCH(QString, clicks);
        // The arrows only need to know whether there is a printer.
        Rig rig;
        // Writing the name by hand is enough, as the setup is not started and no queue is looked
        // up. These rows therefore run without a print server.
        rig.ws.printer.name = printer;
        rig.ws.printer.settings.dmCopies = start;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        auto *txtBusu = child<QLineEdit>(&d, "txtBusu");
        QCOMPARE(txtBusu->text(), QString::number(start));
        for (QChar c : clicks)
            QTest::mouseClick(child<QWidget>(&d, c == QLatin1Char('+') ? "picUp" : "picDown"), Qt::LeftButton);
        QTEST(rig.ws.printer.settings.dmCopies, "copies");
        QCOMPARE(txtBusu->text(), QString::number(rig.ws.printer.settings.dmCopies));
        QVERIFY(!ButtonBevelPressed());
    }

    void typedCopies_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("messages");
        QTest::newRow("a number") << "12" << 12 << "12" << 0;
        QTest::newRow("999") << "999" << 999 << "999" << 0;
        // An emptied field counts as one copy but stays visibly empty, so the user can go on
        // typing. A leading zero, in the next row, is turned into a 1 that is also shown.
        QTest::newRow("nothing") << "" << 1 << "" << 0;
        QTest::newRow("zero") << "0" << 1 << "1" << 0;
        QTest::newRow("zero after a digit") << "20" << 20 << "20" << 0;
        // "100" is accepted digit by digit. The last zero would make 1000, so it is refused with
        // one message, and both the field and the setting stay at 100.
        QTest::newRow("1000") << "1000" << 100 << "100" << 1;
        // Anything but an ASCII digit is dropped without a message, leaving the 5. The full-width
        // digits in the next row are dropped in the same way, so that field stays empty and the
        // count is 1.
        QTest::newRow("letters and signs") << "a-5.x" << 5 << "5" << 0;
        QTest::newRow("full-width digits") << "１２" << 1 << "" << 0;
    }
    void typedCopies()
    {
        QFETCH(QString, typed);
        Rig rig;
        rig.ws.printer.name = kTrayQueue;
        // Starts from 7 so that clearing the field shows: the count must fall to 1 on the
        // Backspace itself, before anything is typed.
        rig.ws.printer.settings.dmCopies = 7;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        auto *txtBusu = child<QLineEdit>(&d, "txtBusu");
        txtBusu->selectAll();
        QTest::keyClick(txtBusu, Qt::Key_Backspace);
        QCOMPARE(rig.ws.printer.settings.dmCopies, 1);
        typeInto(txtBusu, typed);
        QTEST(rig.ws.printer.settings.dmCopies, "copies");
        QTEST(txtBusu->text(), "shown");
        // The cast is needed because QTEST compares like types: the column is declared int and
        // size() returns a wider type.
        QTEST(int(rig.prompts.asked.size()), "messages");
        if (!rig.prompts.asked.isEmpty()) {
            QCOMPARE(rig.prompts.asked[0].text, QStringLiteral("印刷部数は1から999までです。"));
            QCOMPARE(rig.prompts.asked[0].buttons, Prompts::Buttons::Ok);
        }
    }

    void pastingCopiesIsRefused()
    {
        Rig rig;
        rig.ws.printer.name = kTrayQueue;
        rig.ws.printer.settings.dmCopies = 3;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        auto *txtBusu = child<QLineEdit>(&d, "txtBusu");
        QApplication::clipboard()->setText(QStringLiteral("42"));
        // Puts the cursor behind the 3 with nothing selected. A paste that got through would then
        // give 342, which differs from the 3 that both checks expect.
        txtBusu->end(false);
        QTest::keyClick(txtBusu, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(txtBusu, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(txtBusu->text(), QStringLiteral("3"));
        QCOMPARE(rig.ws.printer.settings.dmCopies, 3);
        // The context menu is one more way to paste, so it has to be off as well as the two key
        // combinations.
        QCOMPARE(txtBusu->contextMenuPolicy(), Qt::NoContextMenu);
    }

    // ---- OK: data only, or the form too ------------------------------------

    void formConfirmation_data()
    {
        // Two values are followed here. FormPrintChoice is the choice the next dialog opens with,
        // while PrintFormFlag tells the coming print to include the form. An answer of -1 means
        // that no question may be asked.
        QTest::addColumn<bool>("formBefore");    // the last confirmed print took the form
        QTest::addColumn<bool>("chooseForm");
        QTest::addColumn<int>("answer");         // Prompts::Answer, when asked
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("formChoice");
        QTest::addColumn<bool>("formFlag");
        QTest::newRow("form, yes") << false << true << int(Prompts::Answer::Yes) << int(PrintDialog::Outcome::Print)
                                   << true << true;
        // Answering No cancels the print and leaves the remembered choice as it was: false in this
        // row, true in "form again, no". The flag stays false in both, so the form does not slip
        // into a later print.
        QTest::newRow("form, no") << false << true << int(Prompts::Answer::No)
                                  << int(PrintDialog::Outcome::Cancelled) << false << false;
        QTest::newRow("form again, no") << true << true << int(Prompts::Answer::No)
                                        << int(PrintDialog::Outcome::Cancelled) << true << false;
        // Printing data only needs no question, and it resets the remembered choice from true to
        // false.
        QTest::newRow("data after form") << true << false << -1 << int(PrintDialog::Outcome::Print) << false
                                         << false;
        QTest::newRow("data") << false << false << -1 << int(PrintDialog::Outcome::Print) << false << false;
    }
    void formConfirmation()
    {
        QFETCH(bool, formBefore);
        QFETCH(bool, chooseForm);
        QFETCH(int, answer);
        QFETCH(bool, formChoice);
        Rig rig;
        rig.ws.printer.name = kTrayQueue;
        rig.ws.printRun.FormPrintChoice = formBefore;
        // An answer is queued only for rows that expect the question. The -1 rows check instead
        // that nothing was asked.
        if (answer >= 0)
            rig.prompts.answers.enqueue(Prompts::Answer(answer));
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        QCOMPARE(child<QRadioButton>(&d, "optForm")->isChecked(), formBefore);

        bool hiddenWhenAsked = false;
        whenModal([&](QWidget *w) {
            child<QRadioButton>(w, chooseForm ? "optForm" : "optData")->setChecked(true);
            child<QPushButton>(w, "cmdOK")->click();
            // click() runs the whole OK handling before it returns, the question included, so by
            // this line the dialog has to be hidden already. The variable lives in the test
            // function, which is still waiting in run().
            hiddenWhenAsked = !w->isVisible();
        });
        QTEST(int(d.run()), "outcome");
        QVERIFY(hiddenWhenAsked);
        QTEST(rig.ws.printRun.FormPrintChoice, "formChoice");
        QTEST(rig.ws.printRun.PrintFormFlag, "formFlag");
        if (answer >= 0) {
            QCOMPARE(rig.prompts.asked.size(), 1);
            QCOMPARE(rig.prompts.asked[0].title, QStringLiteral("Full Printing"));
            QCOMPARE(rig.prompts.asked[0].text, QStringLiteral("Formもまるごと印刷されます。\r\n続けますか？"));
            QCOMPARE(rig.prompts.asked[0].buttons, Prompts::Buttons::YesNo);
            QCOMPARE(rig.prompts.asked[0].icon, Prompts::Icon::Warning);
        } else {
            QVERIFY(rig.prompts.asked.isEmpty());
        }

        // The next print dialog opens on the confirmed choice.
        PrintDialog next(rig.setup, rig.ws, rig.prompts);
        QCOMPARE(child<QRadioButton>(&next, "optForm")->isChecked(), formChoice);
        QCOMPARE(child<QRadioButton>(&next, "optData")->isChecked(), !formChoice);
    }

    void buttonsEndTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("outcome");
        QTest::newRow("cancel") << "cmdCancel" << int(PrintDialog::Outcome::Cancelled);
        QTest::newRow("properties") << "cmdProperty" << int(PrintDialog::Outcome::Properties);
        QTest::newRow("ok") << "cmdOK" << int(PrintDialog::Outcome::Print);
    }
    void buttonsEndTheDialog()
    {
        QFETCH(QString, button);
        Rig rig;
        rig.ws.printer.name = kTrayQueue;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        int helped = 0;
        d.onHelp = [&] { ++helped; };
        whenModal([&](QWidget *w) {
            // Help must call onHelp and leave the dialog open: the next two lines still work in
            // it, and run() returns the outcome of the last button only.
            child<QPushButton>(w, "cmdHelp")->click();
            child<QCheckBox>(w, "chkRaster")->setChecked(true);
            child<QPushButton>(w, qPrintable(button))->click();
        });
        QTEST(int(d.run()), "outcome");
        QCOMPARE(helped, 1);
        // The raster choice stays readable once the dialog has ended, whichever of the three
        // buttons ended it.
        QVERIFY(d.rasterChosen());
        QVERIFY(rig.prompts.asked.isEmpty());
        QVERIFY(!rig.ws.printRun.PrintFormFlag);
    }

    // ---- printers in the print dialog --------------------------------------

    void printDialogListsThePrinters()
    {
        REQUIRE_CUPS();
        Rig rig(kTrayQueue);
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        auto *combo = child<QComboBox>(&d, "Combo1");
        QCOMPARE(textsOf(combo), rig.setup.printers());
        QVERIFY(!textsOf(combo).contains(PrinterSetup::kHiddenPrinter));
        QCOMPARE(combo->currentText(), kTrayQueue);
        QVERIFY(child<QLabel>(&d, "Label5")->toolTip().startsWith(QStringLiteral("pelorin-capture:")));
        // isVisibleTo() asks whether the label would be visible if the dialog were. The dialog is
        // not shown in this test, so isVisible() would be false whatever the label's own state.
        QVERIFY(!child<QLabel>(&d, "Label9")->isVisibleTo(&d));
        // Filling the list and showing the current printer chose nothing.
        QVERIFY(!rig.settings.contains(QStringLiteral("Startup"), QStringLiteral("NowPrinter")));
        // The current printer is only displayed. A change of orientation is reported once the
        // user's choice brings one, as when another printer is picked.
        QVERIFY(!d.orientationChanged());
    }

    // The dialog says which tray the job will ask for: the one holding the
    // paper on the driverless printer (JIS B5 in Tray2, A4 nowhere), the
    // user's own, or none on a queue without trays.
    void printDialogShowsTheTray_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        const QString driverless = QStringLiteral("PelorinWithoutDriver");
        QTest::newRow("loaded") << driverless << 13 << "" << "Tray2（この用紙がセット済み）";
        QTest::newRow("loaded nowhere") << driverless << 9 << "" << "自動選択";
        // The user's tray is stored by its keyword, "Lower", and shown under the queue's own text
        // for it. It wins over the automatic choice.
        QTest::newRow("chosen") << kTrayQueue << 13 << "Lower" << "下段トレイ";
        QTest::newRow("no trays") << kPdfQueue << 9 << "" << "規定値";
    }
    void printDialogShowsTheTray()
    {
        REQUIRE_CUPS();
        QFETCH(QString, printer);
        QFETCH(int, paper);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        // haveCups() asks only for the PDF and the tray queue, so the driverless one needs a check
        // of its own.
        if (!InstalledQueues().contains(printer))
            QSKIP("the private server has no driverless printer");
        Rig rig(printer);
        rig.ws.printer.settings.dmPaperSize = paper;
        rig.ws.printer.settings.dmDefaultSource = chosen;
        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        QCOMPARE(child<QLabel>(&d, "Label10")->text(), QStringLiteral("給紙方法："));
        QCOMPARE(child<QLabel>(&d, "lblTray")->toolTip(), shown);
    }

    void choosingAnotherPrinterInThePrintDialog()
    {
        REQUIRE_CUPS();
        Rig rig(kPdfQueue);
        // The tray printer was set up before: landscape, four copies.
        PrinterSettings kept = DefaultPrinterSettings(*DescribeQueue(kTrayQueue));
        kept.dmOrientation = 2;
        kept.dmCopies = 4;
        // Written straight to the settings file under the tray queue's name, as if left from an
        // earlier session. Choosing that printer must load these values and not the queue's
        // defaults.
        StorePrinterSettings(rig.settings, kTrayQueue, kept);
        // Changed in the workspace only. Switching printers has to save this 2 for the PDF queue
        // before the tray queue's 4 replaces it, or the count would be lost.
        rig.ws.printer.settings.dmCopies = 2;

        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        QCOMPARE(child<QLineEdit>(&d, "txtBusu")->text(), QStringLiteral("2"));
        auto *combo = child<QComboBox>(&d, "Combo1");
        // Picking an entry takes effect at once, without OK: the current printer, the stored name,
        // the copies field and the labels have all changed by the next line.
        combo->setCurrentIndex(combo->findText(kTrayQueue));

        QCOMPARE(rig.setup.current(), kTrayQueue);
        QCOMPARE(rig.settings.get(QStringLiteral("Startup"), QStringLiteral("NowPrinter")), kTrayQueue);
        QCOMPARE(rig.ws.printer.settings.dmCopies, 4);
        QCOMPARE(child<QLineEdit>(&d, "txtBusu")->text(), QStringLiteral("4"));
        QVERIFY(child<QLabel>(&d, "Label5")->toolTip().startsWith(QStringLiteral("pelorin-capture:")));
        QVERIFY(child<QLabel>(&d, "Label9")->isVisibleTo(&d));
        // The PDF queue was upright and the tray queue was stored as landscape, so the switch
        // turned the page. The paper text ends in 横印刷 for the same reason.
        QVERIFY(d.orientationChanged());
        QVERIFY(rig.ws.printer.paperText.endsWith(QStringLiteral(" 横印刷")));
        // The outgoing printer's copies were kept for it.
        QCOMPARE(StoredPrinterSettings(rig.settings, kPdfQueue)->dmCopies, 2);
        QVERIFY(rig.prompts.asked.isEmpty());
    }

    // No printer at all: nothing listed, nothing to print, no crash. Run in a
    // child process whose CUPS server does not answer when this one has queues.
    void noPrinterInstalled()
    {
        // On a machine with printers the test starts its own executable again with a changed
        // environment, and the child runs the part after this block. Without printers the block is
        // passed over and the checks run right here.
        if (!rig0HasNoPrinters()) {
            // Keeps the child from starting a child of its own: if it still sees printers, it
            // fails here instead of repeating the launch endlessly.
            if (qEnvironmentVariableIsSet("PELORIN_DIALOG_CHILD"))
                QFAIL("the child still sees printers");
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
            env.insert(QStringLiteral("PELORIN_DIALOG_CHILD"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            // A function name on a Qt Test command line runs that function alone.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("noPrinterInstalled")});
            QVERIFY(child.waitForFinished(60000));
            const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
            // The exit code is 0 for a skipped test too, so the PASS line is looked for as proof
            // that the checks really ran in the child.
            QVERIFY2(out.contains("PASS   : TestPrintDialogs::noPrinterInstalled"), out.constData());
            return;
        }
        Rig rig;
        rig.setup.start();
        QVERIFY(rig.setup.current().isEmpty());

        PrintDialog d(rig.setup, rig.ws, rig.prompts);
        QCOMPARE(child<QComboBox>(&d, "Combo1")->count(), 0);
        QVERIFY(!child<QPushButton>(&d, "cmdProperty")->isEnabled());
        QCOMPARE(child<QLabel>(&d, "Label5")->text(), QString());
        QTest::mouseClick(child<QWidget>(&d, "picUp"), Qt::LeftButton);
        QCOMPARE(rig.ws.printer.settings.dmCopies, 1);
        QTest::mouseClick(arrowOf(d, 3), Qt::LeftButton);
        QCOMPARE(rig.ws.printShift.userXmm, 0.5);
        // With the form chosen, OK would normally ask for confirmation. The single message
        // expected below shows that the missing printer is noticed first and that the form
        // question does not appear.
        child<QRadioButton>(&d, "optForm")->setChecked(true);
        whenModal([](QWidget *w) { child<QPushButton>(w, "cmdOK")->click(); });
        QCOMPARE(d.run(), PrintDialog::Outcome::Cancelled);
        QCOMPARE(rig.prompts.asked.size(), 1);
        QCOMPARE(rig.prompts.asked[0].text, QStringLiteral("プリンタが見つかりません。"));
        QVERIFY(!rig.ws.printRun.PrintFormFlag);

        PaperSetupDialog setup(rig.setup, rig.prompts);
        // These are the printer, paper and tray lists. With no queue to describe, all three are
        // empty, without even the automatic tray entry.
        for (const char *list : {"Combo3", "Combo1", "Combo2"})
            QCOMPARE(child<QComboBox>(&setup, list)->count(), 0);
        QVERIFY(!child<QPushButton>(&setup, "Command3")->isEnabled());
        // Called directly because the button is disabled. With no queue to edit it has to return
        // without opening anything.
        setup.editProperties();
        // Orientation does not depend on a queue, so it can be changed and applied even without a
        // printer.
        child<QRadioButton>(&setup, "opYoko")->setChecked(true);
        setup.accept();
        QVERIFY(setup.applied());
        QCOMPARE(rig.ws.printer.settings.dmOrientation, 2);
        QVERIFY(setup.orientationChanged());
    }

    // ---- the paper-setup dialog --------------------------------------------

    void paperListOffersWhatTheQueueHas_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("trays") << kTrayQueue;
        QTest::newRow("pdf") << kPdfQueue;
    }
    void paperListOffersWhatTheQueueHas()
    {
        REQUIRE_CUPS();
        QFETCH(QString, printer);
        Rig rig(printer);
        const QueueDescription queue = *rig.setup.description();
        PaperSetupDialog d(rig.setup, rig.prompts);
        auto *sizes = child<QComboBox>(&d, "Combo1");
        const QList<int> codes = codesOf(sizes);
        QVERIFY(codes.contains(9));
        QVERIFY(codes.contains(13));
        QVERIFY(!codes.contains(8));  // A3 is the queue's, never the list's
        QCOMPARE(sizes->currentData().toInt(), 9);
        // Starting at -1 and demanding a strictly larger place each time proves both the order and
        // that no code appears twice. A code that is not a candidate has place -1 and fails as
        // well.
        int lastPlace = -1;
        for (int i = 0; i < codes.size(); ++i) {
            // MediaForPaper() gives a null pointer when the queue lacks the paper. This loop shows
            // that what is listed exists; the loop over PaperCandidates() below shows the reverse,
            // that nothing available is left out.
            QVERIFY2(MediaForPaper(queue, codes[i]), qPrintable(QString::number(codes[i])));
            QCOMPARE(sizes->itemText(i), PaperName(codes[i]));
            const int place = int(PaperCandidates().indexOf(codes[i]));
            QVERIFY(place > lastPlace);  // in the candidates' order, each once
            lastPlace = place;
        }
        // Every candidate the queue has is there.
        for (int code : PaperCandidates())
            QCOMPARE(codes.contains(code), MediaForPaper(queue, code) != nullptr);
        // Opening chose nothing.
        QVERIFY(!rig.settings.contains(QStringLiteral("Startup"), QStringLiteral("NowPrinter")));
        QCOMPARE(child<QComboBox>(&d, "Combo3")->currentText(), printer);
        QCOMPARE(child<QLabel>(&d, "lblLocation")->text(), rig.setup.ReadPrinterPort());
    }

    void trayList_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QStringList>("keywords");
        // The empty keyword stands for "no tray chosen". It is always the first entry, and on a
        // queue without trays the only one.
        QTest::newRow("trays") << kTrayQueue << QStringList{"", "Upper", "Lower", "Manual"};
        QTest::newRow("none") << kPdfQueue << QStringList{""};
    }
    void trayList()
    {
        REQUIRE_CUPS();
        QFETCH(QString, printer);
        QFETCH(QStringList, keywords);
        Rig rig(printer);
        const QueueDescription queue = *rig.setup.description();
        PaperSetupDialog d(rig.setup, rig.prompts);
        auto *combo = child<QComboBox>(&d, "Combo2");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown.append(combo->itemData(i).toString());
        QCOMPARE(shown, keywords);
        // The first entry reads differently in the two cases: 規定値 when the queue has no trays and
        // 自動選択 when there are trays to choose between.
        if (queue.trays.isEmpty()) {
            QCOMPARE(combo->itemText(0), QStringLiteral("規定値"));
        } else {
            // The automatic choice first, and chosen while no tray is.
            QCOMPARE(combo->itemText(0), QStringLiteral("自動選択"));
            // The entries are shifted by one because the automatic choice takes index 0, so tray i
            // sits at index i + 1.
            for (int i = 0; i < queue.trays.size(); ++i)
                QCOMPARE(combo->itemText(i + 1), queue.trays[i].text);
            QCOMPARE(combo->currentIndex(), 0);
        }
    }

    void choicesLandOnOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void choicesLandOnOk()
    {
        REQUIRE_CUPS();
        QFETCH(bool, ok);
        Rig rig(kTrayQueue);
        // A copy, not a reference, so that it still holds the old values when the workspace is
        // compared with it later.
        const PrinterSettings before = rig.ws.printer.settings;
        // The starting point must be A4 and upright. Otherwise the choices below might already be
        // in force, and the test would pass without any change having been made.
        QCOMPARE(before.dmPaperSize, 9);
        QCOMPARE(before.dmOrientation, 1);
        PaperSetupDialog d(rig.setup, rig.prompts);
        QVERIFY(child<QRadioButton>(&d, "opTate")->isChecked());
        auto *sizes = child<QComboBox>(&d, "Combo1");
        auto *trays = child<QComboBox>(&d, "Combo2");
        sizes->setCurrentIndex(sizes->findData(13));
        trays->setCurrentIndex(trays->findData(QStringLiteral("Lower")));
        // findData() returns -1 for a tray that is not listed, and setting that index would
        // quietly clear the selection.
        QVERIFY(trays->currentIndex() >= 0);
        child<QRadioButton>(&d, "opYoko")->setChecked(true);
        // Choosing changes nothing until OK.
        QCOMPARE(rig.ws.printer.settings, before);

        whenModal([ok](QWidget *w) { child<QPushButton>(w, ok ? "Command1" : "Command2")->click(); });
        d.exec();
        QCOMPARE(d.applied(), ok);
        // Turning the page in the dialog counts only once it is applied. After Cancel no change is
        // reported, even though opYoko was ticked.
        QCOMPARE(d.orientationChanged(), ok);
        if (!ok) {
            QCOMPARE(rig.ws.printer.settings, before);
            return;
        }
        const PrinterSettings &s = rig.ws.printer.settings;
        QCOMPARE(s.dmPaperSize, 13);
        QCOMPARE(s.dmDefaultSource, QStringLiteral("Lower"));
        QCOMPARE(s.dmOrientation, 2);
        // Measured again for the new paper: JIS B5 turned.
        QVERIFY(rig.ws.printer.paperText.endsWith(QStringLiteral(" 横印刷")));
        // The longer side is now the width, because the paper is turned. The margin of 20 allows
        // for rounding in the measured sizes.
        QVERIFY(qAbs(rig.ws.printer.metrics.PaperWidth - 14537) <= 20);
        QVERIFY(qAbs(rig.ws.printer.metrics.PaperHeight - 10361) <= 20);
        QVERIFY(rig.prompts.asked.isEmpty());
    }

    void cancelAfterChoosingAnotherPrinterKeepsIt()
    {
        REQUIRE_CUPS();
        Rig rig(kPdfQueue);
        PrinterSettings kept = DefaultPrinterSettings(*DescribeQueue(kTrayQueue));
        kept.dmPaperSize = 43;
        kept.dmDefaultSource = QStringLiteral("Manual");
        kept.dmOrientation = 2;
        // Three values that differ from the usual A4, automatic tray and upright page are stored
        // for the tray queue, so each list must visibly take up the stored choice when the printer
        // changes.
        StorePrinterSettings(rig.settings, kTrayQueue, kept);

        PaperSetupDialog d(rig.setup, rig.prompts);
        QCOMPARE(child<QComboBox>(&d, "Combo2")->count(), 1);
        auto *printers = child<QComboBox>(&d, "Combo3");
        printers->setCurrentIndex(printers->findText(kTrayQueue));

        // At once: current, stored, measured, and the lists are the new printer's.
        QCOMPARE(rig.setup.current(), kTrayQueue);
        QCOMPARE(rig.settings.get(QStringLiteral("Startup"), QStringLiteral("NowPrinter")), kTrayQueue);
        QVERIFY(rig.ws.printer.paperText.endsWith(QStringLiteral(" 横印刷")));
        // Four entries: the automatic choice and three trays. The list held one a moment ago, for
        // the PDF queue.
        QCOMPARE(child<QComboBox>(&d, "Combo2")->count(), 4);
        QCOMPARE(child<QComboBox>(&d, "Combo2")->currentData().toString(), QStringLiteral("Manual"));
        QCOMPARE(child<QComboBox>(&d, "Combo1")->currentData().toInt(), 43);
        QVERIFY(child<QRadioButton>(&d, "opYoko")->isChecked());
        QCOMPARE(child<QLabel>(&d, "lblLocation")->text(), rig.setup.ReadPrinterPort());

        // Cancel drops choices not yet applied, but the switch of printer took effect when it was
        // made and is not undone.
        d.reject();
        QVERIFY(!d.applied());
        QCOMPARE(rig.setup.current(), kTrayQueue);
        QCOMPARE(rig.ws.printer.settings, rig.setup.settings());
        QCOMPARE(rig.ws.printer.settings.dmPaperSize, 43);
        QCOMPARE(rig.ws.printer.settings.dmDefaultSource, QStringLiteral("Manual"));
        // applied() is false here and the page has turned all the same. A caller therefore has to
        // ask orientationChanged() after Cancel too, or the layout would keep the old orientation.
        QVERIFY(d.orientationChanged());
    }

    // The properties start from the dialog's choices and what they give back
    // is shown and applied on OK.
    void propertiesFromTheSetupDialog()
    {
        REQUIRE_CUPS();
        Rig rig(kTrayQueue);
        PaperSetupDialog d(rig.setup, rig.prompts);
        auto *sizes = child<QComboBox>(&d, "Combo1");
        // Chosen but not applied: the workspace still says A4. The editor must be handed these
        // choices from the widgets, not the settings in force.
        sizes->setCurrentIndex(sizes->findData(13));
        child<QRadioButton>(&d, "opYoko")->setChecked(true);

        PrinterSettings handed;
        // Takes the place of the modal properties window, so the test sees what is handed over and
        // decides what comes back.
        d.propertiesEditor = [&](const QueueDescription &queue, const PrinterSettings &initial) {
            // A failing QCOMPARE returns without a value, which would not compile in a lambda that
            // returns an optional. The inner lambda, called at once, gives it a function without a
            // result to return from.
            [&] { QCOMPARE(queue.name, kTrayQueue); }();
            handed = initial;
            PrinterSettings edited = initial;
            edited.dmPaperSize = 43;
            edited.dmDefaultSource = QStringLiteral("Manual");
            edited.dmOrientation = 1;
            edited.dmCopies = 6;
            edited.options[QStringLiteral("ColorModel")] = QStringLiteral("Gray");
            return std::optional<PrinterSettings>(edited);
        };
        child<QPushButton>(&d, "Command3")->click();
        QCOMPARE(handed.dmPaperSize, 13);
        QCOMPARE(handed.dmOrientation, 2);
        QCOMPARE(sizes->currentData().toInt(), 43);
        QCOMPARE(child<QComboBox>(&d, "Combo2")->currentData().toString(), QStringLiteral("Manual"));
        QVERIFY(child<QRadioButton>(&d, "opTate")->isChecked());
        QCOMPARE(rig.ws.printer.settings.dmPaperSize, 9);  // not before OK

        d.accept();
        const PrinterSettings &s = rig.ws.printer.settings;
        QCOMPARE(s.dmPaperSize, 43);
        QCOMPARE(s.dmDefaultSource, QStringLiteral("Manual"));
        QCOMPARE(s.dmOrientation, 1);
        // The copies and the colour option were not set through this dialog's own widgets. They
        // come from the edited settings alone, so OK must apply those as a whole and not just
        // paper, tray and orientation.
        QCOMPARE(s.dmCopies, 6);
        QCOMPARE(s.options.value(QStringLiteral("ColorModel")), QStringLiteral("Gray"));

        // Cancelled properties leave the dialog as it was.
        d.propertiesEditor = [](const QueueDescription &, const PrinterSettings &) {
            // An empty optional is how the editor says it was cancelled. The dialog then keeps the
            // A4 chosen just below, and does not fall back to the 43 of the earlier edit.
            return std::optional<PrinterSettings>();
        };
        sizes->setCurrentIndex(sizes->findData(9));
        d.editProperties();
        QCOMPARE(sizes->currentData().toInt(), 9);
    }

    // ---- the printer properties --------------------------------------------

    void propertiesDialogFromADescription()
    {
        // Built by hand, so this test needs no print server and controls each odd case itself.
        QueueDescription queue;
        queue.name = QStringLiteral("Office");
        // Each medium has a keyword, a text, a size in points and, last, its paper code. The
        // square one has code 0 and must be left out of the list; the postcard has no text and
        // must be listed under PaperName(43).
        queue.media = {{QStringLiteral("A4"), QStringLiteral("A4"), {595, 842}, {}, 9},
                       {QStringLiteral("A3"), QStringLiteral("A3"), {842, 1191}, {}, 8},
                       {QStringLiteral("Custom.100x100"), QStringLiteral("Square"), {283, 283}, {}, 0},
                       {QStringLiteral("Postcard"), QString(), {283, 420}, {}, 43}};
        queue.trayOption = QStringLiteral("InputSlot");
        queue.trays = {{QStringLiteral("Upper"), QStringLiteral("上段")}, {QStringLiteral("Lower"), QStringLiteral("下段")}};
        queue.defaultTray = QStringLiteral("Upper");
        queue.options = {{QStringLiteral("ColorModel"), QStringLiteral("カラー"),
                          {{QStringLiteral("RGB"), QStringLiteral("カラー")}, {QStringLiteral("Gray"), QStringLiteral("白黒")}},
                          QStringLiteral("RGB")},
                         {QStringLiteral("Duplex"), QStringLiteral("両面"),
                          {{QStringLiteral("None"), QStringLiteral("片面")},
                           {QStringLiteral("DuplexNoTumble"), QStringLiteral("長辺とじ")}},
                          QStringLiteral("None")}};
        PrinterSettings initial;
        initial.dmFields |= PrinterSettings::kSourceField;
        initial.dmPaperSize = 9;
        initial.dmCopies = 2;
        initial.dmDefaultSource = QStringLiteral("Lower");
        // Only one of the two options is given a value. The dialog has to fill in the other,
        // ColorModel, from the queue's default, which is why the expected result gains RGB.
        initial.options[QStringLiteral("Duplex")] = QStringLiteral("DuplexNoTumble");

        PrinterPropertiesDialog d(queue, initial);
        QVERIFY(d.windowTitle().contains(QStringLiteral("プロパティ")));
        QVERIFY(d.windowTitle().contains(QStringLiteral("Office")));
        // Unchanged, it gives back what it was given, options filled in.
        PrinterSettings same = initial;
        same.options[QStringLiteral("ColorModel")] = QStringLiteral("RGB");
        QCOMPARE(d.result(), same);

        auto *paper = child<QComboBox>(&d, "cboPaper");
        QCOMPARE(codesOf(paper), (QList<int>{9, 8, 43}));
        QCOMPARE(paper->itemText(2), PaperName(43));  // a medium without a text of its own
        // The tray in the settings wins over the queue's own default, which is Upper.
        QCOMPARE(child<QComboBox>(&d, "cboTray")->currentText(), QStringLiteral("下段"));
        auto *duplex = child<QComboBox>(&d, "cboOption_Duplex");
        QCOMPARE(duplex->currentText(), QStringLiteral("長辺とじ"));

        paper->setCurrentIndex(1);
        QCOMPARE(child<QComboBox>(&d, "cboTray")->itemText(0), QStringLiteral("自動選択"));
        // Index 1 is Upper, as the automatic choice comes first. The tray was Lower, so this is a
        // real change.
        child<QComboBox>(&d, "cboTray")->setCurrentIndex(1);
        child<QRadioButton>(&d, "optLandscape")->setChecked(true);
        child<QSpinBox>(&d, "spnCopies")->setValue(12);
        auto *colour = child<QComboBox>(&d, "cboOption_ColorModel");
        colour->setCurrentIndex(colour->findData(QStringLiteral("Gray")));
        const PrinterSettings r = d.result();
        QCOMPARE(r.dmPaperSize, 8);
        QCOMPARE(r.dmDefaultSource, QStringLiteral("Upper"));
        QCOMPARE(r.dmOrientation, 2);
        QCOMPARE(r.dmCopies, 12);
        QCOMPARE(r.options.value(QStringLiteral("ColorModel")), QStringLiteral("Gray"));
        // Duplex was not touched after opening, so it must come back as it was given and not as
        // the queue's default, None.
        QCOMPARE(r.options.value(QStringLiteral("Duplex")), QStringLiteral("DuplexNoTumble"));
        QCOMPARE(r.dmFields, initial.dmFields);
    }

    void propertiesOfARealQueueOfferItsLargerPaper()
    {
        REQUIRE_CUPS();
        const std::optional<QueueDescription> queue = DescribeQueue(kTrayQueue);
        QVERIFY(queue);
        PrinterSettings initial = DefaultPrinterSettings(*queue);
        PrinterPropertiesDialog d(*queue, initial);
        const QList<int> codes = codesOf(child<QComboBox>(&d, "cboPaper"));
        // A3 is offered here although the paper-setup dialog leaves it out: this list takes its
        // papers from the queue itself, not from PaperCandidates().
        QVERIFY(codes.contains(8));
        QVERIFY(codes.contains(9));
        QCOMPARE(child<QComboBox>(&d, "cboTray")->count(), 4);  // the automatic choice and three trays

        // Through exec(): OK gives the settings back, Cancel nothing.
        whenModal([](QWidget *w) {
            child<QRadioButton>(w, "optLandscape")->setChecked(true);
            child<QPushButton>(w, "cmdOK")->click();
        });
        const std::optional<PrinterSettings> edited = PrinterPropertiesDialog::edit(*queue, initial, nullptr);
        QVERIFY(edited);
        QCOMPARE(edited->dmOrientation, 2);
        // Queued only after the first edit() has returned. Had both timers been waiting together,
        // the second could have run in the first dialog and left the next one open with nobody to
        // close it.
        whenModal([](QWidget *w) { child<QPushButton>(w, "cmdCancel")->click(); });
        QVERIFY(!PrinterPropertiesDialog::edit(*queue, initial, nullptr));
    }

private:
    // Uses a rig without a printer name, so nothing is started and only the list of queues is
    // read. The answer decides whether noPrinterInstalled() runs its checks here or in a child
    // process.
    static bool rig0HasNoPrinters()
    {
        Rig rig;
        return rig.setup.printers().isEmpty();
    }
};

// Supplies main() with a QApplication, which the widgets need, and the command line by which
// noPrinterInstalled() picks a single test in its child. The generated moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPrintDialogs)
#include "test_print_dialogs.moc"
