// The print command's run on a real queue: what reaches the paper, what
// the next print carries over, and what the user is told when it fails.
#include "font_substitutions.h"
#include "image_file.h"
#include "null_shell.h"
#include "print_commands.h"
#include "print_dialog.h"
#include "print_fixture.h"
#include "printer_setup.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace printfx;

class TestPrintCommands : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QImageReader::setAllocationLimit(1024);
    }

    // A form print carries the form once: the next print, of the items
    // only, has none, even though the form is still shown.
    void formPrintedOnceThenItemsOnly()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        Settings settings(dir_.filePath(QStringLiteral("once.ini")));
        Workspace ws;
        ws.tempDir = dir_.path() + QLatin1Char('/');
        NullShell shell;
        ScriptedPrompts prompts;
        PrinterSetup setup(ws, settings, shell);
        setup.start();
        QVERIFY(setup.choose(QStringLiteral("PelorinPDF")));
        PrintCommands commands(ws, shell, prompts, setup, [] {});

        QImage form(1240, 1754, QImage::Format_RGB32);
        form.fill(Qt::white);
        QPainter(&form).fillRect(118, 177, 59, 59, Qt::black);  // 20, 30 mm; 10 mm square
        ws.formImage.path = dir_.filePath(QStringLiteral("form.bmp"));
        QVERIFY(imaging::SaveBmp24(ws.formImage.path, form));
        ws.formImage.shown = true;
        addMark(ws.doc, 8000, 8000);

        const QRectF markerMm(17, 27, 16, 16);
        ws.printRun.PrintFormFlag = true;
        QVERIFY(commands.GoPrint());
        QVERIFY(ws.printRun.PagePrinted);
        QVERIFY(!ws.printRun.PrintFormFlag);
        QImage paper = rasterise(cupsPdfOf(commands.lastJobId()));
        QVERIFY(markAt(paper, mmOfTw(8000), mmOfTw(8000)).found);
        QVERIFY(MeasureInk(paper, kMmPerPx, markerMm, 0.5).found);

        const int first = commands.lastJobId();
        QVERIFY(commands.GoPrint());
        QVERIFY(commands.lastJobId() > first);
        paper = rasterise(cupsPdfOf(commands.lastJobId()));
        QVERIFY(markAt(paper, mmOfTw(8000), mmOfTw(8000)).found);
        QVERIFY(!MeasureInk(paper, kMmPerPx, markerMm, 0.5).found);
        QVERIFY(prompts.asked.isEmpty());
    }

    // No printer: the user hears so, nothing is marked printed, and the
    // form flag does not linger for a later print.
    void noPrinterIsSaid()
    {
        Settings settings(dir_.filePath(QStringLiteral("none.ini")));
        Workspace ws;
        NullShell shell;
        ScriptedPrompts prompts;
        PrinterSetup setup(ws, settings, shell);
        PrintCommands commands(ws, shell, prompts, setup, [] {});
        ws.printRun.PrintFormFlag = true;
        QVERIFY(!commands.GoPrint());
        QVERIFY(!ws.printRun.PagePrinted);
        QVERIFY(!ws.printRun.PrintFormFlag);
        QCOMPARE(prompts.lastText(), PrintDialog::kMsgNoPrinter);
    }

    // A queue that refuses the job: the user is told, the page is not
    // counted as printed.
    void refusedJobIsSaid()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        Settings settings(dir_.filePath(QStringLiteral("refused.ini")));
        Workspace ws;
        ws.tempDir = dir_.path() + QLatin1Char('/');
        NullShell shell;
        ScriptedPrompts prompts;
        PrinterSetup setup(ws, settings, shell);
        // A queue of its own that takes no jobs, as a full spool or an
        // administrator leaves one; the other tests' queues keep working.
        const QString refusing = QStringLiteral("PelorinRefusing");
        QProcess add;
        add.start(QStringLiteral("lpadmin"), {"-p", refusing, "-E", "-v", "pelorin-capture:" + dir_.path(), "-P",
                                             "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"});
        QVERIFY(add.waitForFinished(30000) && add.exitCode() == 0);
        QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"), {refusing}), 0);
        setup.start();
        const bool chosen = setup.choose(refusing);
        addMark(ws.doc, 2000, 2000);
        PrintCommands commands(ws, shell, prompts, setup, [] {});
        const bool printed = chosen && commands.GoPrint();
        QProcess::execute(QStringLiteral("lpadmin"), {"-x", refusing});
        QVERIFY(chosen);
        QVERIFY(!printed);
        QVERIFY(!ws.printRun.PagePrinted);
        QVERIFY2(prompts.lastText().startsWith(QStringLiteral("印刷できませんでした。")), qPrintable(prompts.lastText()));
    }
};

QTEST_MAIN(TestPrintCommands)
#include "test_print_commands.moc"
