#include "canvas_tools.h"
#include "font_substitutions.h"
#include "hit_test.h"
#include "text_fixture.h"
#include "text_render.h"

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

PagePointer at(double xTw, double yTw, Qt::MouseButton button = Qt::LeftButton)
{
    return {xTw, yTw, button, button, Qt::NoModifier};
}

// The middle of what the canvas shows of box i.
PagePointer onBox(const TextFixture &f, int i, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect r = TextBoxRectTw(f.ws.doc.textBoxes.at(i), f.ws.scale);
    return at(r.center().x(), r.center().y(), button);
}

}  // namespace

class TestEditing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void pressPlacesNewText()
    {
        TextFixture f;
        CanvasTools &tools = *f.tools;
        bool markerShown = false;
        bool commandsFirst = false;
        WhenModal([&](QWidget *) {
            markerShown = f.views().startMarker()->isVisibleTo(&f.window);
            commandsFirst = f.shell.calls.contains("EnableDataCommands");
            QCOMPARE(f.ws.doc.textBoxes.size(), 1);  // the pending box
            QCOMPARE(f.ws.doc.textBoxes.at(0).topTw, 3000 - 120);
        });
        AnswerEntryWindow(QStringLiteral("Kanji"));
        QVERIFY(tools.press(at(1500, 3000)));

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
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextAdded);
        QCOMPARE(f.ws.textUnderEdit, 0);
        QVERIFY(f.views().label(0)->isVisibleTo(&f.window));

        // The style carries over: the next text starts in the same font.
        AnswerEntryWindow(QStringLiteral("Two"), "24");
        tools.press(at(3000, 6000));
        f.refresh();
        AnswerEntryWindow(QStringLiteral("Three"));
        tools.press(at(3000, 9000));
        f.refresh();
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
        CanvasTools &tools = *f.tools;
        AnswerEntryWindow(QStringLiteral("Big"), "24");
        tools.press(at(1500, 3000));
        f.refresh();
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
        CanvasTools &tools = *f.tools;
        AnswerEntryWindow(commit ? QString() : QStringLiteral("dropped"), {}, commit);
        tools.press(at(1500, 3000));
        f.refresh();
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QVERIFY(!f.views().label(0)->isVisibleTo(&f.window));
        QVERIFY(!f.views().startMarker()->isVisibleTo(&f.window));
        QVERIFY(f.shell.calls.contains("ResetCommandStates"));  // no form image, nothing left
        QCOMPARE(f.startCaption(), QString("始点"));
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::None);

        // Beside an existing box the layout stays as it is.
        TextFixture g;
        CanvasTools &gTools = *g.tools;
        g.addBox("kept", 1000, 1000);
        AnswerEntryWindow(QString(), {}, commit);
        gTools.press(at(1500, 3000));
        g.refresh();
        QCOMPARE(g.ws.doc.textBoxes.size(), 1);
        QVERIFY(!g.shell.calls.contains("ResetCommandStates"));
        QVERIFY(!g.canvas->findChild<QWidget *>("lblTitle(1)"));
    }

    void rightPressAndOtherTools()
    {
        TextFixture f;
        CanvasTools &tools = *f.tools;
        QVERIFY(tools.press(at(1500, 3000, Qt::RightButton)));
        QVERIFY(f.ws.doc.textBoxes.isEmpty());
        QCOMPARE(f.shell.calls, QStringList({"ClosePalettes"}));

        f.tools->select(ToolState::SealInMaking, ToolOrigin::Tool);
        QVERIFY(!tools.press(at(1500, 3000)));  // a state without a press of its own
        QVERIFY(f.ws.doc.textBoxes.isEmpty());

        // With the move-all window open the press closes it and places text.
        f.tools->select(ToolState(30), ToolOrigin::Tool);
        AnswerEntryWindow(QStringLiteral("after move-all"));
        QVERIFY(tools.press(at(1500, 3000)));
        QCOMPARE(f.ws.tool(), ToolState::Text);
        QCOMPARE(f.ws.doc.textBoxes.size(), 1);
    }

    void doubleClickEditsABox()
    {
        TextFixture f;
        CanvasTools &tools = *f.tools;
        f.addBox("one", 1000, 1000);
        f.addBox(QStringLiteral("二"), 2000, 4000, 12, 90);

        WhenModal([&](QWidget *w) {
            auto *field = w->findChild<QPlainTextEdit *>("In_Text");
            QCOMPARE(field->toPlainText(), QString("二"));
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, "X");
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            f.refresh();
        });
        tools.doubleClick(onBox(f, 1));
        f.refresh();

        QCOMPARE(f.ws.doc.textBoxes.at(1).caption, QStringLiteral("二\r\nX"));
        QCOMPARE(f.ws.doc.textBoxes.at(1).rotationAngle, 90);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextEdited);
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
            f.refresh();
        });
        tools.doubleClick(onBox(f, 1));
        f.refresh();
        QCOMPARE(f.ws.doc.textBoxes.size(), 1);
        QCOMPARE(f.ws.undo.lastOperation, UndoOp::TextErased);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.canvas->findChild<QWidget *>("imgTitle(1)"));
        QCOMPARE(f.views().widgetCount(), 1);
    }

    // A right press on a box pops up its menu; 回転なし only for a turned box.
    void rightPressOpensTheBoxMenu()
    {
        TextFixture f;
        f.addBox("upright", 1500, 1500);
        f.addBox(QStringLiteral("turned"), 1500, 4500, 12, 90);
        for (int i : {1, 0}) {
            bool zeroShown = false;
            f.shell.onPopup = [&] { zeroShown = f.shell.visible.value("mnu0"); };
            f.shell.calls.clear();
            QVERIFY(f.tools->press(onBox(f, i, Qt::RightButton)));
            QVERIFY(f.shell.calls.contains("PopupTextBoxMenu"));
            QCOMPARE(zeroShown, i == 1);
            QCOMPARE(f.ws.textUnderEdit, i);
            QCOMPARE(f.startOwner(), QStringLiteral("｛") + f.ws.doc.textBoxes.at(i).caption.left(5));
        }
        // Other buttons on a box do nothing; only the left button places text.
        f.shell.calls.clear();
        f.tools->press(onBox(f, 0, Qt::MiddleButton));
        f.refresh();
        f.tools->press(at(6000, 9000, Qt::MiddleButton));
        f.refresh();
        QVERIFY(f.shell.calls.isEmpty());
        QCOMPARE(f.ws.doc.textBoxes.size(), 2);
    }

    // The topmost box is found from the model: the later one where two
    // overlap, a turned box by its turned picture, never the empty pending box.
    void hitTestFollowsTheModel()
    {
        TextFixture f;
        f.addBox(QStringLiteral("下の箱"), 1500, 1500, 24);
        f.addBox(QStringLiteral("上"), 1500, 1500, 24);
        f.addBox(QStringLiteral("縦書き"), 6000, 6000, 12, 90);
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, 1510, 1510), 1);
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, 1500 + 900, 1600), 0);  // past the one-character box
        const QRect turned = TextBoxRectTw(f.ws.doc.textBoxes.at(2), f.ws.scale);
        QVERIFY(turned.height() > turned.width());  // standing on its side
        QCOMPARE(turned.bottom() + 1, 6000);
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, turned.center().x(), turned.center().y()), 2);
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, 6000 + 600, 6000 + 100), -1);  // where it stood upright
        f.ws.doc.textBoxes.append(TextBox{});
        f.ws.doc.textBoxes.last().leftTw = 9000;
        f.ws.doc.textBoxes.last().topTw = 9000;
        QCOMPARE(TextBoxAt(f.ws.doc, f.ws.scale, 9000, 9000), -1);
    }
};

QTEST_MAIN(TestEditing)
#include "test_editing.moc"
