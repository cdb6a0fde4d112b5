// The canvas of the real main window: composed from the model by the page
// renderer, text live or baked, and one pointer path for every press.
#include "canvas_tools.h"
#include "canvas_widget.h"
#include "command_keys.h"
#include "edit_view.h"
#include "font_substitutions.h"
#include "item_edits.h"
#include "move_all.h"
#include "main_window.h"
#include "page_render.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "test_pictures.h"
#include "text_items.h"
#include "text_box_edits.h"
#include "text_edits.h"
#include "text_selection.h"
#include "undo.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

TextBox box(const QString &caption, int left, int top, int angle)
{
    TextBox b;
    b.caption = caption;
    b.fontSize = 16;
    b.leftTw = left;
    b.topTw = top;
    b.rotationAngle = angle;
    return b;
}

struct Window {
    explicit Window(const QString &ini) : settings(ini), w(settings, prompts)
    {
        w.load({"pelorin"});
        ws().doc.textBoxes = {box(QStringLiteral("山田様"), 1500, 1500, 0),
                              box(QStringLiteral("縦書き\r\n二行"), 4500, 6000, 90),
                              box(QStringLiteral("斜め三十度"), 6000, 9000, 30)};
        w.workspace().damage.allTextBoxes();
        w.refreshCanvas();
    }
    Workspace &ws() { return w.workspace(); }
    CanvasWidget *canvas() { return w.view().canvas(); }
    CanvasTools &tools() { return w.canvasTools(); }
    // A tool chosen and the canvas shown for it, as a palette button does it.
    void choose(ToolState state)
    {
        tools().select(state, ToolOrigin::Palette);
        w.refreshCanvas();
    }
    // A press, a move and a release of the left button, each followed by the
    // canvas refresh the window runs after every event.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers m = {})
    {
        tools().press({from.x(), from.y(), Qt::LeftButton, Qt::LeftButton, m});
        w.refreshCanvas();
        tools().move({to.x(), to.y(), Qt::NoButton, Qt::LeftButton, m});
        w.refreshCanvas();
        tools().release({to.x(), to.y(), Qt::LeftButton, Qt::NoButton, m});
        w.refreshCanvas();
    }
    void click(QPointF at)
    {
        tools().press({at.x(), at.y(), Qt::LeftButton, Qt::LeftButton, {}});
        w.refreshCanvas();
        tools().release({at.x(), at.y(), Qt::LeftButton, Qt::NoButton, {}});
        w.refreshCanvas();
    }
    // The page as the renderer draws it on a fresh screen-sized picture.
    QImage rendered(TextBoxes texts)
    {
        QImage page(canvas()->size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        PageTarget t = PageTarget::canvas(ws().scale, canvas()->background(), canvas()->pageSizeTw());
        t.texts = texts;
        RenderPage(p, ws().doc, t);
        return page;
    }
    bool anyLiveViewShown()
    {
        TextBoxViews &v = w.text().views();
        for (int i = 0; i < v.widgetCount(); ++i)
            if (v.label(i)->isVisibleTo(canvas()) || (v.picture(i) && v.picture(i)->isVisibleTo(canvas())))
                return true;
        return false;
    }

    Settings settings;
    ScriptedPrompts prompts;
    MainWindow w;
};

// Runs f on the modal window once it is up, then cancels it.
void WhenEntryOpens(std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, [f] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w && w->objectName() == "frmInput");
        f(w);
        w->findChild<QAction *>("mnuCanncel")->trigger();
    });
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // Baked, the canvas raster is exactly what the page renderer draws.
    void bakedCanvasIsThePageRenderer()
    {
        Window f(dir_.filePath("baked.ini"));
        f.w.SetFormPicture(quarters(794, 1123));
        f.choose(ToolState::Line);
        QVERIFY(!f.anyLiveViewShown());
        const QImage rendered = f.rendered(TextBoxes::All);
        QCOMPARE(f.canvas()->raster(), rendered);
        QVERIFY(f.canvas()->raster() != f.rendered(TextBoxes::None));  // the text is in it
    }

    // Live to baked and back leaves the raster a fresh composition would
    // give: no text left behind, none doubled.
    void switchingLiveAndBakedLeavesNoText()
    {
        Window f(dir_.filePath("switch.ini"));
        f.w.SetFormPicture(quarters(794, 1123));
        const QImage live = f.canvas()->raster();
        QCOMPARE(live, f.rendered(TextBoxes::None));
        QVERIFY(f.anyLiveViewShown());

        f.choose(ToolState::Line);
        const TextBox &box = f.ws().doc.textBoxes[0];
        text_box_edits::MoveText(f.ws(), f.w, 0, box.leftTw + 600, box.topTw);  // moved while baked
        f.w.refreshCanvas();
        QCOMPARE(f.canvas()->raster(), f.rendered(TextBoxes::All));
        text_box_edits::MoveText(f.ws(), f.w, 0, box.leftTw - 600, box.topTw);
        f.choose(ToolState::Text);
        QCOMPARE(f.canvas()->raster(), live);
        QVERIFY(f.anyLiveViewShown());
        f.choose(ToolState::Box);
        f.choose(ToolState::Select);
        QCOMPARE(f.canvas()->raster(), f.rendered(TextBoxes::All));
    }

    // The live labels draw the same pixels the canvas bakes.
    void liveTextLooksLikeBakedText()
    {
        Window f(dir_.filePath("look.ini"));
        f.w.view().setPrintableLinesVisible(false);
        const QImage live = f.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        f.choose(ToolState::Line);
        const QImage baked = f.canvas()->raster();
        QCOMPARE(live.size(), baked.size());
        int differing = 0, inked = 0;
        for (int y = 0; y < baked.height(); ++y)
            for (int x = 0; x < baked.width(); ++x) {
                const QRgb a = live.pixel(x, y), b = baked.pixel(x, y);
                inked += qGray(b) < 128;
                differing += std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3
                             || std::abs(qBlue(a) - qBlue(b)) > 3;
            }
        QVERIFY(inked > 500);
        if (differing) {
            live.save(dir_.filePath("live.png"));
            baked.save(dir_.filePath("baked.png"));
            dir_.setAutoRemove(false);
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels, see %2").arg(differing).arg(dir_.path())));
    }

    // A real press on the canvas reaches the text tool in page twips; a
    // press on a text box's label comes the same way, through the canvas.
    void pressesReachTheToolThroughTheCanvas()
    {
        Window f(dir_.filePath("press.ini"));
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        const int boxes = int(f.ws().doc.textBoxes.size());

        TextBox pending;
        WhenEntryOpens([&](QWidget *) { pending = f.ws().doc.textBoxes.last(); });
        QTest::mousePress(f.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
        QCOMPARE(pending.leftTw, 1500);
        QCOMPARE(pending.topTw, 3000 - 120);  // one 12-point line, centred on the press
        QCOMPARE(f.ws().doc.textBoxes.size(), boxes);

        QString edited;
        WhenEntryOpens([&](QWidget *w) { edited = w->findChild<QPlainTextEdit *>("In_Text")->toPlainText(); });
        QTest::mouseDClick(f.w.text().views().label(0), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(edited, QStringLiteral("山田様"));
        QCOMPARE(f.ws().textUnderEdit, 0);

        QWidget *popup = nullptr;
        QTimer::singleShot(0, [&] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QTest::mousePress(f.w.text().views().picture(1), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        QVERIFY(popup && popup->objectName() == "mnuShushoku");
        QCOMPARE(f.ws().textUnderEdit, 1);
        QCOMPARE(f.ws().doc.textBoxes.size(), boxes);

        // The pointer readout follows the pointer over a box and a turned picture too.
        for (QWidget *over : {static_cast<QWidget *>(f.w.text().views().label(0)),
                              static_cast<QWidget *>(f.w.text().views().picture(1))}) {
            QTest::mouseMove(over, QPoint(4, 5));
            const QPoint px = over->mapTo(f.canvas(), QPoint(4, 5));
            QCOMPARE(f.w.findChild<QLabel *>("lblPointer")->text(), units::PositionText(px.x() * 15, px.y() * 15));
        }
    }

    // Every kind of edit reports what it changed, and the canvas the window
    // recomposes from that is what a fresh composition of the model gives,
    // with and without a form image. Items are recomposed by rectangle; the
    // check mark's white stays see-through.
    void everyEditLeavesAFreshCanvas_data()
    {
        QTest::addColumn<bool>("withForm");
        QTest::addColumn<QString>("edit");
        const QStringList edits = {"shape drawn", "correction pen", "check mark", "item moved", "item copied",
                                   "item resized", "item erased", "text moved baked", "text moved live",
                                   "text turned", "text edited", "text erased", "undo of a move", "everything moved",
                                   "live to baked and back"};
        for (bool form : {false, true})
            for (const QString &e : edits)
                QTest::addRow("%s%s", qPrintable(e), form ? ", form image" : "") << form << e;
    }
    void everyEditLeavesAFreshCanvas()
    {
        QFETCH(bool, withForm);
        QFETCH(QString, edit);
        Window f(dir_.filePath("repaint.ini"));
        const QImage form = quarters(794, 1123);
        if (withForm)
            f.w.SetFormPicture(form);
        ItemTable &items = f.ws().doc.items;
        const auto row = [&](std::initializer_list<int> cells) {
            const int r = items.append();
            int c = 0;
            for (int v : cells)
                items.at(r, ItemColumn(c++)) = v;
        };
        row({1, 300, 3000, 9000, 3000, 2, 0, 0});          // a black line
        row({11, 1500, 2400, 3000, 3600, 1, 0, 15});       // a correction area drawn over it
        row({14, 4500, 4500, 4500 + 630, 4500 + 615, 4, 0, 255, 255, 255});  // a check mark, 1:1
        f.ws().damage.page();
        f.choose(ToolState::Select);
        QVERIFY(f.ws().textBaked());
        QCOMPARE(f.canvas()->raster(), f.rendered(TextBoxes::All));

        const auto moveText = [&](int dxTw) {
            const TextBox &b = f.ws().doc.textBoxes[0];
            text_box_edits::MoveText(f.ws(), f.w, 0, b.leftTw + dxTw, b.topTw + 300);
        };
        if (edit == "shape drawn") {
            f.choose(ToolState::Box);
            f.drag({6000, 9000}, {8000, 11000});
        } else if (edit == "correction pen") {
            f.choose(ToolState::CorrectionPen);
            f.drag({200, 2800}, {5000, 3200});  // across the line
        } else if (edit == "check mark") {
            f.choose(ToolState::CheckMark);
            f.click({2000, 3000});
        } else if (edit == "item moved") {
            f.drag({4000, 3000}, {5000, 7000});  // the line, by a point on it
        } else if (edit == "item copied") {
            f.drag({2000, 3000}, {6000, 12000}, Qt::ControlModifier);
        } else if (edit == "item resized") {
            item_edits::ResizeItem(f.ws(), 1, 1.8);
        } else if (edit == "item erased") {
            f.choose(ToolState::Erase);
            f.click({2000, 2600});
        } else if (edit == "text moved baked") {
            moveText(900);
        } else if (edit == "text moved live") {
            f.choose(ToolState::Text);
            moveText(-300);
        } else if (edit == "text turned") {
            text_edits::TurnText(f.ws(), 0, 45);
        } else if (edit == "text edited") {
            text_edits::BeginEdit(f.ws(), 2);
            text_edits::EditText(f.ws(), QStringLiteral("別の文字\r\n二行目"), f.ws().doc.textBoxes[2].style());
        } else if (edit == "text erased") {
            text_box_edits::EraseText(f.ws(), f.w, 1);
        } else if (edit == "undo of a move") {
            f.drag({4000, 3000}, {5000, 7000});
            Undo(f.ws(), f.w, f.w, f.tools());
        } else if (edit == "everything moved") {
            MoveEverything(f.ws(), move_all::Down);
        } else if (edit == "live to baked and back") {
            f.choose(ToolState::Text);
            f.choose(ToolState::Ellipse);
            f.choose(ToolState::Erase);
        }
        f.w.refreshCanvas();
        QVERIFY(f.ws().damage.isEmpty());
        QCOMPARE(f.canvas()->raster(), f.rendered(f.ws().textBaked() ? TextBoxes::All : TextBoxes::None));
        QCOMPARE(f.canvas()->raster().pixel(300 + 1, 300 + 1), withForm ? form.pixel(301, 301) : qRgb(255, 255, 255));
    }

    // A rectangle drawn with the pointer on the real window: the palette's
    // button, a press, moves and a release. The rubber band is an outline
    // over the raster while dragging; the row is exact afterwards.
    // PELORIN_SHOT_DIR=folder keeps pictures of the window during and after.
    void rectangleDrawnThroughTheRealWindow()
    {
        Window f(dir_.filePath("draw.ini"));
        f.w.resize(900, 700);
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        f.w.runCommand(cmd::Figure);  // the shape palette, as the toolbar opens it
        QTest::mouseClick(f.w.findChild<QAbstractButton *>("cmdShape(3)"), Qt::LeftButton);
        QCOMPARE(f.ws().tool(), ToolState::Box);
        const int rowsBefore = f.ws().doc.items.count();

        QWidget *c = f.canvas();
        QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(c, QPoint(100 + 20 * i, 300 + 10 * i));
        QCOMPARE(f.canvas()->outline().size(), 4);
        const QString shots = qEnvironmentVariable("PELORIN_SHOT_DIR");
        if (!shots.isEmpty())
            f.w.grab().save(shots + "/drawing.png");
        QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, QPoint(300, 400));
        if (!shots.isEmpty())
            f.w.grab().save(shots + "/drawn.png");

        QCOMPARE(f.ws().doc.items.count(), rowsBefore + 1);
        const ItemTable &t = f.ws().doc.items;
        const int r = t.count() - 1;
        const int tpp = f.ws().scale.tppX;
        QCOMPARE(QVector<int>({t.Kind(r), t.X1(r), t.Y1(r), t.X2(r), t.Y2(r), t.PenWidth(r), t.StyleOrSlot(r)}),
                 QVector<int>({4, 100 * tpp, 300 * tpp, 300 * tpp, 400 * tpp, 1, 0}));
        QCOMPARE(f.ws().tool(), ToolState::Select);
        QVERIFY(f.canvas()->outline().isEmpty());
        QCOMPARE(f.canvas()->cursor().shape(), Qt::BitmapCursor);
    }

    // Ctrl + arrow keys reach the canvas tools through the window, whichever
    // child has the focus: the selected box moves half a millimetre a step.
    void ctrlArrowNudgesThroughTheWindow()
    {
        Window f(dir_.filePath("keys.ini"));
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        const int left = f.ws().doc.textBoxes[0].leftTw;
        SelectText(f.ws(), 0);
        QTest::keyClick(f.w.windowHandle(), Qt::Key_Right);
        QCOMPARE(f.ws().doc.textBoxes[0].leftTw, left);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.w.windowHandle(), Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(f.ws().doc.textBoxes[0].leftTw > left);
        QCOMPARE(f.ws().doc.textBoxes[0].leftTw, left + 84);
        QVERIFY(f.ws().doc.modified);
    }

private:
    QTemporaryDir dir_;

};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
