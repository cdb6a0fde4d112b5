/*
 * Exercises the help window and the service that opens it: placement, the size kept across
 * closing, use over a modal dialog, page history, titles, button names and closing keys. The tests
 * of opening, size and dialogs go through HelpService, which makes the window on showContext and
 * gives it up some time after closeAll; the others use HelpWindow directly. Context numbers choose
 * the page, so 0 leads to index.html and 20 to scanner.html.
 */
#include "help_window.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <algorithm>

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void opensBesideTheWindowItHelps();
    void reopensAtTheSizeItWasClosedAt();
    void fromADialogItIsAboveTheDialogAndUsable();
    void titleIsThePageTitle();
    void navigation();
    void buttonsAreNamed();
    void keysClose_data();
    void keysClose();
};

void TestHelpWindow::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("expected");
    const QRect fullHd(0, 0, 1920, 1080);
    // The right side is taken when the wanted 760 x 640 fits there: the anchor ends at 100 + 800 =
    // 900, and 900 + 760 = 1660 is within 1920.
    QTest::newRow("room to the right") << QRect(100, 50, 800, 600) << fullHd << QRect(900, 50, 760, 640);
    QTest::newRow("room to the left only") << QRect(1000, 50, 800, 600) << fullHd << QRect(240, 50, 760, 640);
    QTest::newRow("right, moved up to stay on screen")
        << QRect(100, 700, 800, 300) << fullHd << QRect(900, 440, 760, 640);
    // Neither side holds 760: the left has 540 and the right 1600 - 1045 = 555, so the right wins
    // and the width shrinks to 555. The top moves up from 320 to 900 - 640 = 260.
    QTest::newRow("a centred dialog: narrower on the roomier side")
        << QRect(540, 320, 505, 300) << QRect(0, 0, 1600, 900) << QRect(1045, 260, 555, 640);
    // The sides offer just 200 and 220, so the window goes under the anchor at 100 + 400 = 500,
    // and its height is cut to 1080 - 500 = 580.
    QTest::newRow("below, shortened to the screen")
        << QRect(200, 100, 1500, 400) << fullHd << QRect(200, 500, 760, 580);
    // With no room on any side the window has to overlap; it sits in the bottom left corner, where
    // 780 + 300 = 1080.
    QTest::newRow("maximised: low on the screen, clear of the menu")
        << fullHd << fullHd << QRect(0, 780, 760, 300);
    QTest::newRow("second screen left of the first")
        << QRect(-1200, 0, 400, 300) << QRect(-1280, 0, 1280, 1024) << QRect(-800, 0, 760, 640);
}

void TestHelpWindow::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(QRect, screen);
    QFETCH(QRect, expected);
    QCOMPARE(HelpWindow::placeBeside(anchor, QSize(760, 640), screen), expected);
}

void TestHelpWindow::opensBesideTheWindowItHelps()
{
    QWidget main;
    const QRect screen = main.screen()->availableGeometry();
    main.setGeometry(QRect(screen.topLeft() + QPoint(10, 10), QSize(screen.width() / 4, screen.height() / 3)));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    HelpService help;
    help.showContext(70, &main);
    HelpWindow *w = help.window();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY2(!w->frameGeometry().intersects(main.frameGeometry()), "the help window covers the main window");
    const QRect g = w->frameGeometry();
    QVERIFY2(screen.contains(g), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(g.x()).arg(g.y()).arg(g.width())
                                                .arg(g.height()).arg(screen.width()).arg(screen.height())));

    // Open again, it stays where the user left it.
    w->move(w->pos() + QPoint(5, 5));
    // The position is read back after the move, because a window system may adjust what was asked
    // for.
    const QPoint moved = w->pos();
    help.showContext(20, &main);
    QCOMPARE(w->pos(), moved);
    QCOMPARE(w->currentPage(), QStringLiteral("scanner.html"));
    help.closeAll();
}

void TestHelpWindow::reopensAtTheSizeItWasClosedAt()
{
    HelpService help;
    help.setWindowSize({500, 400});
    help.showContext(0);
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QCOMPARE(help.window()->size(), QSize(500, 400));
    help.window()->resize(620, 450);
    help.closeAll();
    // The service lets go of the closed window with a delay, so this polls. The new size must have
    // reached the service by then, as the next window is made from it.
    QTRY_VERIFY_WITH_TIMEOUT(!help.window(), 30000);
    QCOMPARE(help.windowSize(), QSize(620, 450));
    help.showContext(0);
    QCOMPARE(help.window()->size(), QSize(620, 450));
    help.closeAll();
}

// Help asked from a modal dialog (the print dialog's ヘルプ) is above that
// dialog and takes clicks while the dialog is open; when the dialog closes
// the window stays open, a window of its own, where it was.
void TestHelpWindow::fromADialogItIsAboveTheDialogAndUsable()
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    HelpService help;
    QDialog dialog(&main);
    dialog.resize(300, 200);
    bool ranInDialog = false;
    // exec() blocks, so the checks run from a timer inside the dialog's own event loop. A failed
    // check returns from the lambda alone: the guard then ends the dialog, without which exec()
    // would not return, and ranInDialog stays false for the check after it.
    QTimer::singleShot(0, &dialog, [&] {
        const auto closeDialog = qScopeGuard([&] { dialog.accept(); });  // also when a check fails
        help.showContext(52, &main);
        HelpWindow *w = help.window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->parentWidget(), &dialog);
        QCOMPARE(w->windowHandle()->transientParent(), dialog.windowHandle());
        QTest::mouseClick(w->findChild<QToolButton *>("helpContents"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), QStringLiteral("index.html"));  // not blocked by the dialog
        ranInDialog = true;
    });
    dialog.exec();
    QVERIFY(ranInDialog);
    HelpWindow *w = help.window();
    QVERIFY(w);
    // Qt hides a widget when its parent changes, so being visible and having no parent are checked
    // together. Left as a child, the window would be destroyed along with the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible() && !w->parentWidget(), 30000);
    QCOMPARE(w->currentPage(), QStringLiteral("index.html"));
    help.closeAll();
}

void TestHelpWindow::titleIsThePageTitle()
{
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    // Without this check an empty page list would let the loop below pass without testing
    // anything.
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    HelpWindow w;
    for (const QString &page : pages) {
        w.showPage(page);
        const QString title = w.windowTitle();
        // Exactly one occurrence: the contents page has these words in its own title, so they must
        // not be appended to it again.
        QVERIFY2(title.count(QStringLiteral("ペロリン ヘルプ")) == 1, qPrintable(page + ": " + title));
    }
    w.showPage(QStringLiteral("text.html"));
    QCOMPARE(w.windowTitle(), QStringLiteral("文字 - ペロリン ヘルプ"));
}

void TestHelpWindow::navigation()
{
    HelpWindow w;
    auto *back = w.findChild<QToolButton *>("helpBack");
    auto *forward = w.findChild<QToolButton *>("helpForward");
    auto *contents = w.findChild<QToolButton *>("helpContents");
    QVERIFY(back && forward && contents);

    w.showPage(HelpWindow::pageForContext(0));
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
    w.showPage(QStringLiteral("text.html"));
    w.showPage(QStringLiteral("shapes.html"));
    QVERIFY(back->isEnabled() && !forward->isEnabled());

    // The history is now index, text, shapes with shapes showing; two steps back reach index, and
    // one step forward returns to text.
    back->click();
    QCOMPARE(w.currentPage(), QStringLiteral("text.html"));
    QVERIFY(forward->isEnabled());
    back->click();
    QCOMPARE(w.currentPage(), QStringLiteral("index.html"));
    QVERIFY(!back->isEnabled());
    forward->click();
    QCOMPARE(w.currentPage(), QStringLiteral("text.html"));
    QCOMPARE(w.windowTitle(), QStringLiteral("文字 - ペロリン ヘルプ"));
    contents->click();
    QCOMPARE(w.currentPage(), QStringLiteral("index.html"));
    QCOMPARE(w.windowTitle(), QStringLiteral("ペロリン ヘルプ 目次"));
}

void TestHelpWindow::buttonsAreNamed()
{
    HelpWindow w;
    const QList<QToolButton *> buttons = w.findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 3);
    QStringList names;
    for (const QToolButton *b : buttons) {
        const QString tip = b->toolTip();
        // Characters above U+3000 include kana and kanji, so a tip left in Latin letters fails.
        QVERIFY2(std::any_of(tip.begin(), tip.end(), [](QChar c) { return c.unicode() > 0x3000; }),
                 qPrintable(b->objectName() + ": " + tip));
        QCOMPARE(b->accessibleName(), tip);
        if (b->toolButtonStyle() == Qt::ToolButtonIconOnly)
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        names << tip;
    }
    QCOMPARE(w.findChild<QToolButton *>("helpContents")->text(), QStringLiteral("目次"));
    names.removeDuplicates();
    QCOMPARE(names.size(), 3);
}

void TestHelpWindow::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestHelpWindow::keysClose()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    HelpWindow w;
    w.showPage(QStringLiteral("index.html"));
    w.show();
    w.activateWindow();
    // Keyboard focus and window shortcuts work in the active window, so the test waits for that
    // before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The keys reach the page first, as when the reader has just clicked in it.
    auto *browser = w.findChild<QTextBrowser *>("helpBrowser");
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key(key), modifiers);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
