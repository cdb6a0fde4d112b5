// The current printer and its settings, against the private CUPS server of
// tests/cups: PelorinPDF (cups-pdf, no margins) and PelorinTrays (three
// trays, margins left 12, top 28, right 9, bottom 20 pt; keeps its jobs).
#include "cups_queue.h"
#include "null_hosts.h"
#include "paper_names.h"
#include "printer_settings.h"
#include "printer_setup.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <memory>

namespace {

const QString kPdfQueue = QStringLiteral("PelorinPDF");
const QString kTraysQueue = QStringLiteral("PelorinTrays");

// Tests that need the queues run under scripts/test.sh (tests/cups/with_cups.sh).
#define REQUIRE_CUPS()                                                                          \
    do {                                                                                        \
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))                                         \
            QSKIP("no private CUPS server (run under tests/cups/with_cups.sh)");                \
    } while (false)

// The main window as the printer setup sees it: what it was asked to show.
class RecordingShell : public NullCommandHost {
public:
    explicit RecordingShell(const Workspace &ws) : ws_(ws) {}
    int shown = 0;
    PrinterState lastShown;
    void ShowPrinterState() override
    {
        ++shown;
        lastShown = ws_.printer;
    }

private:
    const Workspace &ws_;
};

// One program run: its settings file, workspace, main window and printer setup.
struct Run {
    explicit Run(const QString &iniPath)
        : settings(iniPath), shell(ws), setup(ws, settings, shell)
    {
        ws.printer.name = settings.startup(QStringLiteral("NowPrinter"));
    }
    Settings settings;
    Workspace ws;
    RecordingShell shell;
    PrinterSetup setup;
};

const QueueMedia *mediaNamed(const QueueDescription &q, const QString &keyword)
{
    for (const QueueMedia &m : q.media)
        if (m.keyword == keyword)
            return &m;
    return nullptr;
}

QStringList keywords(const QVector<QueueChoice> &choices)
{
    QStringList k;
    for (const QueueChoice &c : choices)
        k << c.keyword;
    return k;
}

// A PDF of one page of the given size in points with black squares of 40 pt
// in the named corners ("tl", "tr", "bl", "br").
bool writePdf(const QString &path, QSizeF pagePt, const QStringList &corners)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(pagePt, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    const double s = 40;
    for (const QString &c : corners) {
        const double x = c.endsWith('l') ? 0 : pagePt.width() - s;
        const double y = c.startsWith('t') ? 0 : pagePt.height() - s;
        p.fillRect(QRectF(x, y, s, s), Qt::black);
    }
    return p.end();
}

// The capturing queue's record of a job: its lines and the options as a map.
struct CapturedJob {
    QString copies;
    QMap<QString, QString> options;
    QString dataPath;
};

std::optional<CapturedJob> waitForCapturedJob(int jobId)
{
    const QString dir = qEnvironmentVariable("PELORIN_CUPS_CAPTURE");
    const QString optionsPath = QStringLiteral("%1/job-%2.options").arg(dir).arg(jobId);
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(optionsPath) && clock.elapsed() < 30000)
        QTest::qWait(50);
    QFile f(optionsPath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (lines.size() < 5)
        return std::nullopt;
    CapturedJob job;
    job.copies = lines[3];
    for (const QString &word : lines[4].split(' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = word.indexOf('=');
        job.options.insert(eq < 0 ? word : word.left(eq), eq < 0 ? QString() : word.mid(eq + 1));
    }
    job.dataPath = QStringLiteral("%1/job-%2.data").arg(dir).arg(jobId);
    return job;
}

// Where the ink of a PDF's first page lies, in points from the top left of
// the paper as it came out, one rectangle per separate mark (left to right,
// then top to bottom in the raster).
QVector<QRect> inkBoxes(const QString &pdf, QSize *paperPt)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return {};
    QTemporaryDir dir;
    QProcess proc;
    proc.start(pdftoppm, {"-r", "72", "-gray", "-singlefile", pdf, dir.filePath("page")});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return {};
    const QImage img(dir.filePath("page.pgm"));
    if (img.isNull())
        return {};
    *paperPt = img.size();
    // Four quadrants, one box each: enough for marks in the corners.
    QVector<QRect> boxes;
    const int hw = img.width() / 2, hh = img.height() / 2;
    for (const QRect quadrant : {QRect(0, 0, hw, hh), QRect(hw, 0, img.width() - hw, hh),
                                 QRect(0, hh, hw, img.height() - hh),
                                 QRect(hw, hh, img.width() - hw, img.height() - hh)}) {
        QRect box;
        for (int y = quadrant.top(); y <= quadrant.bottom(); ++y)
            for (int x = quadrant.left(); x <= quadrant.right(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        if (!box.isNull())
            boxes << box;
    }
    return boxes;
}

QString boxText(const QVector<QRect> &boxes)
{
    QStringList t;
    for (const QRect &b : boxes)
        t << QStringLiteral("(%1,%2 %3x%4)").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    return t.join(' ');
}

}  // namespace

class TestPrinterSetup : public QObject {
    Q_OBJECT
private slots:
    void init();

    void paperName_data();
    void paperName();
    void paperNameTableHoldsTheNamedCodes();
    void paperCandidates();
    void paperSize_data();
    void paperSize();
    void mediaForPaper_data();
    void mediaForPaper();
    void safeDeviceUri_data();
    void safeDeviceUri();

    void blockRoundTrip();
    void blockRefused_data();
    void blockRefused();
    void storedUnderOddPrinterNames_data();
    void storedUnderOddPrinterNames();
    void storedNamesFoldCase();

    void paperTooLargeWarning_data();
    void paperTooLargeWarning();

    void noServerAtAll();
    void describeQueues();
    void unknownQueue();
    void startPicksPrinter_data();
    void startPicksPrinter();
    void settingsKeptPerPrinterAcrossSwitchAndRestart();
    void unreadableStoredBlockGivesQueueDefaults_data();
    void unreadableStoredBlockGivesQueueDefaults();
    void metrics_data();
    void metrics();
    void queueWithoutThePaper();
    void submittedJobCarriesSettings_data();
    void submittedJobCarriesSettings();
    void landscapePageTurnsAsMeasured_data();
    void landscapePageTurnsAsMeasured();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString ini() const { return dir_->filePath("Pelorin.ini"); }
};

void TestPrinterSetup::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestPrinterSetup::paperName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    const QString other = QStringLiteral("その他のサイズ");
    QTest::newRow("A4") << 9 << QStringLiteral("A4 210×297 mm");
    QTest::newRow("JIS B5") << 13 << QStringLiteral("B5 (JIS) 182 x 257 mm");
    QTest::newRow("first") << 1 << QStringLiteral("Letter 8 1/2 x 11 in");
    QTest::newRow("last") << 306 << QStringLiteral("ﾊｲﾋﾞｼﾞｮﾝｻｲｽﾞ 102 x 181 mm");
    QTest::newRow("user-defined") << 256 << QStringLiteral("ﾕｰｻﾞｰ定義ｻｲｽﾞ");
    QTest::newRow("backslash kept") << 50 << QStringLiteral("レター Extra 9\\275×12 in");
    QTest::newRow("two spaces kept") << 29 << QStringLiteral("封筒 C3  324 x 458 mm");
    QTest::newRow("gap 48") << 48 << other;
    QTest::newRow("gap 49") << 49 << other;
    QTest::newRow("gap start 123") << 123 << other;
    QTest::newRow("gap end 255") << 255 << other;
    QTest::newRow("gap 305") << 305 << other;
    QTest::newRow("zero") << 0 << other;
    QTest::newRow("negative") << -9 << other;
    QTest::newRow("past the table") << 307 << other;
    QTest::newRow("far past") << 400 << other;
}

void TestPrinterSetup::paperName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(PaperName(code), name);
}

void TestPrinterSetup::paperNameTableHoldsTheNamedCodes()
{
    QVector<int> named;
    for (int code = 1; code <= 306; ++code)
        if (PaperName(code) != QStringLiteral("その他のサイズ"))
            named << code;
    QCOMPARE(named.size(), 138);
    // The gaps' edges: the codes just inside are named.
    for (int code : {47, 50, 122, 256, 260, 263, 264, 268, 272, 277, 281, 284, 285})
        QVERIFY2(named.contains(code), qPrintable(QString::number(code)));
    for (int code : {261, 262, 265, 267, 269, 271, 278, 280, 282, 283, 286})
        QVERIFY2(!named.contains(code), qPrintable(QString::number(code)));
}

void TestPrinterSetup::paperCandidates()
{
    const QVector<int> &c = PaperCandidates();
    QCOMPARE(c.size(), 100);
    QCOMPARE(c.mid(0, 8), (QVector<int>{2, 6, 7, 9, 10, 11, 13, 15}));
    QCOMPARE(c.mid(c.size() - 6), (QVector<int>{281, 284, 285, 306, 1, 256}));
    QVERIFY(!c.contains(8));   // A3 only through the printer's own properties
    for (int big : {3, 4, 5, 12, 66, 76})
        QVERIFY(!c.contains(big));
    QCOMPARE(QSet<int>(c.begin(), c.end()).size(), c.size());
    for (int code : c)
        QVERIFY2(PaperName(code) != QStringLiteral("その他のサイズ"), qPrintable(QString::number(code)));
}

void TestPrinterSetup::paperSize_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::newRow("A4") << 9 << 210.0 << 297.0;
    QTest::newRow("A4 small") << 10 << 210.0 << 297.0;
    QTest::newRow("JIS B5") << 13 << 182.0 << 257.0;
    QTest::newRow("Letter") << 1 << 215.9 << 279.4;
    QTest::newRow("postcard") << 43 << 100.0 << 148.0;
    QTest::newRow("A4 rotated") << 77 << 297.0 << 210.0;
    QTest::newRow("postcard rotated") << 81 << 148.0 << 100.0;
    QTest::newRow("L") << 120 << 89.0 << 127.0;
    QTest::newRow("hi-vision") << 306 << 102.0 << 181.0;
    QTest::newRow("user-defined") << 256 << 0.0 << 0.0;
    QTest::newRow("unknown") << 400 << 0.0 << 0.0;
}

void TestPrinterSetup::paperSize()
{
    QFETCH(int, code);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    const std::optional<QSizeF> pt = PaperSizePt(code);
    if (widthMm == 0) {
        QVERIFY(!pt);
        return;
    }
    QVERIFY(pt);
    // Exact, not whole points: A4 is 595.28 x 841.89.
    QVERIFY2(qAbs(pt->width() - widthMm * 72 / 25.4) < 1e-6, qPrintable(QString::number(pt->width())));
    QVERIFY2(qAbs(pt->height() - heightMm * 72 / 25.4) < 1e-6, qPrintable(QString::number(pt->height())));
}

void TestPrinterSetup::mediaForPaper_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("keyword");
    QTest::newRow("A4") << 9 << "A4";
    QTest::newRow("A4 small on A4") << 10 << "A4";
    QTest::newRow("JIS B5 on the 518x727 sheet") << 13 << "JISB5";
    QTest::newRow("ISO B5 is not JIS B5") << 65 << "";
    QTest::newRow("not turned") << 77 << "";
    QTest::newRow("missing") << 1 << "";
    QTest::newRow("no size") << 256 << "";
}

void TestPrinterSetup::mediaForPaper()
{
    QFETCH(int, code);
    QFETCH(QString, keyword);
    // ISO B5 (176 x 250 mm) sits 14 pt off JIS B5; the 0.5 pt "A4-ish" sheet
    // is the nearer of two A4 candidates and must win.
    QueueDescription q;
    q.media = {{"A4ish", "A4ish", QSizeF(596.5, 843), {}, 0},
               {"A4", "A4", QSizeF(595, 842), {}, 9},
               {"JISB5", "B5", QSizeF(518, 727), {}, 13},
               {"A5", "A5", QSizeF(420, 595), {}, 11}};
    const QueueMedia *m = MediaForPaper(q, code);
    QCOMPARE(m ? m->keyword : QString(), keyword);
}

void TestPrinterSetup::safeDeviceUri_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "ipp://anna:secret@printhost:631/printers/x"
                                       << "ipp://printhost:631/printers/x";
    QTest::newRow("user only") << "lpd://anna@printhost/queue" << "lpd://printhost/queue";
    QTest::newRow("@ in the password") << "smb://WORK;anna:p@ss@server/share" << "smb://server/share";
    QTest::newRow("@ in the path") << "ipp://printhost/printers/a@b" << "ipp://printhost/printers/a@b";
    QTest::newRow("no authority") << "cups-pdf:/" << "cups-pdf:/";
    QTest::newRow("socket") << "socket://10.0.0.5:9100" << "socket://10.0.0.5:9100";
    QTest::newRow("empty") << "" << "";
}

void TestPrinterSetup::safeDeviceUri()
{
    QFETCH(QString, uri);
    QFETCH(QString, shown);
    QCOMPARE(SafeDeviceUri(uri), shown);
}

void TestPrinterSetup::blockRoundTrip()
{
    PrinterSettings ps;
    ps.dmFields = PrinterSettings::kOrientationField | PrinterSettings::kPaperSizeField | PrinterSettings::kSourceField;
    ps.dmOrientation = 2;
    ps.dmPaperSize = 13;
    ps.dmCopies = 999;
    ps.dmDefaultSource = QStringLiteral("Lower");
    ps.options = {{"ColorModel", "Gray"}, {"Duplex", "DuplexTumble"}, {"品質", "高"}};
    const std::optional<PrinterSettings> back = PrinterSettings::fromBlock(ps.toBlock());
    QVERIFY(back);
    QCOMPARE(*back, ps);
    QCOMPARE(PrinterSettings::fromBlock(PrinterSettings{}.toBlock()), std::optional(PrinterSettings{}));
}

void TestPrinterSetup::blockRefused_data()
{
    QTest::addColumn<QByteArray>("block");
    PrinterSettings ps;
    ps.dmDefaultSource = QStringLiteral("Upper");
    ps.options = {{"ColorModel", "Gray"}};
    const QByteArray good = ps.toBlock();
    // Header: 6-byte magic, 2-byte version, 4-byte byte count (big-endian).
    const auto patched = [&](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const auto withCount = [](QByteArray b, quint32 count) {
        QByteArray n(4, '\0');
        qToBigEndian(count, n.data());
        return b.replace(8, 4, n);
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(12);
    QTest::newRow("cut by one") << good.chopped(1);
    QTest::newRow("cut in the options") << good.chopped(10);
    QTest::newRow("foreign magic") << patched(0, "XXXXXX");
    QTest::newRow("newer version") << patched(6, QByteArray("\x00\x02", 2));
    QTest::newRow("trailing garbage") << good + "x";
    QTest::newRow("count says longer") << withCount(good, quint32(good.size() - 12 + 4));
    QTest::newRow("count says huge") << withCount(good, 0xFFFFFFF0u);
    // A byte count that matches, but the fields end before it.
    QTest::newRow("garbage inside") << withCount(good + "zz", quint32(good.size() - 12 + 2));
    // A string claiming four gigabytes inside a short block.
    QTest::newRow("hostile string length") << withCount(good.left(12 + 16) + QByteArray("\xff\xff\xff\xfe", 4),
                                                        16 + 4);
    PrinterSettings big;
    for (int i = 0; i < 2000; ++i)
        big.options.insert(QStringLiteral("Option%1").arg(i), QString(20, 'x'));
    QTest::newRow("oversized") << big.toBlock();
    PrinterSettings negative;
    negative.dmCopies = -1;
    QTest::newRow("negative copies") << negative.toBlock();
}

void TestPrinterSetup::blockRefused()
{
    QFETCH(QByteArray, block);
    QVERIFY(!PrinterSettings::fromBlock(block));
}

void TestPrinterSetup::storedUnderOddPrinterNames_data()
{
    QTest::addColumn<QString>("printer");
    QTest::newRow("plain") << "PelorinTrays";
    QTest::newRow("slash") << "Office/2F";
    QTest::newRow("backslash") << "Office\\2F";
    QTest::newRow("percent") << "100%_Laser";
    QTest::newRow("escape look-alike") << "Office%2F";
    QTest::newRow("ini characters") << "x=y;z #1 [main]";
    QTest::newRow("Japanese") << "経理部のプリンタ";
    QTest::newRow("spaces") << " Büro Drucker ";
}

void TestPrinterSetup::storedUnderOddPrinterNames()
{
    QFETCH(QString, printer);
    PrinterSettings ps;
    ps.dmPaperSize = 43;
    ps.dmDefaultSource = QStringLiteral("Manual");
    PrinterSettings other;
    other.dmCopies = 7;
    {
        Settings s(ini());
        StorePrinterSettings(s, printer, ps);
        // A neighbour whose name the escaping could confuse with this one.
        StorePrinterSettings(s, printer + QStringLiteral("%2F"), other);
    }
    Settings again(ini());
    QCOMPARE(StoredPrinterSettings(again, printer), std::optional(ps));
    QCOMPARE(StoredPrinterSettings(again, printer + QStringLiteral("%2F")), std::optional(other));
    QVERIFY(!StoredPrinterSettings(again, printer + QStringLiteral("x")));
}

void TestPrinterSetup::storedNamesFoldCase()
{
    PrinterSettings first;
    first.dmCopies = 2;
    PrinterSettings second;
    second.dmCopies = 3;
    Settings s(ini());
    StorePrinterSettings(s, QStringLiteral("Office"), first);
    QCOMPARE(StoredPrinterSettings(s, QStringLiteral("OFFICE")), std::optional(first));
    StorePrinterSettings(s, QStringLiteral("office"), second);
    QCOMPARE(StoredPrinterSettings(s, QStringLiteral("Office")), std::optional(second));
    QCOMPARE(s.keys(QStringLiteral("Printer")).size(), 1);
    // A value that is text, not bytes, is no block.
    s.set(QStringLiteral("Printer"), QStringLiteral("Text"), QString::fromLatin1(first.toBlock().toHex()));
    QVERIFY(!StoredPrinterSettings(s, QStringLiteral("Text")));
}

void TestPrinterSetup::paperTooLargeWarning_data()
{
    QTest::addColumn<int>("widthTw");
    QTest::addColumn<int>("heightTw");
    QTest::addColumn<bool>("warned");
    QTest::newRow("A4") << 11906 << 16838 << false;
    QTest::newRow("at the limit") << 16900 << 16900 << false;
    QTest::newRow("one twip too wide") << 16901 << 11906 << true;
    QTest::newRow("one twip too high") << 11906 << 16901 << true;
    QTest::newRow("A3") << 16838 << 23811 << true;
}

void TestPrinterSetup::paperTooLargeWarning()
{
    QFETCH(int, widthTw);
    QFETCH(int, heightTw);
    QFETCH(bool, warned);
    Run run(ini());
    run.ws.printer.metrics.PaperWidth = widthTw;
    run.ws.printer.metrics.PaperHeight = heightTw;
    ScriptedPrompts prompts;
    run.setup.WarnPaperTooLarge(prompts);
    QCOMPARE(run.setup.paperTooLarge(), warned);
    QCOMPARE(prompts.asked.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(prompts.asked[0].title, QStringLiteral("警告"));
        QCOMPARE(prompts.asked[0].text, QStringLiteral("用紙のサイズが大き過ぎます。"));
        QCOMPARE(prompts.asked[0].icon, Prompts::Icon::Warning);
        QCOMPARE(prompts.asked[0].buttons, Prompts::Buttons::Ok);
    }
}

void TestPrinterSetup::noServerAtAll()
{
    // libcups keeps its server per thread: a fresh thread reads the
    // variable anew, and the other tests' connection is left alone.
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", dir_->filePath("no-cupsd.sock").toUtf8());
    QStringList queues{"not asked"};
    bool described = true;
    bool chosen = true;
    Run run(ini());
    run.ws.printer.name = kTraysQueue;   // what the last run had chosen
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        queues = InstalledQueues();
        described = DescribeQueue(kTraysQueue).has_value();
        run.setup.start();
        chosen = run.setup.choose(kTraysQueue);
    }));
    worker->start();
    const bool finished = worker->wait(20000);
    if (saved.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", saved);
    QVERIFY(finished);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(queues, QStringList());
    QVERIFY(!described);
    QCOMPARE(run.setup.current(), QString());
    QVERIFY(!run.setup.description());
    QCOMPARE(run.ws.printer.metrics.PaperWidth, 16900);
    QCOMPARE(run.ws.printer.metrics.PaperHeight, 16900);
    QCOMPARE(run.shell.shown, 1);
    QCOMPARE(run.shell.lastShown.paperText, QString());
    QCOMPARE(run.setup.ReadPrinterPort(), QString());
    QVERIFY(!chosen);
}

void TestPrinterSetup::describeQueues()
{
    REQUIRE_CUPS();
    QVERIFY(InstalledQueues().contains(kPdfQueue));
    QVERIFY(InstalledQueues().contains(kTraysQueue));

    const std::optional<QueueDescription> trays = DescribeQueue(kTraysQueue);
    QVERIFY(trays);
    QCOMPARE(trays->name, kTraysQueue);
    QCOMPARE(trays->deviceUri, QStringLiteral("pelorin-capture:") + qEnvironmentVariable("PELORIN_CUPS_CAPTURE"));
    QCOMPARE(trays->trayOption, QStringLiteral("InputSlot"));
    QCOMPARE(keywords(trays->trays), (QStringList{"Upper", "Lower", "Manual"}));
    QCOMPARE(trays->trays[2].text, QStringLiteral("手差し"));
    QCOMPARE(trays->defaultTray, QStringLiteral("Upper"));
    QCOMPARE(trays->defaultMedia, QStringLiteral("A4"));

    struct Expected { const char *keyword; QSizeF size; int code; };
    for (const Expected &e : {Expected{"A4", {595, 842}, 9}, Expected{"Letter", {612, 792}, 1},
                              Expected{"JISB5", {518, 727}, 13}, Expected{"Postcard", {283, 420}, 43},
                              Expected{"A3", {842, 1191}, 8}}) {
        const QueueMedia *m = mediaNamed(*trays, QString::fromLatin1(e.keyword));
        QVERIFY2(m, e.keyword);
        QCOMPARE(m->sizePt, e.size);
        QCOMPARE(m->paperCode, e.code);
        QCOMPARE(m->marginsPt, QMarginsF(12, 28, 9, 20));
    }
    QCOMPARE(mediaNamed(*trays, "JISB5")->text, QStringLiteral("B5 (JIS)"));

    QStringList optionKeywords;
    for (const QueueOption &o : trays->options)
        optionKeywords << o.keyword;
    QCOMPARE(optionKeywords, (QStringList{"ColorModel", "Duplex"}));
    QCOMPARE(keywords(trays->options[1].choices), (QStringList{"None", "DuplexNoTumble", "DuplexTumble"}));
    QCOMPARE(trays->options[0].defaultChoice, QStringLiteral("RGB"));

    const std::optional<QueueDescription> pdf = DescribeQueue(kPdfQueue);
    QVERIFY(pdf);
    QCOMPARE(pdf->deviceUri, QStringLiteral("cups-pdf:/"));
    QVERIFY(pdf->trays.isEmpty());
    QVERIFY(pdf->trayOption.isEmpty());
    const QueueMedia *a4 = MediaForPaper(*pdf, 9);
    QVERIFY(a4);
    QCOMPARE(a4->marginsPt, QMarginsF(0, 0, 0, 0));
    // cups-pdf's JIS B5 is 518 x 727, a little off the true 515.9 x 728.5.
    const QueueMedia *b5 = MediaForPaper(*pdf, 13);
    QVERIFY(b5);
    QCOMPARE(b5->sizePt, QSizeF(518, 727));
    QCOMPARE(b5->paperCode, 13);
}

void TestPrinterSetup::unknownQueue()
{
    REQUIRE_CUPS();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!DescribeQueue(QStringLiteral("NoSuchQueue")));
    QVERIFY(!DescribeQueue(QString()));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

    QueueDescription gone;
    gone.name = QStringLiteral("NoSuchQueue");
    const QString pdf = dir_->filePath("one.pdf");
    QVERIFY(writePdf(pdf, {595, 842}, {"tl"}));
    const JobResult job = SubmitPdfJob(gone, PrinterSettings{}, pdf, "gone");
    QVERIFY(!job.ok());
    QVERIFY(!job.error.isEmpty());

    Run run(ini());
    run.setup.start();
    QVERIFY(!run.setup.choose(QStringLiteral("NoSuchQueue")));
    QVERIFY(!run.setup.choose(PrinterSetup::kHiddenPrinter));
    QVERIFY(run.setup.printers().contains(run.setup.current()));
}

void TestPrinterSetup::startPicksPrinter_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("keptStored");
    QTest::newRow("stored and installed") << kTraysQueue << true;
    QTest::newRow("stored but gone") << "NoSuchQueue" << false;
    QTest::newRow("none stored") << "" << false;
}

void TestPrinterSetup::startPicksPrinter()
{
    REQUIRE_CUPS();
    QFETCH(QString, stored);
    QFETCH(bool, keptStored);
    {
        Settings s(ini());
        s.setStartup(QStringLiteral("NowPrinter"), stored);
    }
    Run run(ini());
    run.setup.start();
    const QStringList printers = run.setup.printers();
    if (keptStored) {
        QCOMPARE(run.setup.current(), stored);
    } else {
        const QString fallback = printers.contains(DefaultQueue()) ? DefaultQueue() : printers.value(0);
        QCOMPARE(run.setup.current(), fallback);
    }
    QVERIFY(run.setup.description());
    QCOMPARE(run.shell.shown, 1);
    QCOMPARE(run.shell.lastShown.name, run.setup.current());
    QVERIFY(run.shell.lastShown.paperText.endsWith(QStringLiteral(" 縦印刷")));
}

void TestPrinterSetup::settingsKeptPerPrinterAcrossSwitchAndRestart()
{
    REQUIRE_CUPS();
    {
        Run run(ini());
        run.setup.start();
        QVERIFY(run.setup.choose(kTraysQueue));
        QCOMPARE(Settings(ini()).startup(QStringLiteral("NowPrinter")), kTraysQueue);
        run.setup.settings().dmPaperSize = 13;
        run.setup.settings().dmDefaultSource = QStringLiteral("Lower");
        run.setup.settings().dmCopies = 3;
        run.setup.settings().options.insert(QStringLiteral("ColorModel"), QStringLiteral("Gray"));
        const PrinterSettings traysChanged = run.setup.settings();

        // Away and back: the changes went with the switch, not lost.
        QVERIFY(run.setup.choose(kPdfQueue));
        QCOMPARE(run.setup.settings().dmPaperSize, 9);
        QCOMPARE(run.setup.settings().dmDefaultSource, QString());
        QVERIFY(run.setup.choose(kTraysQueue));
        QCOMPARE(run.setup.settings(), traysChanged);

        QVERIFY(run.setup.choose(kPdfQueue));
        run.setup.settings().dmOrientation = 2;
        run.setup.SavePrinterSettings();   // as at the end of the run
    }
    // The next run starts on the last chosen printer with what it had.
    Run next(ini());
    next.setup.start();
    QCOMPARE(next.setup.current(), kPdfQueue);
    QCOMPARE(next.ws.printer.settings.dmOrientation, 2);
    QVERIFY(next.shell.lastShown.paperText.endsWith(QStringLiteral(" 横印刷")));
    QVERIFY(next.setup.choose(kTraysQueue));
    QCOMPARE(next.ws.printer.settings.dmPaperSize, 13);
    QCOMPARE(next.ws.printer.settings.dmDefaultSource, QStringLiteral("Lower"));
    QCOMPARE(next.ws.printer.settings.dmCopies, 3);
    QCOMPARE(next.ws.printer.settings.options.value("ColorModel"), QStringLiteral("Gray"));
    next.setup.RefreshPrinterMetrics();
    // The queue's own name for the paper, then the orientation.
    QCOMPARE(next.ws.printer.paperText, QStringLiteral("B5 (JIS) 縦印刷"));
    QCOMPARE(next.shell.lastShown.paperText, QStringLiteral("B5 (JIS) 縦印刷"));
    QCOMPARE(next.setup.ReadPrinterPort(),
             QStringLiteral("pelorin-capture:") + qEnvironmentVariable("PELORIN_CUPS_CAPTURE"));
}

void TestPrinterSetup::unreadableStoredBlockGivesQueueDefaults_data()
{
    QTest::addColumn<QByteArray>("stored");
    PrinterSettings ps;
    ps.dmPaperSize = 13;
    QTest::newRow("cut short") << ps.toBlock().chopped(3);
    QTest::newRow("foreign bytes") << QByteArray(300, '\x7f');
    QTest::newRow("old version") << ps.toBlock().replace(6, 2, QByteArray("\x00\x00", 2));
}

void TestPrinterSetup::unreadableStoredBlockGivesQueueDefaults()
{
    REQUIRE_CUPS();
    QFETCH(QByteArray, stored);
    {
        Settings s(ini());
        s.setBytes(QStringLiteral("Printer"), kTraysQueue, stored);
        s.setStartup(QStringLiteral("NowPrinter"), kTraysQueue);
    }
    Run run(ini());
    run.setup.start();
    QCOMPARE(run.setup.current(), kTraysQueue);
    PrinterSettings expected;
    expected.dmFields |= PrinterSettings::kSourceField;  // and no tray chosen
    QCOMPARE(run.ws.printer.settings, expected);
}

void TestPrinterSetup::metrics_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    // PaperWidth, PaperHeight, PhysOffsetX, PhysOffsetY, PrintableWidth, PrintableHeight
    QTest::addColumn<QVector<int>>("tw");
    const QVector<int> pdfA4{11900, 16840, 0, 0, 11900, 16840};
    // Margins left 12, top 28, right 9, bottom 20 pt.
    const QVector<int> traysA4{11900, 16840, 240, 560, 11480, 15880};
    // Turned counter-clockwise: the page's left is the paper's bottom, its top the paper's left.
    const QVector<int> traysA4Landscape{16840, 11900, 400, 240, 15880, 11480};
    QTest::newRow("PDF A4, after Trays") << kTraysQueue << kPdfQueue << 9 << 1 << pdfA4;
    QTest::newRow("PDF A4, after PDF") << kPdfQueue << kPdfQueue << 9 << 1 << pdfA4;
    QTest::newRow("Trays A4, after PDF") << kPdfQueue << kTraysQueue << 9 << 1 << traysA4;
    QTest::newRow("Trays A4, after Trays") << kTraysQueue << kTraysQueue << 9 << 1 << traysA4;
    QTest::newRow("Trays A4 landscape, after PDF") << kPdfQueue << kTraysQueue << 9 << 2 << traysA4Landscape;
    QTest::newRow("Trays JIS B5, exact points") << kPdfQueue << kTraysQueue << 13 << 1
                                                 << QVector<int>{10360, 14540, 240, 560, 9940, 13580};
    QTest::newRow("PDF JIS B5 landscape") << kTraysQueue << kPdfQueue << 13 << 2
                                          << QVector<int>{14540, 10360, 0, 0, 14540, 10360};
    QTest::newRow("orientation 0 is portrait") << kPdfQueue << kTraysQueue << 9 << 0 << traysA4;
    QTest::newRow("A3 is measured as it is") << kPdfQueue << kTraysQueue << 8 << 1
                                             << QVector<int>{16840, 23820, 240, 560, 16420, 22860};
}

void TestPrinterSetup::metrics()
{
    REQUIRE_CUPS();
    QFETCH(QString, before);
    QFETCH(QString, printer);
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(QVector<int>, tw);
    Run run(ini());
    run.setup.start();
    QVERIFY(run.setup.choose(before));
    run.setup.settings().dmOrientation = orientation == 2 ? 1 : 2;   // the other way round
    run.setup.RefreshPrinterMetrics();
    QVERIFY(run.setup.choose(printer));
    run.setup.settings().dmPaperSize = paper;
    run.setup.settings().dmOrientation = orientation;
    const int shownBefore = run.shell.shown;
    run.setup.RefreshPrinterMetrics();
    const PrinterMetrics &m = run.ws.printer.metrics;
    QCOMPARE((QVector<int>{m.PaperWidth, m.PaperHeight, m.PhysOffsetX, m.PhysOffsetY, m.PrintableWidth,
                           m.PrintableHeight}),
             tw);
    QCOMPARE(run.shell.shown, shownBefore + 1);
    QCOMPARE(run.shell.lastShown.metrics.PhysOffsetY, m.PhysOffsetY);
    QCOMPARE(run.shell.lastShown.name, printer);
    QCOMPARE(run.setup.paperTooLarge(), paper == 8);
}

void TestPrinterSetup::queueWithoutThePaper()
{
    REQUIRE_CUPS();
    Run run(ini());
    run.setup.start();
    QVERIFY(run.setup.choose(kTraysQueue));
    run.setup.RefreshPrinterMetrics();
    const PrinterMetrics a4 = run.ws.printer.metrics;
    run.setup.settings().dmPaperSize = 70;   // A6: the queue has none
    run.setup.RefreshPrinterMetrics();
    const PrinterMetrics &m = run.ws.printer.metrics;
    QCOMPARE(m.PaperWidth, 16900);
    QCOMPARE(m.PaperHeight, 16900);
    QCOMPARE(m.PhysOffsetX, a4.PhysOffsetX);
    QCOMPARE(m.PrintableHeight, a4.PrintableHeight);
    QVERIFY(!run.setup.paperTooLarge());
    // The paper has no name at the queue: the code's own.
    QCOMPARE(run.ws.printer.paperText, QStringLiteral("A6 105 x 148 mm 縦印刷"));
}

void TestPrinterSetup::submittedJobCarriesSettings_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("tray");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("sentTray");
    QTest::addColumn<QString>("sentCopies");
    // A PPD without an automatic tray: no fixed default either, IPP's "auto".
    QTest::newRow("JIS B5, lower tray, three") << 13 << "Lower" << 3 << "JISB5" << "InputSlot=Lower" << "3";
    QTest::newRow("postcard by hand") << 43 << "Manual" << 1 << "Postcard" << "InputSlot=Manual" << "1";
    QTest::newRow("no tray, no copy count") << 9 << "" << 0 << "A4" << "media-source=auto" << "1";
    QTest::newRow("a tray the queue lacks") << 9 << "Tray9" << 2 << "A4" << "media-source=auto" << "2";
}

void TestPrinterSetup::submittedJobCarriesSettings()
{
    REQUIRE_CUPS();
    QFETCH(int, paper);
    QFETCH(QString, tray);
    QFETCH(int, copies);
    QFETCH(QString, media);
    QFETCH(QString, sentTray);
    QFETCH(QString, sentCopies);
    const std::optional<QueueDescription> queue = DescribeQueue(kTraysQueue);
    QVERIFY(queue);
    PrinterSettings ps = DefaultPrinterSettings(*queue);
    ps.dmPaperSize = paper;
    ps.dmDefaultSource = tray;
    ps.dmCopies = copies;
    ps.options = {{"ColorModel", "Gray"}, {"NotAnOption", "x"}};
    const QString pdf = dir_->filePath("form.pdf");
    QVERIFY(writePdf(pdf, MediaForPaper(*queue, paper)->sizePt, {"tl"}));
    const JobResult job = SubmitPdfJob(*queue, ps, pdf, QStringLiteral("帳票"));
    QVERIFY2(job.ok(), qPrintable(job.error));
    const std::optional<CapturedJob> got = waitForCapturedJob(job.jobId);
    QVERIFY2(got, "the queue never kept the job");
    QCOMPARE(got->copies, sentCopies);
    QCOMPARE(got->options.value("PageSize"), media);
    QCOMPARE(got->options.value("media"), media);
    // One tray option, never the PPD's default tray by itself.
    const QString slot = got->options.contains("InputSlot") ? "InputSlot=" + got->options.value("InputSlot") : "";
    const QString source =
        got->options.contains("media-source") ? "media-source=" + got->options.value("media-source") : "";
    QCOMPARE(slot.isEmpty() ? source : (source.isEmpty() ? slot : slot + ' ' + source), sentTray);
    QCOMPARE(got->options.value("ColorModel"), QStringLiteral("Gray"));
    QVERIFY(!got->options.contains("NotAnOption"));
    QCOMPARE(got->options.value("print-scaling"), QStringLiteral("none"));
    QVERIFY(got->options.contains("nofit-to-page") || got->options.value("fit-to-page") == "false");
    QCOMPARE(got->options.value("orientation-requested"), QStringLiteral("3"));  // upright, said
}

void TestPrinterSetup::landscapePageTurnsAsMeasured_data()
{
    QTest::addColumn<QString>("queueName");
    QTest::newRow("PPD turns counter-clockwise") << kTraysQueue;
    QTest::newRow("PPD turns clockwise") << QStringLiteral("PelorinTurnsRight");
}

// Every queue turns a landscape page the same way, whatever its PPD's own
// habit: counter-clockwise, as the page's margins are measured.
void TestPrinterSetup::landscapePageTurnsAsMeasured()
{
    REQUIRE_CUPS();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QFETCH(QString, queueName);
    // A landscape A4 page with marks at its top left and top right, onto the
    // upright A4 paper of the capturing queue.
    const std::optional<QueueDescription> queue = DescribeQueue(queueName);
    QVERIFY(queue);
    PrinterSettings ps = DefaultPrinterSettings(*queue);
    ps.dmOrientation = 2;
    const QString pdf = dir_->filePath("landscape.pdf");
    QVERIFY(writePdf(pdf, {842, 595}, {"tl", "tr"}));
    const JobResult job = SubmitPdfJob(*queue, ps, pdf, QStringLiteral("landscape"));
    QVERIFY2(job.ok(), qPrintable(job.error));
    const std::optional<CapturedJob> got = waitForCapturedJob(job.jobId);
    QVERIFY(got);
    QSize paper;
    const QVector<QRect> boxes = inkBoxes(got->dataPath, &paper);
    QCOMPARE(paper, QSize(595, 842));
    // The page's top lies along the paper's left edge: its top left at the
    // paper's bottom left, its top right at the paper's top left.
    const QVector<QRect> expected{QRect(0, 0, 40, 40), QRect(0, 802, 40, 40)};
    QCOMPARE(boxes.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QRect &b = boxes[i];
        const QRect &e = expected[i];
        QVERIFY2(qAbs(b.x() - e.x()) <= 1 && qAbs(b.y() - e.y()) <= 1 && qAbs(b.width() - e.width()) <= 1
                     && qAbs(b.height() - e.height()) <= 1,
                 qPrintable(boxText(boxes)));
    }
    // And the measurement says the same of the margins: the page's left
    // offset is the paper's bottom margin (20 pt), its top offset the left one (12 pt).
    const PrinterMetrics m = MeasurePrinterMetrics(*queue, ps);
    QCOMPARE(m.PhysOffsetX, 400);
    QCOMPARE(m.PhysOffsetY, 240);
}

QTEST_MAIN(TestPrinterSetup)
#include "test_printer_setup.moc"
