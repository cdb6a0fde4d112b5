#include "canvas_tools.h"
#include "font_substitutions.h"
#include "text_fixture.h"
#include "text_layout.h"

#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Types text into the open entry window, picks a size when given, then
// commits with Shift+Enter (or cancels).
void AnswerEntryWindow(const QString &text, const QString &size = {}, bool commit = true)
{
    WhenModal([=](QWidget *w) {
        QVERIFY(w && w->objectName() == "frmInput");
        if (!size.isEmpty()) {
            auto *sizes = w->findChild<QComboBox *>("Combo2");
            const int i = sizes->findText(size);
            sizes->setCurrentIndex(i);
            emit sizes->activated(i);
        }
        auto *field = w->findChild<QPlainTextEdit *>("In_Text");
        QTest::keyClicks(field, text);
        if (commit)
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        else
            w->findChild<QAction *>("mnuCanncel")->trigger();
    });
}

}  // namespace

class TestEditing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void pressPlacesNewText()
    {
        TextFixture f;
        CanvasTools tools(f.ws, f.shell, *f.text);
        bool markerShown = false;
        bool commandsFirst = false;
        WhenModal([&](QWidget *) {
            markerShown = f.views().startMarker()->isVisibleTo(&f.window);
            commandsFirst = f.shell.calls.contains("EnableDataCommands");
            QCOMPARE(f.ws.doc.textBoxes.size(), 1);  // the pending box
            QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, 3000 - 120);
        });
        AnswerEntryWindow(QStringLiteral("Kanji"));
        QVERIFY(tools.press(1, 1500, 3000, 0));

        QVERIFY(markerShown);
        QVERIFY(commandsFirst);
        QVERIFY(!f.views().startMarker()->isVisibleTo(&f.window));
        QCOMPARE(f.ws.doc.textBoxes.size(), 1);
        const TextBox &box = f.ws.doc.textBoxes.at(0);
        QCOMPARE(box.caption, QString("Kanji"));
        QCOMPARE(box.leftTw, 1500);
        QCOMPARE(box.topTw, 2880);
        QCOMPARE(box.rotationAngle, 0);
        QVERIFY(f.ws.doc.modified);
        QCOMPARE(f.ws.undo.lastOperation, undo_code::TextAdded);
        QCOMPARE(f.ws.textUnderEdit, 0);
        QVERIFY(f.views().label(0)->isVisibleTo(&f.window));

        // The style carries over: the next text starts in the same font.
        AnswerEntryWindow(QStringLiteral("Two"), "24");
        tools.press(1, 3000, 6000, 0);
        AnswerEntryWindow(QStringLiteral("Three"));
        tools.press(1, 3000, 9000, 0);
        QCOMPARE(f.ws.doc.textBoxes.size(), 3);
        QCOMPARE(f.ws.doc.textBoxes.at(2).fontSize, 24.0);
        QCOMPARE(f.ws.doc.textBoxes.at(2).topTw, 9000 - 240);
        QCOMPARE(f.ws.textUnderEdit, 2);
    }

    // 24-point text into the 12-point pending box: the top moves up 120
    // twips, so the first line stays centred on the press.
    void biggerTextStaysCentredOnThePress()
    {
        TextFixture f;
        CanvasTools tools(f.ws, f.shell, *f.text);
        AnswerEntryWindow(QStringLiteral("Big"), "24");
        tools.press(1, 1500, 3000, 0);
        QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, 3000 - 120 - 120);
        QCOMPARE(f.ws.doc.textBoxes.at(0).fontSize, 24.0);
    }

    void emptyOrCancelledTextLeavesNoBox_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("empty commit") << true;
        QTest::newRow("cancel") << false;
    }
    void emptyOrCancelledTextLeavesNoBox()
    {
        QFETCH(bool, commit);
        TextFixture f;
        CanvasTools tools(f.ws, f.shell, *f.text);
        AnswerEntryWindow(commit ? QString() : QStringLiteral("dropped"), {}, commit);
        tools.press(1, 1500, 3000, 0);
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QVERIFY(!f.views().label(0)->isVisibleTo(&f.window));
        QVERIFY(!f.views().startMarker()->isVisibleTo(&f.window));
        QVERIFY(f.shell.calls.contains("mnuReset"));  // no form image, nothing left
        QCOMPARE(f.label4->text(), QString("始点"));
        QCOMPARE(f.ws.undo.lastOperation, undo_code::None);

        // Beside an existing box the layout stays as it is.
        TextFixture g;
        CanvasTools gTools(g.ws, g.shell, *g.text);
        g.addBox("kept", 1000, 1000);
        AnswerEntryWindow(QString(), {}, commit);
        gTools.press(1, 1500, 3000, 0);
        QCOMPARE(g.ws.doc.textBoxes.size(), 1);
        QVERIFY(!g.shell.calls.contains("mnuReset"));
        QVERIFY(!g.canvas->findChild<QWidget *>("lblTitle(1)"));
    }

    void rightPressAndOtherTools()
    {
        TextFixture f;
        CanvasTools tools(f.ws, f.shell, *f.text);
        QVERIFY(tools.press(2, 1500, 3000, 0));
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QCOMPARE(f.shell.calls, QStringList({"ClosePalettes"}));

        f.ws.toolState = 15;
        QVERIFY(!tools.press(1, 1500, 3000, 0));  // another tool's press
        QVERIFY(f.ws.doc.textBoxes.isEmpty());

        // With the move-all window open the press closes it and places text.
        f.ws.toolState = 30;
        AnswerEntryWindow(QStringLiteral("after move-all"));
        QVERIFY(tools.press(1, 1500, 3000, 0));
        QCOMPARE(f.ws.toolState, 0);
        QCOMPARE(f.ws.doc.textBoxes.size(), 1);
    }

    void doubleClickEditsABox()
    {
        TextFixture f;
        CanvasTools tools(f.ws, f.shell, *f.text);
        f.addBox("one", 1000, 1000);
        f.addBox(QStringLiteral("二"), 2000, 4000, 12, 90);

        WhenModal([&](QWidget *w) {
            auto *field = w->findChild<QPlainTextEdit *>("In_Text");
            QCOMPARE(field->toPlainText(), QString("二"));
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, "X");
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        });
        QTest::mouseDClick(f.views().picture(1), Qt::LeftButton);

        QCOMPARE(f.ws.doc.textBoxes.at(1).caption, QStringLiteral("二\r\nX"));
        QCOMPARE(f.ws.doc.textBoxes.at(1).rotationAngle, 90);
        QCOMPARE(f.ws.undo.lastOperation, undo_code::TextEdited);
        QCOMPARE(f.ws.undo.textIndex, 1);
        QCOMPARE(f.ws.undo.text.caption, QStringLiteral("二"));
        QCOMPARE(f.ws.undo.text.rotationAngle, 90);
        QVERIFY(f.ws.doc.modified);
        // Rendered again: two lines side by side now.
        const int pitch = LineHeightPx(12, f.ws.scale);
        QCOMPARE(f.views().picture(1)->width(), 2 * pitch);

        // Emptying the clicked box removes it from under its own double click.
        WhenModal([&](QWidget *w) {
            auto *field = w->findChild<QPlainTextEdit *>("In_Text");
            field->clear();
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        });
        QTest::mouseDClick(f.views().picture(1), Qt::LeftButton);
        QCOMPARE(f.ws.doc.textBoxes.size(), 1);
        QCOMPARE(f.ws.undo.lastOperation, undo_code::TextErased);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.canvas->findChild<QWidget *>("imgTitle(1)"));
        QCOMPARE(f.views().widgetCount(), 1);
    }

    // A right press on a box pops up its menu; 回転なし only for a turned box.
    void rightPressOpensTheBoxMenu()
    {
        TextFixture f;
        auto *menu = new QMenu(&f.window);
        menu->setObjectName("mnuShushoku");
        menu->addAction(f.action("mnu0"));
        CanvasTools tools(f.ws, f.shell, *f.text);
        f.addBox("upright", 1500, 1500);
        f.addBox(QStringLiteral("turned"), 1500, 4500, 12, 90);
        for (int i : {1, 0}) {
            bool zeroShown = false;
            QTimer::singleShot(0, [&] {
                QWidget *popup = QApplication::activePopupWidget();
                QVERIFY(popup == menu);
                zeroShown = f.action("mnu0")->isVisible();
                popup->close();
            });
            QWidget *target = i == 1 ? static_cast<QWidget *>(f.views().picture(1)) : f.views().label(0);
            QTest::mousePress(target, Qt::RightButton);
            QCOMPARE(zeroShown, i == 1);
            QCOMPARE(f.ws.textUnderEdit, i);
            QCOMPARE(f.label2->text(), QStringLiteral("｛") + f.ws.doc.textBoxes.at(i).caption.left(5));
        }
    }
};

QTEST_MAIN(TestEditing)
#include "test_editing.moc"
