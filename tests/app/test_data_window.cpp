// The data file in the window: choosing and detaching it, the record
// navigator, the canvas and the preview showing the chosen record, and the
// data file remembered with the layout. Drives the real main window.
#include "canvas_tools.h"
#include "canvas_widget.h"
#include "codepage.h"
#include "commands.h"
#include "data_file_commands.h"
#include "edit_view.h"
#include "file_bytes.h"
#include "hit_test.h"
#include "main_window.h"
#include "overlay_commands.h"
#include "overlay_file.h"
#include "preview_view.h"
#include "record_scrubber.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "text_box_views.h"
#include "text_items.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

struct Window {
    explicit Window(const QString &ini) : settings(ini), w(settings, prompts)
    {
        w.load({"pelorin"});
        w.resize(1000, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    Workspace &ws() { return w.workspace(); }
    QAction *action(const char *name) { return w.commands().action(CommandKey{name}); }
    RecordScrubber *scrubber() { return w.recordScrubber(); }
    QString status() { return w.findChild<QLabel *>("lblMessage")->text(); }
    QString label(int i)
    {
        w.refreshCanvas();
        TextLabelView *l = w.text().views().label(i);
        return l ? l->text() : QStringLiteral("(no label)");
    }
    bool chooseData(const QString &path)
    {
        prompts.files.enqueue(path);
        w.runCommand(cmd::mnuDataFile);
        return ws().data.attached() && ws().data.path() == path;
    }
    QImage canvas()
    {
        w.refreshCanvas();
        return w.view().canvas()->raster().copy();
    }

    Settings settings;
    ScriptedPrompts prompts;
    MainWindow w;
};

}  // namespace

class TestDataWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString write(const QString &name, const QByteArray &bytes)
    {
        return fileWith(dir_, name, bytes);
    }
    QString ini(const char *name) { return dir_.filePath(QString::fromLatin1(name) + ".ini"); }
    // A layout with one plain box and one box of fields; the names differ
    // in length between the records, so the text does too.
    QString layout(const QString &name)
    {
        Document doc;
        TextBox plain, fields;
        plain.caption = QStringLiteral("御中");
        plain.leftTw = 1440, plain.topTw = 1440;
        fields.caption = QStringLiteral("${氏名} 様\r\n${住所}");
        fields.leftTw = 1440, fields.topTw = 2880;
        fields.fontSize = 20;
        doc.textBoxes = {plain, fields};
        const QString path = dir_.filePath(name);
        if (!overlay::WriteOverlayFile(path, doc).ok())
            qFatal("cannot write the layout");
        return path;
    }
    QString people()
    {
        return write(QStringLiteral("people.csv"),
                     cp932::encode(QStringLiteral("氏名,住所\r\n山田 太郎,東京都千代田区\r\n鈴木,大阪\r\n"
                                                  "佐藤 美由紀,\"札幌市\r\n中央区\"\r\n")));
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void faultyFileIsRefusedWithItsLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("ragged row") << QByteArray("a,b\n1,2\n3\n") << QStringLiteral("3 行目: 項目が 1 個あります（見出し行は 2 個）");
        QTest::newRow("not text") << QByteArray("a,b\n1,2\n\x89PNG\0\0\n", 16) << QStringLiteral("3 行目: テキストファイル");
        QTest::newRow("open quote") << QByteArray("a,b\n1,\"2\n3,4\n") << QStringLiteral("2 行目: 引用符");
    }
    void faultyFileIsRefusedWithItsLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        Window f(ini("faulty"));
        QVERIFY(!f.scrubber()->isVisible());
        QVERIFY(!f.action("mnuDataOff")->isEnabled());
        const QString good = people();
        QVERIFY(f.chooseData(good));
        QVERIFY(f.scrubber()->isVisible());
        QVERIFY(f.action("mnuDataOff")->isEnabled());
        f.scrubber()->nextButton()->click();
        QCOMPARE(f.ws().data.current(), 2);

        const QString bad = write(QStringLiteral("bad.csv"), bytes);
        QVERIFY(!f.chooseData(bad));
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked.last().title, QStringLiteral("データファイル"));
        QVERIFY2(f.prompts.lastText().contains(said) && f.prompts.lastText().contains(bad),
                 qPrintable(f.prompts.lastText()));
        // The old file stays attached at the record it showed.
        QCOMPARE(f.ws().data.path(), good);
        QCOMPARE(f.ws().data.current(), 2);
        QVERIFY(f.scrubber()->isVisible());

        f.w.runCommand(cmd::mnuDataOff);
        QVERIFY(!f.ws().data.attached());
        QVERIFY(!f.scrubber()->isVisible());
        QVERIFY(!f.action("mnuDataOff")->isEnabled());
    }

    void canvasShowsTheChosenRecord()
    {
        Window f(ini("canvas"));
        f.w.overlay().openOverlayFile(layout(QStringLiteral("postcard.sht")));
        QCOMPARE(f.label(1), QStringLiteral("${氏名} 様\n${住所}"));
        QVERIFY(f.chooseData(people()));
        // Live text: the labels show the record.
        QCOMPARE(f.label(0), QStringLiteral("御中"));
        QCOMPARE(f.label(1), QStringLiteral("山田 太郎 様\n東京都千代田区"));
        f.scrubber()->numberBox()->setValue(3);
        QCOMPARE(f.ws().data.current(), 3);
        QCOMPARE(f.label(1), QStringLiteral("佐藤 美由紀 様\n札幌市\n中央区"));
        QCOMPARE(f.scrubber()->findChild<QLabel *>("lblRecordCount")->text(), QStringLiteral("/ 3"));
        QVERIFY(!f.scrubber()->nextButton()->isEnabled());

        // The pointer finds the box where its record's text is drawn: the
        // third line exists only in this record.
        {
            const QRect shownPx = f.w.text().views().label(1)->geometry();
            const double xTw = (shownPx.left() + 4) * f.ws().scale.tppX;
            const double yTw = (shownPx.bottom() - 4) * f.ws().scale.tppY;
            QCOMPARE(TextBoxAt(f.ws().doc, f.ws().scale, xTw, yTw), -1);
            QCOMPARE(TextBoxAt(f.ws().doc, f.ws().data, f.ws().scale, xTw, yTw), 1);
        }

        // Baked text: the raster differs between records, and comes back.
        f.w.canvasTools().select(ToolState::Box, ToolOrigin::Command);
        f.scrubber()->numberBox()->setValue(1);
        const QImage first = f.canvas();
        f.scrubber()->nextButton()->click();
        const QImage second = f.canvas();
        QVERIFY(first != second);
        // Only the box of fields changed: the plain one's band is the same.
        const int bandPx = f.ws().scale.pxFromTwY(2880) - 2;
        QCOMPARE(first.copy(0, 0, first.width(), bandPx), second.copy(0, 0, second.width(), bandPx));
        f.scrubber()->backButton()->click();
        QCOMPARE(f.canvas(), first);

        // Editing still works on the template.
        QCOMPARE(f.ws().doc.textBoxes.at(1).caption, QStringLiteral("${氏名} 様\r\n${住所}"));
    }

    void editedFileIsCountedAgain()
    {
        Window f(ini("edited"));
        f.w.overlay().openOverlayFile(layout(QStringLiteral("edited.sht")));
        const QString path = people();
        QVERIFY(f.chooseData(path));
        // Saved again elsewhere with a record more: the next step counts it afresh.
        write(QStringLiteral("people.csv"), QStringLiteral("氏名,住所\n一,東\n二,西\n三,南\n四,北\n").toUtf8());
        f.scrubber()->nextButton()->click();
        QCOMPARE(f.ws().data.recordCount(), 4);
        QCOMPARE(f.ws().data.current(), 2);
        QCOMPARE(f.label(1), QStringLiteral("二 様\n西"));
        QCOMPARE(f.scrubber()->findChild<QLabel *>("lblRecordCount")->text(), QStringLiteral("/ 4"));
        QVERIFY(f.prompts.asked.isEmpty());

        // Broken since: said once, and the file is let go.
        write(QStringLiteral("people.csv"), QByteArray("氏名,住所\n一,東\n二\n"));
        f.scrubber()->nextButton()->click();
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY2(f.prompts.lastText().contains(QStringLiteral("3 行目")), qPrintable(f.prompts.lastText()));
        QVERIFY(!f.ws().data.attached());
        QVERIFY(!f.scrubber()->isVisible());
        QCOMPARE(f.label(1), QStringLiteral("${氏名} 様\n${住所}"));
    }

    void keysLeafThroughTheRecords()
    {
        Window f(ini("keys"));
        QVERIFY(f.chooseData(people()));
        f.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        // A button's key presses it visibly: the step comes a moment later.
        QTest::keyClick(f.w.windowHandle(), Qt::Key_PageDown, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(f.ws().data.current(), 2, 30000);
        QTest::keyClick(f.w.windowHandle(), Qt::Key_PageDown, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(f.ws().data.current(), 3, 30000);
        QTest::keyClick(f.w.windowHandle(), Qt::Key_PageUp, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(f.ws().data.current(), 2, 30000);
    }

    void navigatorMakesRoomForALongFile()
    {
        Window f(ini("room"));
        QVERIFY(f.chooseData(people()));
        QByteArray csv = "n\n";
        for (int i = 1; i <= 123456; ++i)
            csv += QByteArray::number(i) + '\n';
        QVERIFY(f.chooseData(write(QStringLiteral("long.csv"), csv)));
        f.scrubber()->numberBox()->setValue(123456);
        // The menu bar widens its corner for the six-digit count: nothing
        // squeezed under its own width, nothing past the bar's edge.
        QTRY_VERIFY_WITH_TIMEOUT(f.scrubber()->width() >= f.scrubber()->minimumSizeHint().width(), 30000);
        QVERIFY(f.w.menuBar()->rect().contains(f.scrubber()->geometry()));
        for (QWidget *part : f.scrubber()->findChildren<QWidget *>())
            QVERIFY2(part->width() >= part->minimumSizeHint().width(), qPrintable(part->objectName()));
    }

    void previewShowsTheChosenRecord()
    {
        Window f(ini("preview"));
        f.w.overlay().openOverlayFile(layout(QStringLiteral("preview.sht")));
        QVERIFY(f.chooseData(people()));
        f.w.runCommand(cmd::mnuPre);
        auto *preview = f.w.findChild<PreviewView *>("PreviewView");
        QVERIFY(preview && preview->isVisible());
        // The navigator stays in sight over the preview.
        QVERIFY(f.scrubber()->isVisible());
        const QImage first = preview->picture()->picture();
        QVERIFY(!first.isNull());
        f.scrubber()->nextButton()->click();
        const QImage second = preview->picture()->picture();
        QCOMPARE(second.size(), first.size());
        QVERIFY(first != second);
        f.scrubber()->backButton()->click();
        QCOMPARE(preview->picture()->picture(), first);
        f.w.runCommand(cmd::mnuReturn);
    }

    void longCountCanBeCancelled()
    {
        Window f(ini("cancel"));
        const QString good = people();
        QVERIFY(f.chooseData(good));
        // About 60 MB: long enough to count (half a second here) that the
        // Cancel below lands well before its end, even behind a first show
        // of the progress window that takes its time.
        QByteArray csv = "番号,氏名,住所\n";
        const QByteArray row =
            QStringLiteral(",山田 太郎,%1\n").arg(QString(8, QChar(0x6771)) + QString(180, QLatin1Char('x'))).toUtf8();
        csv.reserve(250000 * (row.size() + 8));
        for (int i = 0; i < 250000; ++i)
            csv += QByteArray::number(i) + row;
        const QString big = write(QStringLiteral("big.csv"), csv);

        f.w.dataFile().setQuietCountMs(0);
        bool shown = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *p = f.w.findChild<QProgressDialog *>("frmDataCount"); p && p->isVisible()) {
                shown = true;
                QCOMPARE(p->windowModality(), Qt::WindowModal);
                QTest::keyClick(p, Qt::Key_Escape);
                poll.stop();
            }
        });
        poll.start(10);
        QVERIFY(!f.chooseData(big));
        QVERIFY(shown);
        // Cancelled: nothing said, the old file still attached.
        QVERIFY(f.prompts.asked.isEmpty());
        QCOMPARE(f.ws().data.path(), good);
        QVERIFY(!f.w.findChild<QProgressDialog *>("frmDataCount"));

        // Let through, the same file is counted whole behind the same window.
        poll.disconnect();
        QVERIFY(f.chooseData(big));
        QCOMPARE(f.ws().data.recordCount(), 250000);
        QVERIFY(f.ws().data.show(249999));
        QCOMPARE(*f.ws().data.record()->value(QStringLiteral("番号")), QStringLiteral("249998"));
    }

    void dataFileIsRememberedWithTheLayout()
    {
        const QString settingsFile = ini("remember");
        const QString data = people();
        const QString saved = dir_.filePath(QStringLiteral("saved.sht"));
        {
            Window f(settingsFile);
            f.w.overlay().openOverlayFile(layout(QStringLiteral("original.sht")));
            QVERIFY(f.chooseData(data));
            f.scrubber()->nextButton()->click();
            // Saved under a new name: the file keeps the template.
            f.prompts.files.enqueue(saved);
            QVERIFY(f.w.overlay().saveOverlay());
            Document back;
            QCOMPARE(int(overlay::ReadOverlayFile(saved, back).status), int(overlay::ReadStatus::Read));
            QCOMPARE(back.textBoxes.at(1).caption, QStringLiteral("${氏名} 様\r\n${住所}"));
            // Another layout has its own (none); the saved one gets its file back.
            f.w.overlay().openOverlayFile(layout(QStringLiteral("other.sht")));
            QVERIFY(!f.ws().data.attached());
            QVERIFY(!f.scrubber()->isVisible());
        }
        {
            Window f(settingsFile);
            f.w.overlay().openOverlayFile(saved);
            QVERIFY(f.ws().data.attached());
            QCOMPARE(f.ws().data.path(), data);
            QCOMPARE(f.ws().data.current(), 1);
            QCOMPARE(f.label(1), QStringLiteral("山田 太郎 様\n東京都千代田区"));
            QVERIFY(f.prompts.asked.isEmpty());
        }
        {
            // Gone since: one line in the status bar, no message box.
            QVERIFY(QFile::remove(data));
            Window f(settingsFile);
            f.w.overlay().openOverlayFile(saved);
            QVERIFY(!f.ws().data.attached());
            QVERIFY(f.prompts.asked.isEmpty());
            QVERIFY2(f.status().contains(QStringLiteral("見つかりません")) && f.status().contains(data),
                     qPrintable(f.status()));
            QCOMPARE(f.label(1), QStringLiteral("${氏名} 様\n${住所}"));
        }
    }
};

QTEST_MAIN(TestDataWindow)
#include "test_data_window.moc"
