// Many forms from a data file, printed from the window: the check shown
// before printing, the batch from the print dialog as one job of a page a
// record, the PDF command's page a record, and a batch stopped half-way.
#include "batch_print.h"
#include "batch_progress.h"
#include "codepage.h"
#include "file_bytes.h"
#include "font_substitutions.h"
#include "null_hosts.h"
#include "preflight.h"
#include "preflight_dialog.h"
#include "print_commands.h"
#include "print_dialog.h"
#include "print_fixture.h"
#include "print_rig.h"
#include "printer_setup.h"
#include "record_choice.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <functional>

using namespace printfx;

namespace {

TextBox box(const QString &caption, int leftTw, int topTw)
{
    TextBox b;
    b.caption = caption;
    b.fontName = QStringLiteral("ＭＳ 明朝");
    b.fontSize = 12;
    b.leftTw = leftTw;
    b.topTw = topTw;
    return b;
}

// Acts on the modal dialog of type T once it is up (polled: a dialog
// opened from a worker's end comes when it comes).
template <typename T>
void whenModal(const std::function<void(T *)> &act)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (T *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

void click(QWidget *dialog, const char *button)
{
    QPushButton *b = dialog->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    b->click();
}

// Every job the private server knows on the queue with this title.
int jobsTitled(const char *queue, const QString &title)
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    int found = 0;
    for (int i = 0; i < n; ++i)
        if (QString::fromUtf8(jobs[i].title) == title)
            ++found;
    cupsFreeJobs(n, jobs);
    return found;
}

QString plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

}  // namespace

class TestBatchWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    const QStringList names_{"山田太郎", "鈴木花子", "佐藤一", "高橋次郎"};
    const QStringList places_{"東京都千代田区", "大阪市北区", "札幌市中央区", "福岡市博多区"};

    QString file(const QString &name, const QByteArray &bytes)
    {
        return fileWith(dir_, name, bytes);
    }
    // The address list in CP932, `count` records (the names again and again).
    QString addresses(const QString &name, int count)
    {
        QString csv = QStringLiteral("氏名,住所\r\n");
        for (int i = 0; i < count; ++i)
            csv += names_.at(i % names_.size()) + QLatin1Char(',') + places_.at(i % places_.size()) + QStringLiteral("\r\n");
        return file(name, cp932::encode(csv));
    }
    static void postcard(Document &doc, const QString &title)
    {
        doc.textBoxes = {box(QStringLiteral("${住所}"), 2000, 2000), box(QStringLiteral("${氏名} 様"), 4000, 5000)};
        doc.printDocName = title;
    }

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(dir_.isValid());
    }

    // The check's table: what each finding shows, and whether printing
    // may go on from it.
    void preflightTable_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("leftTw");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("rows");   // kind|record|field|start of the text
        QTest::addColumn<bool>("printable");
        const QByteArray csv = "氏名,会社\n山田,山田商店\n鈴木,\n";
        QTest::newRow("none") << "${氏名}" << 1000 << csv << "1-" << QStringList{} << true;
        QTest::newRow("unknown column") << "${氏名} ${部署}" << 1000 << csv << "1-"
                                        << QStringList{"エラー||${部署}|データファイルにこの列がありません"} << true;
        QTest::newRow("empty value") << "${会社}" << 1000 << csv << "1-" << QStringList{"警告|2|${会社}|値が空です"} << true;
        QTest::newRow("off the paper") << "${会社}御中" << 11000 << QByteArray("会社\n東京都千代田区丸の内商事\n") << "1-"
                                       << QStringList{"警告|1|テキスト 1|文字が用紙の端から"} << true;
        QTest::newRow("ragged row") << "${氏名}" << 1000 << QByteArray("氏名,会社\n山田\n") << "1-"
                                    << QStringList{"エラー|||2 行目: 項目が 1 個あります（見出し行は 2 個）"} << false;
        QTest::newRow("range past the file") << "${氏名}" << 1000 << csv << "5-9"
                                             << QStringList{"エラー|||指定した範囲にデータファイルのレコードがありません"}
                                             << false;
    }
    void preflightTable()
    {
        QFETCH(QString, caption);
        QFETCH(int, leftTw);
        QFETCH(QByteArray, csv);
        QFETCH(QString, range);
        QFETCH(QStringList, rows);
        QFETCH(bool, printable);
        Document layout;
        layout.textBoxes = {box(caption, leftTw, 1000)};
        const QString data = file(QStringLiteral("check.csv"), csv);
        const merge::PreflightResult result =
            merge::RunPreflight(layout, data, *merge::RecordRange::parse(range), QSize(11907, 16840), units::PixelScale{});
        QCOMPARE(result.findings.size(), rows.size());
        if (rows.isEmpty())
            return;  // nothing found: the window shows no dialog (printBatch below)

        ScriptedPrompts prompts;
        PreflightDialog d(result, prompts);
        QCOMPARE(d.table()->rowCount(), rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList want = rows.at(r).split(QLatin1Char('|'));
            for (int c = 0; c < 3; ++c)
                QCOMPARE(d.table()->item(r, c)->text(), want.at(c));
            QVERIFY2(d.table()->item(r, 3)->text().startsWith(want.at(3)), qPrintable(d.table()->item(r, 3)->text()));
        }
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->isEnabled(), printable);
        // An error the user may print past is asked about: No prints nothing.
        const bool asks = printable && rows.first().startsWith(QStringLiteral("エラー"));
        prompts.answers.enqueue(Prompts::Answer::No);
        QCOMPARE(d.confirmPrint(), printable && !asks);
        QCOMPARE(prompts.asked.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(prompts.asked.first().text, PreflightDialog::kMsgUnknownColumns);
            prompts.answers.enqueue(Prompts::Answer::Yes);
            QVERIFY(d.confirmPrint());
        }
    }

    // From the print dialog, a bad range is said and the dialog stays; the
    // range chosen then is one job of a page a record, each with its text.
    void batchFromThePrintDialogIsOneJob()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("dialog"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinTrays")));
        postcard(rig.ws.doc, QStringLiteral("batch-dialog"));
        const QString data = addresses(QStringLiteral("four.csv"), 4);
        QVERIFY(rig.ws.data.attach(merge::DataIndex::build(data)));

        bool offered = false;
        int dialogsOnOk = -1;
        whenModal<PrintDialog>([&](PrintDialog *d) {
            offered = d->recordsOffered() && d->recordChoice()->title().endsWith(QStringLiteral("four.csv（4 件）"));
            d->recordChoice()->chooseRange(QStringLiteral("3-1"));
            click(d, "cmdOK");
            dialogsOnOk = d->isVisible() ? 1 : 0;
            d->recordChoice()->chooseRange(QStringLiteral("1,３-4"));
            click(d, "cmdOK");
        });
        rig.commands.print();
        QVERIFY(offered);
        QCOMPARE(dialogsOnOk, 1);
        QCOMPARE(rig.prompts.asked.size(), 1);
        QCOMPARE(rig.prompts.asked.first().text, RecordChoice::kMsgBadRange);
        QVERIFY(rig.ws.printRun.PagePrinted);
        QVERIFY2(rig.shell.statusMessage.contains(QStringLiteral("（3 ページ）")), qPrintable(rig.shell.statusMessage));

        const std::optional<CapturedJob> job = capturedJob(rig.commands.lastJobId());
        QVERIFY(job);
        QCOMPARE(pageCount(job->dataPath), 3);
        const int records[] = {0, 2, 3};
        for (int page = 0; page < 3; ++page) {
            const QString text = plain(pageText(job->dataPath, page + 1, {}).text);
            const int r = records[page];
            QVERIFY2(text.contains(names_.at(r) + QStringLiteral("様")) && text.contains(places_.at(r))
                         && !text.contains(QLatin1Char('$')),
                     qPrintable(text));
        }
    }

    // A field naming no column: the check's dialog comes first, and nothing
    // prints unless the user goes on past it and says yes to the question.
    void unknownColumnAsksBeforePrinting()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("unknown"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinTrays")));
        const QString title = QStringLiteral("batch-unknown-%1").arg(QCoreApplication::applicationPid());
        postcard(rig.ws.doc, title);
        rig.ws.doc.textBoxes.append(box(QStringLiteral("${部署}"), 2000, 8000));
        QVERIFY(rig.ws.data.attach(merge::DataIndex::build(addresses(QStringLiteral("two.csv"), 2))));

        // Cancel in the dialog; then 印刷 and No to the question, which goes
        // back to the table, and Cancel: nothing.
        whenModal<PreflightDialog>([](PreflightDialog *d) { click(d, "cmdCancel"); });
        QVERIFY(!rig.commands.printBatch(merge::RecordRange()));
        QVERIFY(rig.prompts.asked.isEmpty());
        rig.prompts.answers.enqueue(Prompts::Answer::No);
        bool stayed = false;
        whenModal<PreflightDialog>([&stayed](PreflightDialog *d) {
            click(d, "cmdPrint");
            stayed = d->isVisible();
            click(d, "cmdCancel");
        });
        QVERIFY(!rig.commands.printBatch(merge::RecordRange()));
        QVERIFY(stayed);
        QCOMPARE(rig.prompts.asked.size(), 1);
        QCOMPARE(rig.prompts.lastText(), PreflightDialog::kMsgUnknownColumns);
        QCOMPARE(jobsTitled("PelorinTrays", title), 0);

        // Yes: the batch prints, the field as written.
        rig.prompts.answers.enqueue(Prompts::Answer::Yes);
        whenModal<PreflightDialog>([](PreflightDialog *d) { click(d, "cmdPrint"); });
        QVERIFY(rig.commands.printBatch(merge::RecordRange()));
        const std::optional<CapturedJob> job = capturedJob(rig.commands.lastJobId());
        QVERIFY(job);
        QCOMPARE(pageCount(job->dataPath), 2);
        QVERIFY(pageText(job->dataPath, 2, {}).text.contains(QStringLiteral("${部署}")));
    }

    // The PDF command with a CP932 file attached: a page per record, each
    // record's text where its box is on every page.
    void pdfCommandWritesAPagePerRecord()
    {
        PrintRig rig(dir_.path(), QStringLiteral("pdf"));
        postcard(rig.ws.doc, QStringLiteral("batch-pdf"));
        const QString data = addresses(QStringLiteral("three.csv"), 3);
        QVERIFY(rig.ws.data.attach(merge::DataIndex::build(data)));
        const QString pdf = dir_.filePath(QStringLiteral("postcards.pdf"));
        rig.prompts.files.enqueue(pdf);
        rig.commands.exportPdfAndSay();
        QCOMPARE(rig.prompts.lastText(), QStringLiteral("PDF ファイルを保存。"));
        QCOMPARE(pageCount(pdf), 3);
        std::optional<QPointF> firstName, firstPlace;
        const double tolPt = 0.05 / 25.4 * 72;
        for (int i = 0; i < 3; ++i) {
            const PageText name = pageText(pdf, i + 1, names_.at(i).left(1));
            const PageText place = pageText(pdf, i + 1, places_.at(i).left(1));
            QVERIFY2(plain(name.text).contains(names_.at(i) + QStringLiteral("様")) && plain(name.text).contains(places_.at(i)),
                     qPrintable(name.text));
            QVERIFY(name.wordPt && place.wordPt);
            if (!firstName) {
                firstName = name.wordPt;
                firstPlace = place.wordPt;
            }
            QVERIFY2(QLineF(*name.wordPt, *firstName).length() <= tolPt
                         && QLineF(*place.wordPt, *firstPlace).length() <= tolPt,
                     qPrintable(QStringLiteral("page %1").arg(i + 1)));
        }
        // The name's box lies 4000 twips from the left: 200 pt.
        QVERIFY2(std::abs(firstName->x() - 200) < 2, qPrintable(QString::number(firstName->x())));
    }

    // Cancel half-way: the count of pages made is said, nothing is sent
    // (the job goes whole or not at all), and the window was never frozen:
    // the progress dialog took the click while the pages were being made.
    void cancelledBatchSendsNothing()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("cancel"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinTrays")));
        const QString title = QStringLiteral("batch-cancel-%1").arg(QCoreApplication::applicationPid());
        postcard(rig.ws.doc, title);
        const QString data = addresses(QStringLiteral("many.csv"), 400);
        QVERIFY(rig.ws.data.attach(merge::DataIndex::build(data)));

        qint64 madeAtCancel = -1;
        whenModal<BatchProgressDialog>([&](BatchProgressDialog *d) {
            auto *wait = new QTimer(d);
            wait->setInterval(20);
            connect(wait, &QTimer::timeout, d, [d, wait, &madeAtCancel] {
                static const QRegularExpression made(QStringLiteral("^レコード (\\d+) / \\d+ 件のページ"));
                const QRegularExpressionMatch m = made.match(d->findChild<QLabel *>(QStringLiteral("lblProgress"))->text());
                if (!m.hasMatch() || m.captured(1).toInt() < 2)
                    return;
                wait->stop();
                madeAtCancel = m.captured(1).toInt();
                click(d, "cmdCancel");
            });
            wait->start();
        });
        // The page bitmap path: slow enough pages to stop among.
        QVERIFY(!rig.commands.printBatch(merge::RecordRange(), true));
        QVERIFY(madeAtCancel >= 2);
        QVERIFY(!rig.ws.printRun.PagePrinted);
        QCOMPARE(rig.commands.lastJobId(), 0);
        QCOMPARE(rig.prompts.asked.size(), 1);
        const QString said = rig.prompts.lastText();
        QVERIFY2(said.startsWith(QStringLiteral("印刷を中止しました。")) && said.contains(QStringLiteral("印刷したレコード: 0 件")),
                 qPrintable(said));
        // The count said is the pages made when the cancel was seen: at
        // least those shown, and far from all.
        const QRegularExpressionMatch made = QRegularExpression(QStringLiteral("レコード (\\d+) 件")).match(said);
        QVERIFY(made.hasMatch());
        QVERIFY(made.captured(1).toInt() >= madeAtCancel && made.captured(1).toInt() < 400);
        QCOMPARE(jobsTitled("PelorinTrays", title), 0);
    }

    // A queue that takes no jobs: the batch is not printed and the user is
    // told so, with the count of records printed.
    void refusedBatchSaysNothingPrinted()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        PrintRig rig(dir_.path(), QStringLiteral("refused"));
        rig.setup.start();
        QVERIFY(rig.setup.choose(QStringLiteral("PelorinRejecting")));
        postcard(rig.ws.doc, QStringLiteral("batch-refused"));
        QVERIFY(rig.ws.data.attach(merge::DataIndex::build(addresses(QStringLiteral("refused.csv"), 3))));
        QVERIFY(!rig.commands.printBatch(merge::RecordRange()));
        QVERIFY(!rig.ws.printRun.PagePrinted);
        QCOMPARE(rig.prompts.asked.size(), 1);
        const QString said = rig.prompts.lastText();
        QVERIFY2(said.startsWith(QStringLiteral("印刷できませんでした。")) && said.contains(QStringLiteral("受け付けていません"))
                     && said.contains(QStringLiteral("印刷したレコード: 0 件")),
                 qPrintable(said));
    }

    // A data file that turns bad part-way (changed after the check) stops
    // the batch at that record and writes no file; a good batch writes one.
    void dataFaultNamesTheRecord()
    {
        Document layout;
        postcard(layout, QStringLiteral("batch-fault"));
        const QString data = file(QStringLiteral("ragged.csv"), "氏名,住所\n山田,東京\n鈴木,大阪\n佐藤\n高橋,福岡\n");
        const QString pdf = dir_.filePath(QStringLiteral("ragged.pdf"));
        PrintPage page;
        BatchControl control;
        const BatchOutcome out = WriteBatchPdf({layout, data, merge::RecordRange()}, page, pdf, control);
        QCOMPARE(out.status, BatchOutcome::Status::DataFailed);
        QCOMPARE(out.pagesMade, qint64(2));
        QCOMPARE(out.failedRecord, qint64(3));
        QCOMPARE(out.dataError.line, qint64(4));
        QVERIFY(!QFile::exists(pdf));

        BatchControl again;
        const BatchOutcome good = WriteBatchPdf({layout, data, *merge::RecordRange::parse("1-2")}, page, pdf, again);
        QCOMPARE(good.status, BatchOutcome::Status::Printed);
        QCOMPARE(pageCount(pdf), 2);
    }
};

QTEST_MAIN(TestBatchWindow)
#include "test_batch_window.moc"
