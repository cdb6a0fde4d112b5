// The 表示 menu's grid choices and the vertical-text digit pairs of the
// オプション menu: each sets what the editing and the layout use, shows its
// check, and a window started later finds it as it was left.
#include "commands.h"
#include "main_window.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "vertical_text.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

class TestViewOptions : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void gridIsRemembered()
    {
        const QString ini = dir_.filePath(QStringLiteral("grid.ini"));
        {
            Settings s(ini);
            ScriptedPrompts prompts;
            MainWindow w(s, prompts);
            w.load({"pelorin"});
            QVERIFY(!w.workspace().snapToGrid);
            QVERIFY(w.commands().menu("mnuGrid5")->isChecked());
            // Choosing a step turns snapping on.
            w.commands().menu("mnuGrid2_5")->trigger();
            QCOMPARE(w.workspace().snapStepMm(), 2.5);
            QVERIFY(w.commands().menu("mnuSnap")->isChecked());
            QVERIFY(w.commands().menu("mnuGrid2_5")->isChecked() && !w.commands().menu("mnuGrid5")->isChecked());
        }
        {
            Settings s(ini);
            ScriptedPrompts prompts;
            MainWindow w(s, prompts);
            w.load({"pelorin"});
            QCOMPARE(w.workspace().snapStepMm(), 2.5);
            QVERIFY(w.commands().menu("mnuSnap")->isChecked());
            QVERIFY(w.commands().menu("mnuGrid2_5")->isChecked());
            w.commands().menu("mnuSnap")->trigger();
            QCOMPARE(w.workspace().snapStepMm(), 0.0);
            QVERIFY(!w.commands().menu("mnuSnap")->isChecked());
        }
        Settings s(ini);
        QCOMPARE(s.startup("SnapToGrid"), QStringLiteral("False"));
        QCOMPARE(s.startup("GridStep"), QStringLiteral("2.5"));
        // A step that is none of the offered ones is the default.
        s.setStartup("GridStep", "3");
        ScriptedPrompts prompts;
        MainWindow w(s, prompts);
        w.load({"pelorin"});
        QCOMPARE(w.workspace().gridStepMm, 5.0);
    }

    void digitPairsAreRemembered()
    {
        const QString ini = dir_.filePath(QStringLiteral("digits.ini"));
        {
            Settings s(ini);
            ScriptedPrompts prompts;
            MainWindow w(s, prompts);
            w.load({"pelorin"});
            QVERIFY(!UprightDigitPairs());
            w.commands().menu("mnuTateChuYoko")->trigger();
            QVERIFY(UprightDigitPairs());
            QVERIFY(w.commands().menu("mnuTateChuYoko")->isChecked());
        }
        SetUprightDigitPairs(false);
        Settings s(ini);
        ScriptedPrompts prompts;
        MainWindow w(s, prompts);
        w.load({"pelorin"});
        QVERIFY(UprightDigitPairs());
        QVERIFY(w.commands().menu("mnuTateChuYoko")->isChecked());
        SetUprightDigitPairs(false);
    }
};

QTEST_MAIN(TestViewOptions)
#include "test_view_options.moc"
