// Choosing a tool on the real window: from every tool (with a multiple
// selection of text boxes, with the palettes open, in the middle of a drag)
// by every way there is (toolbar, palette, the right button, a menu command),
// the window ends with the selection, the pointer, live or baked text and
// the palettes the chosen tool wants, and nothing half done.
#include "canvas_tools.h"
#include "canvas_widget.h"
#include "edit_view.h"
#include "font_substitutions.h"
#include "hit_test.h"
#include "main_window.h"
#include "overlay_commands.h"
#include "overlay_file.h"
#include "program_cursors.h"
#include "scripted_prompts.h"
#include "seal_command.h"
#include "settings.h"
#include "shape_palette.h"
#include "text_box_views.h"
#include "text_items.h"
#include "document_commands.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Where the tool stands before the switch.
enum class From {
    Text,
    TextWithSelection,  // two boxes Ctrl-clicked
    TextMidDrag,        // a box pressed and moved, not released
    Box,                // chosen from the shape palette: both palettes open
    BoxMidDrag,         // a rectangle being drawn
    Select,
    SelectMidDrag,      // an item grabbed and moved
    Erase,
    MoveAll,            // its window open
};

// How the next tool is chosen.
enum class Way {
    ToolbarText,
    ToolbarSelect,
    ToolbarErase,
    ToolbarMoveAll,
    ToolbarShapes,
    PaletteBox,
    PaletteCorrectionPen,
    RightPress,
    MenuNew,
    MenuPrint,
};

// What the window shows afterwards.
struct After {
    ToolState tool;
    int cursor;  // 0: the default arrow
    bool baked;
    bool shapePalette;
    bool stylePalette;
    bool moveAllWindow;
};

const char *fromName(From f)
{
    switch (f) {
    case From::Text: return "text";
    case From::TextWithSelection: return "text with a selection";
    case From::TextMidDrag: return "text box mid-drag";
    case From::Box: return "rectangle";
    case From::BoxMidDrag: return "rectangle mid-drag";
    case From::Select: return "select";
    case From::SelectMidDrag: return "item mid-drag";
    case From::Erase: return "erase";
    case From::MoveAll: return "move-all";
    }
    return "";
}

const char *wayName(Way w)
{
    switch (w) {
    case Way::ToolbarText: return "toolbar Text";
    case Way::ToolbarSelect: return "toolbar Idou";
    case Way::ToolbarErase: return "toolbar Erease";
    case Way::ToolbarMoveAll: return "toolbar AllMove";
    case Way::ToolbarShapes: return "toolbar Figure";
    case Way::PaletteBox: return "palette rectangle";
    case Way::PaletteCorrectionPen: return "palette correction pen";
    case Way::RightPress: return "right press";
    case Way::MenuNew: return "menu New";
    case Way::MenuPrint: return "menu Print";
    }
    return "";
}

// The tool a way leaves, knowing where it started.
After expectedAfter(From from, Way way)
{
    const bool textFrom = from == From::Text || from == From::TextWithSelection || from == From::TextMidDrag;
    const bool boxFrom = from == From::Box || from == From::BoxMidDrag;
    switch (way) {
    case Way::ToolbarText:
    case Way::RightPress:
    case Way::MenuNew:
    case Way::MenuPrint: return {ToolState::Text, 0, false, false, false, false};
    case Way::ToolbarSelect: return {ToolState::Select, 115, true, false, false, false};
    case Way::ToolbarErase: return {ToolState::Erase, 117, false, false, false, false};
    case Way::ToolbarMoveAll: return {ToolState::MoveAll, 0, false, false, false, true};
    case Way::PaletteBox: return {ToolState::Box, 104, true, true, true, false};
    case Way::PaletteCorrectionPen: return {ToolState::CorrectionPen, 122, true, true, false, false};
    case Way::ToolbarShapes: {
        // Only the palette opens; the tool and its pointer stay.
        if (textFrom)
            return {ToolState::Text, 0, false, true, false, false};
        if (boxFrom)
            return {ToolState::Box, 104, true, true, false, false};
        if (from == From::Select)
            return {ToolState::Select, 115, true, true, false, false};
        if (from == From::SelectMidDrag)  // the item stays grabbed
            return {ToolState::Select, 129, true, true, false, false};
        if (from == From::Erase)
            return {ToolState::Erase, 117, false, true, false, false};
        return {ToolState::MoveAll, 0, false, true, false, false};
    }
    }
    return {};
}

TextBox box(const QString &caption, int left, int top)
{
    TextBox b;
    b.caption = caption;
    b.fontSize = 16;
    b.leftTw = left;
    b.topTw = top;
    return b;
}

struct Window {
    explicit Window(const QString &ini) : settings(ini), w(settings, prompts)
    {
        w.load({"pelorin"});
        w.resize(1000, 800);
        w.show();
        ws().doc.textBoxes = {box(QStringLiteral("山田様"), 1500, 1500), box(QStringLiteral("東京都"), 1500, 4000)};
        ItemTable &t = ws().doc.items;
        const int r = t.append();
        t.Kind(r) = int(ItemKind::Box);
        t.X1(r) = 6000;
        t.Y1(r) = 6000;
        t.X2(r) = 9000;
        t.Y2(r) = 9000;
        t.PenWidth(r) = 2;
        ws().doc.modified = false;  // no question on New
        ws().damage.allTextBoxes();
        ws().damage.page();
        w.EnableDataCommands();
        w.refreshCanvas();
    }
    Workspace &ws() { return w.workspace(); }
    CanvasTools &tools() { return w.canvasTools(); }
    CanvasWidget *canvas() { return w.view().canvas(); }
    QWidget *window(const char *name) { return w.findChild<QWidget *>(QLatin1String(name)); }
    // A palette is made when first shown: none yet is none shown.
    bool shown(const char *name)
    {
        QWidget *made = window(name);
        return made && made->isVisible();
    }
    QAbstractButton *paletteButton(const char *name) { return window("frmShape")->findChild<QAbstractButton *>(name); }
    QPointF inBox(int i)
    {
        const QRect r = TextBoxRectTw(ws().doc.textBoxes.at(i), ws().scale);
        return r.center();
    }

    // Each pointer event followed by the refresh the window runs after it.
    void press(QPointF at, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        tools().press({at.x(), at.y(), b, b, m});
        w.refreshCanvas();
    }
    void moveTo(QPointF at, Qt::KeyboardModifiers m = {})
    {
        tools().move({at.x(), at.y(), Qt::NoButton, Qt::LeftButton, m});
        w.refreshCanvas();
    }
    void release(QPointF at, Qt::KeyboardModifiers m = {})
    {
        tools().release({at.x(), at.y(), Qt::LeftButton, Qt::NoButton, m});
        w.refreshCanvas();
    }

    void standAt(From from)
    {
        switch (from) {
        case From::Text:
            break;
        case From::TextWithSelection:
            for (int i : {0, 1}) {
                press(inBox(i), Qt::ControlModifier);
                release(inBox(i), Qt::ControlModifier);
            }
            QCOMPARE(ws().selection.size(), 2);
            break;
        case From::TextMidDrag:
            press(inBox(0));
            moveTo(inBox(0) + QPointF(900, 600));
            break;
        case From::Box:
        case From::BoxMidDrag:
            w.runCommand(cmd::Figure);
            paletteButton("cmdShape(3)")->click();
            if (from == From::BoxMidDrag) {
                press({2000, 9000});
                moveTo({4000, 11000});
            }
            break;
        case From::Select:
        case From::SelectMidDrag:
            w.runCommand(cmd::Idou);
            if (from == From::SelectMidDrag) {
                press({6000, 7000});  // on the rectangle's left edge
                moveTo({7000, 8000});
            }
            break;
        case From::Erase:
            w.runCommand(cmd::Erease);
            break;
        case From::MoveAll:
            w.runCommand(cmd::AllMove);
            break;
        }
    }

    void choose(Way way)
    {
        switch (way) {
        case Way::ToolbarText: w.runCommand(cmd::Text); break;
        case Way::ToolbarSelect: w.runCommand(cmd::Idou); break;
        case Way::ToolbarErase: w.runCommand(cmd::Erease); break;
        case Way::ToolbarMoveAll: w.runCommand(cmd::AllMove); break;
        case Way::ToolbarShapes: w.runCommand(cmd::Figure); break;
        case Way::PaletteBox:
        case Way::PaletteCorrectionPen:
            // The palette's buttons are there to press once it is open.
            if (!shown("frmShape"))
                w.runCommand(cmd::Figure);
            paletteButton(way == Way::PaletteBox ? "cmdShape(3)" : "allDell")->click();
            break;
        case Way::RightPress: press({11000, 15000}, {}, Qt::RightButton); break;
        case Way::MenuNew:
            // A press on a box counts as a change: the layout is not kept.
            prompts.answers << Prompts::Answer::No << Prompts::Answer::No;
            w.runCommand(cmd::mnuNew);
            break;
        case Way::MenuPrint:
            // The print dialog comes up after the tools are reset; it is cancelled.
            QTimer::singleShot(0, [] {
                if (QWidget *dialog = QApplication::activeModalWidget())
                    dialog->close();
            });
            w.runCommand(cmd::mnuPrint);
            break;
        }
        w.refreshCanvas();
    }

    Settings settings;
    ScriptedPrompts prompts;
    MainWindow w;
};

bool showsCursor(const QWidget *canvas, int number)
{
    const QCursor c = canvas->cursor();
    if (number == 0)
        return c.shape() == Qt::ArrowCursor;
    return c.shape() == Qt::BitmapCursor
        && c.pixmap().toImage() == ProgramCursor(number).pixmap().toImage();
}

}  // namespace

Q_DECLARE_METATYPE(From)
Q_DECLARE_METATYPE(Way)

class TestToolSwitch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void everyToolToEveryTool_data()
    {
        QTest::addColumn<From>("from");
        QTest::addColumn<Way>("way");
        const From froms[] = {From::Text, From::TextWithSelection, From::TextMidDrag, From::Box, From::BoxMidDrag,
                              From::Select, From::SelectMidDrag, From::Erase, From::MoveAll};
        const Way ways[] = {Way::ToolbarText, Way::ToolbarSelect, Way::ToolbarErase, Way::ToolbarMoveAll,
                            Way::ToolbarShapes, Way::PaletteBox, Way::PaletteCorrectionPen, Way::RightPress,
                            Way::MenuNew, Way::MenuPrint};
        for (From f : froms)
            for (Way w : ways)
                QTest::addRow("%s, %s", fromName(f), wayName(w)) << f << w;
    }
    void everyToolToEveryTool()
    {
        QFETCH(From, from);
        QFETCH(Way, way);
        Window f(dir_.filePath("switch.ini"));
        const Document before = f.ws().doc;
        f.standAt(from);
        f.choose(way);

        const After after = expectedAfter(from, way);
        QCOMPARE(f.ws().tool(), after.tool);
        QVERIFY2(showsCursor(f.canvas(), after.cursor), qPrintable(QString::number(after.cursor)));
        QCOMPARE(f.ws().textBaked(), after.baked);
        QCOMPARE(f.shown("frmShape"), after.shapePalette);
        QCOMPARE(f.window("frmConf")->isVisible(), after.stylePalette);
        QCOMPARE(f.window("frmIdou")->isVisible(), after.moveAllWindow);

        // The selection survives only the palette opening over the text tool;
        // a drag goes on only under it too (the palette chooses no tool).
        const bool selectionKept = from == From::TextWithSelection && way == Way::ToolbarShapes;
        QCOMPARE(f.ws().selection.size(), selectionKept ? 2 : 0);
        QCOMPARE(f.ws().selectionMode != SelectionMode::None, selectionKept);
        // Nothing half done: no rubber band or frame left (but the kept
        // selection's), no half-drawn row, no box or item moved by a drag
        // that never ended.
        const bool dragGoesOn = way == Way::ToolbarShapes && (from == From::BoxMidDrag || from == From::SelectMidDrag
                                                              || from == From::TextMidDrag);
        QCOMPARE(f.canvas()->outline().isEmpty(), !selectionKept && !dragGoesOn);
        if (way != Way::MenuNew && !dragGoesOn) {
            QCOMPARE(f.ws().doc.items.cells(), before.items.cells());
            for (int i = 0; i < before.textBoxes.size(); ++i)
                QCOMPARE(QPoint(f.ws().doc.textBoxes.at(i).leftTw, f.ws().doc.textBoxes.at(i).topTw),
                         QPoint(before.textBoxes.at(i).leftTw, before.textBoxes.at(i).topTw));
        }
        // The live views are shown exactly when the text is live.
        TextBoxViews &views = f.w.text().views();
        for (int i = 0; i < f.ws().doc.textBoxes.size(); ++i)
            QCOMPARE(views.label(i)->isVisibleTo(f.canvas()), !after.baked);

        // Ctrl + arrows nudge nothing but a kept selection.
        const int leftBefore = f.ws().doc.textBoxes.isEmpty() ? 0 : f.ws().doc.textBoxes.at(0).leftTw;
        f.tools().key(Qt::Key_Right, Qt::ControlModifier);
        if (!f.ws().doc.textBoxes.isEmpty())
            QCOMPARE(f.ws().doc.textBoxes.at(0).leftTw, leftBefore + (selectionKept ? 28 : 0));
    }

    // With a selection Ctrl-clicked, the erase tool erases the clicked box:
    // choosing the tool dropped the selection, so no group move starts and
    // no move is recorded.
    void eraseWithASelectionErasesTheClickedBox()
    {
        Window f(dir_.filePath("erase.ini"));
        f.standAt(From::TextWithSelection);
        f.choose(Way::ToolbarErase);
        f.press(f.inBox(1));
        f.release(f.inBox(1));
        QCOMPARE(f.ws().doc.textBoxes.size(), 1);
        QCOMPARE(f.ws().doc.textBoxes.at(0).caption, QStringLiteral("山田様"));
        QCOMPARE(f.ws().undo.lastOperation, UndoOp::TextErased);
    }

    // A new layout, an opened one or a dropped one starts with nothing selected.
    void aNewLayoutHasNoSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("New") << "new";
        QTest::newRow("Open") << "open";
        QTest::newRow("dropped file") << "drop";
        QTest::newRow("overlay erased") << "erase";
    }
    void aNewLayoutHasNoSelection()
    {
        QFETCH(QString, how);
        Window f(dir_.filePath("layout.ini"));
        const QString path = dir_.filePath("three.sht");
        {
            Window writer(dir_.filePath("writer.ini"));
            writer.ws().doc.textBoxes.append(box(QStringLiteral("三"), 1500, 6000));
            QVERIFY(overlay::WriteOverlayFile(path, writer.ws().doc).ok());
        }
        f.standAt(From::TextWithSelection);
        // The Ctrl-clicks count as a change of the layout, which is not kept.
        f.prompts.answers << Prompts::Answer::No << Prompts::Answer::No;
        if (how == "new")
            f.w.runCommand(cmd::mnuNew);
        else if (how == "open") {
            f.prompts.files << path;
            f.w.runCommand(cmd::mnuOpen2);
        } else if (how == "drop")
            f.w.document().dropFiles({path});
        else
            f.w.runCommand(cmd::mnuCGdel);
        f.w.refreshCanvas();
        QVERIFY(f.ws().selection.isEmpty());
        QCOMPARE(f.ws().selectionMode, SelectionMode::None);
        QVERIFY(f.canvas()->outline().isEmpty());
        // The next Ctrl + arrow moves none of the new layout's boxes.
        const QVector<TextBox> boxes = f.ws().doc.textBoxes;
        f.tools().key(Qt::Key_Right, Qt::ControlModifier);
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(f.ws().doc.textBoxes.at(i).leftTw, boxes.at(i).leftTw);
    }

    // Ctrl-clicks and the Ctrl key write no undo record: Undo still takes
    // back the rectangle drawn before them.
    void undoAfterCtrlClicksUndoesTheRectangle()
    {
        Window f(dir_.filePath("undo.ini"));
        f.standAt(From::Box);
        f.press({2000, 9000});
        f.moveTo({4000, 11000});
        f.release({4000, 11000});
        QCOMPARE(f.ws().doc.items.count(), 2);
        QCOMPARE(f.ws().undo.lastOperation, UndoOp::ItemDrawn);
        f.choose(Way::ToolbarText);
        for (int i : {0, 1}) {
            f.tools().key(Qt::Key_Control, Qt::NoModifier);
            f.press(f.inBox(i), Qt::ControlModifier);
            f.release(f.inBox(i), Qt::ControlModifier);
            f.tools().keyRelease(Qt::Key_Control, {});
        }
        f.tools().key(Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(f.ws().undo.lastOperation, UndoOp::ItemDrawn);
        f.w.runCommand(cmd::Return);
        QCOMPARE(f.ws().doc.items.count(), 1);
    }

    // Ctrl+Z is Undo, as on the toolbar, while the editing view is shown.
    void ctrlZUndoes()
    {
        Window f(dir_.filePath("ctrlz.ini"));
        f.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.standAt(From::Box);
        f.press({2000, 9000});
        f.moveTo({4000, 11000});
        f.release({4000, 11000});
        QCOMPARE(f.ws().doc.items.count(), 2);
        QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.ws().doc.items.count(), 1);
        QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);  // and again redoes
        QCOMPARE(f.ws().doc.items.count(), 2);
    }

    // The shape palette keeps the chosen drawing tool pressed; the seal
    // button only opens its window and presses nothing.
    void paletteShowsTheChosenTool()
    {
        Window f(dir_.filePath("pressed.ini"));
        f.w.runCommand(cmd::Figure);
        f.paletteButton("cmdShape(3)")->click();
        QVERIFY(f.paletteButton("cmdShape(3)")->isChecked());
        f.paletteButton("allDell")->click();
        QVERIFY(f.paletteButton("allDell")->isChecked());
        QVERIFY(!f.paletteButton("cmdShape(3)")->isChecked());
        f.w.seals().onShown = [](SealManager &m) { QTimer::singleShot(0, &m, &QDialog::reject); };
        f.paletteButton("cmdShape(13)")->click();
        QVERIFY(!f.paletteButton("cmdShape(13)")->isChecked());
        QVERIFY(f.paletteButton("allDell")->isChecked());
    }

    // The seal button opens the seal manager with the seal tool chosen;
    // ｷｬﾝｾル goes back to the text tool, the window's close button leaves the tool.
    void sealButtonOpensTheManager()
    {
        Window f(dir_.filePath("seal.ini"));
        f.w.runCommand(cmd::Figure);
        ToolState whileOpen = ToolState::Text;
        f.w.seals().onShown = [&](SealManager &m) {
            QTimer::singleShot(0, &m, [&] {
                whileOpen = f.ws().tool();
                m.cancel();
            });
        };
        f.paletteButton("cmdShape(13)")->click();
        QCOMPARE(whileOpen, ToolState::Seal);
        QCOMPARE(f.ws().tool(), ToolState::Text);
        QVERIFY(f.prompts.asked.isEmpty());
        f.w.seals().onShown = [](SealManager &m) { QTimer::singleShot(0, &m, &QDialog::close); };
        f.paletteButton("cmdShape(13)")->click();
        QCOMPARE(f.ws().tool(), ToolState::Seal);
        QVERIFY(f.ws().pendingPicture.isNull());
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestToolSwitch)
#include "test_tool_switch.moc"
