// The print command's run on a real queue: what reaches the paper, what
// the next print carries over, and what the user is told when it fails.
#include "font_substitutions.h"
#include "image_file.h"
#include "null_hosts.h"
#include "print_commands.h"
#include "print_dialog.h"
#include "print_fixture.h"
#include "printer_setup.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <optional>

using namespace printfx;

namespace {

// One window's worth of printing: the model, its settings in a file of
// their own, the printer setup and the print commands.
struct PrintRig {
    explicit PrintRig(const QString &folder, const QString &name)
        : settings(QDir(folder).filePath(name + QStringLiteral(".ini")))
    {
        ws.tempDir = folder + QLatin1Char('/');
    }

    Settings settings;
    Workspace ws;
    NullCommandHost shell;
    ScriptedPrompts prompts;
    PrinterSetup setup{ws, settings, shell};
    int relayouts = 0;
    PrintCommands commands{ws, shell, prompts, setup, [this] { ++relayouts; }};

    // An upright 150-dpi form with a 10 mm black square 20 mm from the left
    // and 30 mm from the top, shown as the form image.
    bool showMarkedForm(const QString &path)
    {
        QImage form(1240, 1754, QImage::Format_RGB32);
        form.fill(Qt::white);
        QPainter(&form).fillRect(118, 177, 59, 59, Qt::black);
        ws.formImage.path = path;
        ws.formImage.shown = true;
        return imaging::SaveBmp24(path, form);
    }
};

// Where the form's square lies on the paper, with room around it.
const QRectF kMarkerMm(17, 27, 16, 16);

// How the queue is found at print time.
enum class Reach { Server, QueueRemoved, ServerGone, ServerGoneUndescribed };

bool lpadmin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("lpadmin"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// libcups talks to another server in this thread until the override ends,
// then again to the one CUPS_SERVER names.
struct PrintServerOverride {
    explicit PrintServerOverride(const QString &address) : server(address) { cupsSetServer(address.toUtf8().constData()); }
    ~PrintServerOverride() { cupsSetServer(nullptr); }
    PrintServerOverride(const PrintServerOverride &) = delete;
    PrintServerOverride &operator=(const PrintServerOverride &) = delete;
    QString server;
};

}  // namespace

Q_DECLARE_METATYPE(Reach)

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
        PrintRig rig(dir_.path(), QStringLiteral("once"));
        Workspace &ws = rig.ws;
        ScriptedPrompts &prompts = rig.prompts;
        PrinterSetup &setup = rig.setup;
        PrintCommands &commands = rig.commands;
        setup.start();
        QVERIFY(setup.choose(QStringLiteral("PelorinPDF")));
        QVERIFY(rig.showMarkedForm(dir_.filePath(QStringLiteral("form.bmp"))));
        addMark(ws.doc, 8000, 8000);

        ws.printRun.PrintFormFlag = true;
        QVERIFY(commands.printPage());
        QVERIFY(ws.printRun.PagePrinted);
        QVERIFY(!ws.printRun.PrintFormFlag);
        QImage paper = rasterise(cupsPdfOf(commands.lastJobId()));
        QVERIFY(markAt(paper, mmOfTw(8000), mmOfTw(8000)).found);
        QVERIFY(MeasureInk(paper, kMmPerPx, kMarkerMm, 0.5).found);

        const int first = commands.lastJobId();
        QVERIFY(commands.printPage());
        QVERIFY(commands.lastJobId() > first);
        paper = rasterise(cupsPdfOf(commands.lastJobId()));
        QVERIFY(markAt(paper, mmOfTw(8000), mmOfTw(8000)).found);
        QVERIFY(!MeasureInk(paper, kMmPerPx, kMarkerMm, 0.5).found);
        QVERIFY(prompts.asked.isEmpty());
    }

    // PDF output: A4 with the form, through the page bitmap, the file
    // written whole; the printer and its settings come back afterwards.
    void pdfOutputWritesTheFormAndComesBack()
    {
        PrintRig rig(dir_.path(), QStringLiteral("pdf"));
        Workspace &ws = rig.ws;
        ScriptedPrompts &prompts = rig.prompts;
        PrintCommands &commands = rig.commands;
        int &relayouts = rig.relayouts;
        QVERIFY(rig.showMarkedForm(dir_.filePath(QStringLiteral("pdf-form.bmp"))));
        addMark(ws.doc, 8000, 8000);
        ws.printer.name = QStringLiteral("SomeQueue");
        ws.printer.settings.dmPaperSize = 9;
        ws.printer.settings.dmCopies = 7;
        const PrinterSettings before = ws.printer.settings;

        const QString pdf = dir_.filePath(QStringLiteral("out"));   // the extension is added
        prompts.files.enqueue(pdf);
        commands.exportPdfAndSay();
        QVERIFY(QFileInfo::exists(pdf + ".pdf"));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.lastText(), QStringLiteral("PDF ファイルを保存。"));
        QVERIFY(!ws.printRun.PagePrinted);
        QVERIFY(!ws.printRun.PrintFormFlag);
        QCOMPARE(ws.printer.name, QStringLiteral("SomeQueue"));
        QCOMPARE(ws.printer.settings, before);
        QCOMPARE(relayouts, 0);
        QCOMPARE(imageCount(pdf + ".pdf"), 1);
        const QImage paper = rasterise(pdf + ".pdf");
        QVERIFY(markAt(paper, mmOfTw(8000), mmOfTw(8000)).found);
        QVERIFY(MeasureInk(paper, kMmPerPx, kMarkerMm, 0.5).found);

        // A cancelled save dialog writes nothing and says nothing.
        prompts.asked.clear();
        commands.exportPdfAndSay();
        QVERIFY(prompts.asked.isEmpty());
    }

    // The PDF page is A4 the way the page lies, true landscape included,
    // and the items land where they were placed.
    void pdfOutputPlacesTheItems_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSizeF>("pagePt");
        QTest::newRow("portrait") << 1 << QSizeF(595.28, 841.89);
        QTest::newRow("landscape") << 2 << QSizeF(841.89, 595.28);
    }
    void pdfOutputPlacesTheItems()
    {
        QFETCH(int, orientation);
        QFETCH(QSizeF, pagePt);
        PrintRig rig(dir_.path(), QStringLiteral("pdf-place-%1").arg(orientation));
        rig.ws.printer.settings.dmOrientation = orientation;
        const QList<QPoint> marksTw = {{1500, 1500}, {15000, 2500}, {8000, 11000}};
        for (const QPoint &m : marksTw)
            addMark(rig.ws.doc, m.x(), m.y());
        const QString pdf = dir_.filePath(QStringLiteral("placed-%1.pdf").arg(orientation));
        rig.prompts.files.enqueue(pdf);
        rig.commands.exportPdf();
        QVERIFY(QFileInfo::exists(pdf));
        const QSizeF size = pageSizePt(pdf);
        QVERIFY2(std::abs(size.width() - pagePt.width()) < 0.5 && std::abs(size.height() - pagePt.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        const QImage paper = rasterise(pdf);
        QCOMPARE(paper.width() > paper.height(), orientation == 2);
        for (const QPoint &m : marksTw) {
            if (orientation == 1 && m.x() > 11000)
                continue;  // beyond a portrait page
            const Ink ink = markAt(paper, mmOfTw(m.x()), mmOfTw(m.y()));
            QVERIFY(ink.found);
            QVERIFY2(std::abs(ink.centreXMm - mmOfTw(m.x())) <= 0.05 && std::abs(ink.centreYMm - mmOfTw(m.y())) <= 0.05,
                     qPrintable(QStringLiteral("(%1, %2) mm at (%3, %4)")
                                    .arg(mmOfTw(m.x())).arg(mmOfTw(m.y())).arg(ink.centreXMm).arg(ink.centreYMm)));
        }
    }

    // Paper other than A4: the page turns A4 first and the user is asked;
    // No writes nothing and brings the paper back.
    void pdfOutputAsksWhenThePaperChanges()
    {
        PrintRig rig(dir_.path(), QStringLiteral("pdf-b5"));
        Workspace &ws = rig.ws;
        ScriptedPrompts &prompts = rig.prompts;
        PrintCommands &commands = rig.commands;
        int &relayouts = rig.relayouts;
        ws.printer.settings.dmPaperSize = 13;
        prompts.answers.enqueue(Prompts::Answer::No);
        commands.exportPdfAndSay();
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("PDF出力"));
        QCOMPARE(prompts.asked.first().text, QStringLiteral("用紙サイズを変更しました。出力を続行しますか？"));
        QVERIFY(prompts.fileRequests.isEmpty());
        QCOMPARE(ws.printer.settings.dmPaperSize, 13);
        QCOMPARE(relayouts, 2);   // to A4 and back
    }

    // No printer: the user hears so, nothing is marked printed, and the
    // form flag does not linger for a later print.
    void noPrinterIsSaid()
    {
        PrintRig rig(dir_.path(), QStringLiteral("none"));
        Workspace &ws = rig.ws;
        ScriptedPrompts &prompts = rig.prompts;
        PrintCommands &commands = rig.commands;
        ws.printRun.PrintFormFlag = true;
        QVERIFY(!commands.printPage());
        QVERIFY(!ws.printRun.PagePrinted);
        QVERIFY(!ws.printRun.PrintFormFlag);
        QCOMPARE(prompts.lastText(), PrintDialog::kMsgNoPrinter);
    }

    // What the user is told of the queue after a print: the job sent, to
    // which queue, and why it waits there; or, with a Prompts message, why
    // nothing was sent. The page counts as printed only when the queue took it.
    void queueStateIsSaid_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("status");   // JOB: the job's number
        QTest::addColumn<QString>("message");  // the start of the message, none when empty
        const QString sent = QStringLiteral("印刷ジョブ JOB を %1 に送りました。");
        QTest::newRow("ready") << "PelorinTrays" << Reach::Server << true << sent.arg("PelorinTrays") << "";
        QTest::newRow("stopped")
            << "PelorinStopped" << Reach::Server << true
            << sent.arg("PelorinStopped")
                   + QStringLiteral("プリンタが停止中のため、再開されるまで印刷されません（一時停止：Out of paper）。")
            << "";
        QTest::newRow("holding new jobs")
            << "PelorinWaiting" << Reach::Server << true
            << sent.arg("PelorinWaiting") + QStringLiteral("プリンタが新しいジョブを保留中のため、解除されるまで印刷されません。")
            << "";
        QTest::newRow("rejecting") << "PelorinRejecting" << Reach::Server << false << ""
                                   << QStringLiteral("印刷できませんでした。\nプリンタ「PelorinRejecting」はジョブを"
                                                     "受け付けていません。\nSpool full");
        QTest::newRow("removed after it was chosen")
            << "PelorinGone" << Reach::QueueRemoved << false << ""
            << QStringLiteral("印刷できませんでした。\nプリンタ「PelorinGone」が見つかりません。");
        const QString noServer = QStringLiteral("印刷できませんでした。\n印刷サーバー（SERVER）に接続できません。\n");
        QTest::newRow("server gone") << "PelorinTrays" << Reach::ServerGone << false << "" << noServer;
        QTest::newRow("server gone before the queue was read")
            << "PelorinTrays" << Reach::ServerGoneUndescribed << false << "" << noServer;
    }

    void queueStateIsSaid()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        QFETCH(QString, queue);
        QFETCH(Reach, reach);
        QFETCH(bool, printed);
        QFETCH(QString, status);
        QFETCH(QString, message);
        PrintRig rig(dir_.path(), QStringLiteral("state-") + QTest::currentDataTag());
        addMark(rig.ws.doc, 2000, 2000);
        rig.shell.statusMessage = QStringLiteral("an earlier print's line");
        if (reach == Reach::QueueRemoved)
            QVERIFY(lpadmin({"-p", queue, "-E", "-v", "pelorin-capture:" + dir_.path(), "-P",
                             "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}));
        if (reach == Reach::ServerGoneUndescribed)
            rig.ws.printer.name = queue;
        else
            QVERIFY2(rig.setup.choose(queue), qPrintable(queue + " missing: tests/cups/start.sh makes it"));
        if (reach == Reach::QueueRemoved)
            QVERIFY(lpadmin({"-x", queue}));

        // A port nothing listens on, for this thread only.
        std::optional<PrintServerOverride> gone;
        if (reach == Reach::ServerGone || reach == Reach::ServerGoneUndescribed) {
            gone.emplace(unusedLoopbackServer());
            message.replace(QStringLiteral("SERVER"), gone->server);
        }
        const bool took = rig.commands.printPage();
        gone.reset();

        QCOMPARE(took, printed);
        QCOMPARE(rig.ws.printRun.PagePrinted, printed);
        status.replace(QStringLiteral("JOB"), QString::number(rig.commands.lastJobId()));
        QCOMPARE(rig.shell.statusMessage, status);
        if (message.isEmpty()) {
            QVERIFY2(rig.prompts.asked.isEmpty(), qPrintable(rig.prompts.lastText()));
        } else {
            QCOMPARE(rig.prompts.asked.size(), 1);
            QCOMPARE(rig.prompts.asked.first().icon, Prompts::Icon::Critical);
            QVERIFY2(rig.prompts.lastText().startsWith(message), qPrintable(rig.prompts.lastText()));
        }
    }
};

QTEST_MAIN(TestPrintCommands)
#include "test_print_commands.moc"
