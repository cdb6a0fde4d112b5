// The shape and style palettes: which tool a button chooses, the list rules,
// and the names screen readers find the icon-only buttons by.
#include "shape_palette.h"
#include "shape_styles.h"
#include "style_palette.h"
#include "text_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

struct Palettes {
    TextFixture f;
    StylePalette style{&f.window};
    ShapePalette shapes{*f.tools, style, &f.window};
    int sealManagerOpened = 0;
    QStringList cursors;

    Palettes()
    {
        shapes.setSealManager([this] { ++sealManagerOpened; });
    }
    void choose(QComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
};

}  // namespace

class TestPalettes : public QObject {
    Q_OBJECT
private slots:
    void buttonsAreNamed()
    {
        Palettes p;
        const QStringList names = {"直線", "クロス", "カプセル", "四角形", "横線", "縦線", "斜線（／）",
                                   "斜線（＼）", "格子", "斜め格子", "塗りつぶし", "楕円", "チェック", "電子印鑑"};
        for (int i = 0; i < ShapePalette::kButtons; ++i) {
            QCOMPARE(p.shapes.button(i)->toolTip(), names[i]);
            QCOMPARE(p.shapes.button(i)->accessibleName(), names[i]);
            QVERIFY(p.shapes.button(i)->text().isEmpty() || !p.shapes.button(i)->icon().isNull());
        }
        QCOMPARE(p.shapes.correctionPen()->accessibleName(), QStringLiteral("修正ペン"));
        QCOMPARE(p.style.widthList()->count(), 7);
        QCOMPARE(p.style.kindList()->itemText(3), QStringLiteral(" 一点鎖線"));
        QCOMPARE(p.style.colorList()->count(), 15);
        QCOMPARE(p.style.colorList()->itemData(9).toString(), QStringLiteral("Aka"));
    }

    void buttonsChooseTools_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("styleShown");
        QTest::addColumn<bool>("listsEnabled");
        QTest::newRow("line") << 0 << 1 << true << true;
        QTest::newRow("capsule") << 2 << 3 << true << true;
        QTest::newRow("horizontal hatching") << 4 << 5 << true << false;
        QTest::newRow("filled rectangle") << 10 << 11 << true << false;
        QTest::newRow("ellipse") << 11 << 13 << true << true;
        QTest::newRow("check mark") << 12 << 14 << false << true;
        // The seal manager chooses the seal tool once a seal is chosen.
        QTest::newRow("seal") << 13 << 0 << false << true;
    }
    void buttonsChooseTools()
    {
        QFETCH(int, button);
        QFETCH(int, tool);
        QFETCH(bool, styleShown);
        QFETCH(bool, listsEnabled);
        Palettes p;
        p.f.window.show();
        p.choose(p.style.widthList(), 3);
        p.choose(p.style.kindList(), 2);
        p.shapes.button(button)->click();
        QCOMPARE(ToolNumber(p.f.ws.tool()), tool);
        QCOMPARE(p.style.isVisible(), styleShown);
        QCOMPARE(p.style.widthList()->isEnabled(), listsEnabled);
        QCOMPARE(p.sealManagerOpened, button == 13 ? 1 : 0);
        if (!listsEnabled) {
            // Hatches and fills: solid, one dot.
            QCOMPARE(p.style.widthList()->currentIndex(), 0);
            QCOMPARE(p.style.resolve(tool).lineKind, 0);
            QCOMPARE(p.style.resolve(tool).width, 1);
        }
        if (tool == 3 || tool == 13)  // a wide outline of these is solid
            QCOMPARE(p.style.kindText(), QStringLiteral(" 実線"));
        if (tool == 1)
            QCOMPARE(p.style.resolve(tool).width, 4);
    }

    // Capsule and ellipse: a width other than the first forces the solid
    // line, a pattern forces one dot.
    void thinPatternsForRoundShapes()
    {
        Palettes p;
        p.shapes.button(11)->click();
        p.choose(p.style.kindList(), 1);
        QCOMPARE(p.style.widthText(), QStringLiteral("1.0 Dot"));
        p.choose(p.style.widthList(), 6);
        QCOMPARE(p.style.kindText(), QStringLiteral(" 実線"));
        QCOMPARE(p.style.resolve(13).width, 8);
        // Other shapes keep both.
        p.shapes.button(3)->click();
        p.choose(p.style.kindList(), 4);
        QCOMPARE(p.style.widthText(), QStringLiteral("8.0 Dot"));
        QCOMPARE(p.style.resolve(4).lineKind, 4);
        p.choose(p.style.colorList(), 12);  // 青
        QCOMPARE(p.style.resolve(4).colorIndex, 9);
    }

    // Choosing a drawing tool from the text tool bakes the text first, and
    // the canvas takes the tool's pointer.
    void drawingToolsBakeText()
    {
        Palettes p;
        p.shapes.pressCorrectionPen();
        QCOMPARE(p.f.ws.tool(), ToolState::CorrectionPen);
        QVERIFY(p.f.ws.textBaked());
        QVERIFY(!p.style.isVisible());
        QCOMPARE(p.f.shell.calls, QStringList({"SetCanvasCursor 122"}));
        p.f.shell.calls.clear();
        p.shapes.button(6)->click();
        QCOMPARE(p.f.shell.calls, QStringList({"SetCanvasCursor 107"}));
        QVERIFY(p.f.ws.textBaked());
        // The seal button only opens the seal manager: the tool and its pointer stay.
        p.f.shell.calls.clear();
        p.shapes.button(13)->click();
        QCOMPARE(p.f.ws.tool(), ToolState::SlashHatch);
        QVERIFY(p.f.shell.calls.isEmpty());
        QCOMPARE(p.sealManagerOpened, 1);
    }

    void unknownStyleTextsLeaveTheStyle()
    {
        int kind = 3, colour = 12;
        ResolveShapeStyle(QStringLiteral("破線"), QStringLiteral("ピンク"), kind, colour);  // no leading blank
        QCOMPARE(kind, 3);
        QCOMPARE(colour, 12);
        ResolveShapeStyle(QStringLiteral(" 破線"), QStringLiteral("緑"), kind, colour);
        QCOMPARE(kind, 1);
        QCOMPARE(colour, 2);
    }
};

QTEST_MAIN(TestPalettes)
#include "test_palettes.moc"
