// A page of a PDF file as the form image, through the real converter: the
// page dialog's rules, the page arriving on the canvas where its marks
// belong, and every way it can fail leaving the form image and the work
// folder as they were.
#include "form_image.h"
#include "image_file.h"
#include "ink.h"
#include "marked_pdf.h"
#include "null_hosts.h"
#include "pdf_import.h"
#include "pdf_page_dialog.h"
#include "pdf_page_render.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "test_pictures.h"
#include "workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The canvas shows the A4 page at 15 twips a pixel: 96 pixels an inch.
constexpr double kCanvasMmPerPx = 25.4 / 96;

// Keeps the last picture handed over and counts the calls. The count tells a picture sent again
// from one not sent at all, which comparing the images alone could not.
class CanvasShell : public NullCommandHost {
public:
    QImage picture;
    int pictures = 0;
    void SetFormPicture(const QImage &page) override
    {
        picture = page;
        ++pictures;
    }
};

// SHA-1 of the file's bytes, or an empty array when the file can't be opened. Two unreadable files
// would compare equal, so a caller must check the first digest for emptiness before relying on a
// match.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

// True when every byte was accepted. Empty input counts as success (0 written, size 0), which is
// how empty.pdf is made. An existing file is replaced.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The converter's files, finished or half-written.
QStringList converterFilesIn(const QString &folder)
{
    // Returned as names rather than a bool, so that a failed comparison with an empty list prints
    // which files were left behind.
    QStringList left;
    for (const char *name : {"tmpPDF.png", "NumPDF.txt", ".tmpPDF.png.part", ".NumPDF.txt.part"})
        if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(name))))
            left << QLatin1String(name);
    return left;
}

// A page and a count file an earlier, interrupted run might have left.
void leaveStaleFiles(const QString &folder)
{
    QVERIFY(QImageWriter(QDir(folder).filePath("tmpPDF.png"), "png").write(quarters(40, 60)));
    // The count 7 is wrong on purpose: two.pdf has 2 pages, so a message naming page 7 would show
    // that the old file was read.
    QVERIFY(writeFile(QDir(folder).filePath("NumPDF.txt"), "7\n"));
}

// Answers the page dialog once it is up: types into the page box and
// presses a button. Records the dialog's name.
void answerPageDialog(const QString &pageText, const char *button, QString *seen = nullptr)
{
    // Must be called before the code that opens the dialog, because that call blocks until the
    // dialog closes. The zero timer then fires inside the dialog's own event loop. `seen` is
    // written at that time, so it must still be alive.
    QTimer::singleShot(0, [pageText, button, seen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (seen)
            *seen = dialog->objectName();
        // setText replaces the whole text without key events, so a test can enter texts such as
        // "-1" that the box refuses when typed.
        dialog->findChild<QLineEdit *>("txtBusu")->setText(pageText);
        dialog->findChild<QPushButton *>(button)->click();
    });
}

// A stand-in converter: a shell script in a folder of its own.
QString fakeConverter(const QString &folder, const QString &script)
{
    // Callers hand only this folder to the import as programDir, so the script inside must carry
    // the converter's own file name.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("pagelift");
    if (!writeFile(path, ("#!/bin/sh\n" + script + "\n").toUtf8()))
        return {};
    // Without the execute right the script could not be started, and each scripted fault would
    // look like a missing converter.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

}  // namespace

// The PDFs in fixtures_ are made once and shared; init() rebuilds everything else before each test
// function and each data row, so rows don't see one another's files, prompts or pictures.
class TestPdfImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void dialogKeys_data();
    void dialogKeys();
    void dialogSteps();
    void dialogAnswers_data();
    void dialogAnswers();

    void pageArrivesWhereItsMarksAre();
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void namesEndingInPdf_data();
    void namesEndingInPdf();

    void converterArgument_data();
    void converterArgument();
    void converterFaults_data();
    void converterFaults();

private:
    // file() names a path in this row's own folder, pdf() one in the shared fixtures. Some tests
    // have locals called `file` or `pdf` that hide these, hence the this-> there.
    QString file(const QString &name) const { return dir_->filePath(name); }
    QString pdf(const QString &name) const { return fixtures_.filePath(name); }

    QTemporaryDir fixtures_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<CanvasShell> shell_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<Settings> settings_;
    // Built from the four objects above it, so init() has to create those first.
    std::unique_ptr<FormImageCommands> commands_;
};

void TestPdfImport::initTestCase()
{
    // Comes first: the copy, the truncated file and the encrypted file are all made from this one.
    QVERIFY(markedpdf::Write(pdf("two.pdf")));
    // A folder and a name the converter must get unquoted and whole.
    QVERIFY(QDir().mkpath(pdf("帳票 見本")));
    QVERIFY(QFile::copy(pdf("two.pdf"), pdf("帳票 見本/申込書 (2).pdf")));

    QFile whole(pdf("two.pdf"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The first third keeps the PDF header but loses the end of the file, where a reader looks for
    // the position of the objects.
    QVERIFY(writeFile(pdf("truncated.pdf"), bytes.left(bytes.size() / 3)));
    // Header and end marker are right and only the 4000 bytes between them are meaningless, so a
    // check of the two ends alone would accept this file.
    QVERIFY(writeFile(pdf("garbage.pdf"), "%PDF-1.4\n" + QByteArray(4000, '\x9c') + "\n%%EOF\n"));
    QVERIFY(writeFile(pdf("empty.pdf"), {}));
    // The format is named because QImageWriter would otherwise go by the suffix, and .pdf does not
    // mean PNG.
    QVERIFY(QImageWriter(pdf("picture.pdf"), "png").write(quarters(40, 60)));

    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    QVERIFY2(!qpdf.isEmpty(), "qpdf makes the password-protected PDF (scripts/setup.sh installs it)");
    // After --encrypt come the user password, the owner password and the key length. The user
    // password is the one that matters here: with an owner password alone the file would open
    // without asking.
    QCOMPARE(QProcess::execute(qpdf, {"--encrypt", "secret", "owner", "256", "--", pdf("two.pdf"), pdf("locked.pdf")}),
             0);
}

void TestPdfImport::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The work folder is a subfolder of its own, so that shown.png, page.png and the fake
    // converter stay out of it. converterArgument lists the whole folder and expects no file but
    // the converter's.
    QDir().mkpath(file("tmp"));
    ws_ = std::make_unique<Workspace>();
    ws_->tempDir = file("tmp") + QLatin1Char('/');
    // Points at the folder of the real converter; rows that need a missing or scripted one change
    // it afterwards. Both folder fields hold a closing slash, and those rows keep to that.
    ws_->programDir = QFileInfo(QStringLiteral(PAGELIFT_PATH)).absolutePath() + QLatin1Char('/');
    shell_ = std::make_unique<CanvasShell>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    settings_ = std::make_unique<Settings>(file("settings.ini"));
    commands_ = std::make_unique<FormImageCommands>(*ws_, *shell_, *prompts_, *settings_);
}

void TestPdfImport::dialogKeys_data()
{
    // Keys typed one after another into the page box, which starts as "1"
    // with the cursor at its end: single characters, or key names.
    QTest::addColumn<QStringList>("keys");
    // `text` is what the box shows and `page` what page() makes of it. They part when the box is
    // empty: no text, yet page 1.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::newRow("digits") << QStringList{"2", "0"} << "120" << 120;
    QTest::newRow("letters") << QStringList{"a", "Z"} << "1" << 1;
    QTest::newRow("sign, point and blank") << QStringList{"-", ".", " "} << "1" << 1;
    // Unicode counts this character as a digit, so a test with QChar::isDigit would let it in;
    // only 0 to 9 may pass.
    QTest::newRow("full-width digit") << QStringList{"５"} << "1" << 1;
    QTest::newRow("backspace empties: page 1") << QStringList{"Backspace"} << "" << 1;
    // 0 can be typed and is not raised to 1. That there is no such page is reported later, as the
    // "page 0" row of failuresChangeNothing shows.
    QTest::newRow("backspace, then 0") << QStringList{"Backspace", "0"} << "0" << 0;
    QTest::newRow("moving the cursor") << QStringList{"Home", "3"} << "31" << 31;
    QTest::newRow("Ctrl+V") << QStringList{"Ctrl+V"} << "1" << 1;
    QTest::newRow("Shift+Insert") << QStringList{"Shift+Ins"} << "1" << 1;
    QTest::newRow("control keys: select all, cut") << QStringList{"Ctrl+A", "Ctrl+X"} << "1" << 1;
}

void TestPdfImport::dialogKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(int, page);
    // The clipboard holds a plain digit, so a filter on characters would let it through and give
    // "15". The paste rows pass only if pasting itself is refused.
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    PdfPageDialog d;
    auto *box = d.findChild<QLineEdit *>("txtBusu");
    box->setFocus();
    // false moves the cursor without selecting. With the "1" selected, typing 2 and 0 would
    // replace it and give "20" instead of "120".
    box->end(false);
    for (const QString &key : keys) {
        // QTest::keyClicks turns characters into ASCII keys, so a character beyond them is sent as
        // a hand-made event carrying just the text.
        if (key.size() == 1 && key.at(0).unicode() > 0x7f) {
            // What an input method or a full-width keyboard layout sends.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(box, &press);
        } else if (key.size() == 1) {
            QTest::keyClicks(box, key);
        } else {
            // Longer entries are key names: "Ctrl+V" is split into the key V and the Ctrl
            // modifier, "Home" into a key with none.
            const QKeyCombination k = QKeySequence(key)[0];
            QTest::keyClick(box, k.key(), k.keyboardModifiers());
        }
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(d.page(), page);
}

void TestPdfImport::dialogSteps()
{
    PdfPageDialog d;
    // answerPageDialog and the other dialog tests find the box and the buttons by these object
    // names, so a renamed child breaks them too.
    QCOMPARE(d.objectName(), QStringLiteral("frmPDF"));
    QCOMPARE(d.windowTitle(), QStringLiteral("PDF表示"));
    QCOMPARE(d.findChild<QLabel *>("Label7")->text(), QStringLiteral("表示頁："));
    auto *box = d.findChild<QLineEdit *>("txtBusu");
    auto *up = d.findChild<QPushButton *>("cmdUp");
    auto *down = d.findChild<QPushButton *>("cmdDown");
    QCOMPARE(up->text(), QStringLiteral("∧"));
    QCOMPARE(down->text(), QStringLiteral("∨"));
    QCOMPARE(d.findChild<QPushButton *>("Command1")->text(), QStringLiteral("OK"));
    QCOMPARE(d.findChild<QPushButton *>("Command2")->text(), QStringLiteral("取消"));
    // The arrow buttons are found by name, by screen readers as by people.
    QCOMPARE(up->accessibleName(), QStringLiteral("次の頁"));
    QCOMPARE(up->toolTip(), up->accessibleName());
    QCOMPARE(down->accessibleName(), QStringLiteral("前の頁"));
    QCOMPARE(down->toolTip(), down->accessibleName());

    QCOMPARE(d.page(), 1);
    QCOMPARE(box->text(), QStringLiteral("1"));
    up->click();
    up->click();
    QCOMPARE(box->text(), QStringLiteral("3"));
    QCOMPARE(d.page(), 3);
    // Four steps down from 3: the first two reach 1, the other two must leave it there.
    for (int i = 0; i < 4; ++i)
        down->click();
    QCOMPARE(d.page(), 1);
    QCOMPARE(box->text(), QStringLiteral("1"));
    // Only page 1 holds: below it the count goes on.
    box->setText(QStringLiteral("0"));
    QCOMPARE(d.page(), 0);
    // From 0 a step gives -1, so the stop is at exactly 1 and not at everything up to 1.
    down->click();
    QCOMPARE(d.page(), -1);
    QCOMPARE(box->text(), QStringLiteral("-1"));
    // An empty box counts as page 1 for stepping as well, so the next step up gives 2, not 1.
    box->clear();
    QCOMPARE(d.page(), 1);
    up->click();
    QCOMPARE(box->text(), QStringLiteral("2"));
}

void TestPdfImport::dialogAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("pageText");
    QTest::newRow("OK") << "2" << "Command1" << false << "2";
    // The choice carries the typed text, not a number turned back into text, so the leading zeros
    // stay.
    QTest::newRow("OK keeps the text as typed") << "007" << "Command1" << false << "007";
    QTest::newRow("OK, below page 1") << "-1" << "Command1" << false << "-1";
    QTest::newRow("OK, empty: nothing to convert") << "" << "Command1" << false << "";
    // The number is above 2147483647, the largest 32-bit int. The answer is then the same as for
    // an empty box: not cancelled, but no page text.
    QTest::newRow("OK, beyond any integer") << "99999999999" << "Command1" << false << "";
    QTest::newRow("取消") << "2" << "Command2" << true << "";
}

void TestPdfImport::dialogAnswers()
{
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(bool, cancelled);
    QFETCH(QString, pageText);
    PdfPageDialog d;
    d.findChild<QLineEdit *>("txtBusu")->setText(text);
    d.findChild<QPushButton *>(button)->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.choice().cancelled, cancelled);
    QCOMPARE(d.choice().pageText, pageText);
}

void TestPdfImport::pageArrivesWhereItsMarksAre()
{
    // The old picture is 40 x 60 pixels and carries none of the marks, so the checks below fail if
    // it is taken for the converter's answer.
    leaveStaleFiles(ws_->tempDir);
    QString seen;
    answerPageDialog(QStringLiteral("2"), "Command1", &seen);
    commands_->openPath(pdf("帳票 見本/申込書 (2).pdf"));
    QCOMPARE(seen, QStringLiteral("frmPDF"));
    QVERIFY2(prompts_->asked.isEmpty(), qPrintable(prompts_->lastText()));
    QCOMPARE(shell_->pictures, 1);
    QVERIFY(ws_->formImage.shown);
    QVERIFY(QFileInfo(commands_->workCopyPath()).isFile());
    QCOMPARE(converterFilesIn(ws_->tempDir), QStringList());

    const QImage &canvas = shell_->picture;
    // 210 x 297 mm at 96 pixels an inch is 793.7 x 1122.5 pixels, rounded to whole ones.
    QCOMPARE(canvas.size(), QSize(794, 1123));
    const double px = kCanvasMmPerPx;
    // Measures the ink in a 12 mm square around the place where a mark should be; px tells
    // MeasureInk how many millimetres a pixel covers.
    const auto markAt = [&](QPointF mm) {
        return MeasureInk(canvas, px, QRectF(mm.x() - 6, mm.y() - 6, 12, 12));
    };
    for (const QPointF &m : markedpdf::kPage2Mm + QVector<QPointF>{markedpdf::kPage2RedMm}) {
        const Ink ink = markAt(m);
        QVERIFY2(ink.found, qPrintable(QStringLiteral("no mark at %1, %2 mm").arg(m.x()).arg(m.y())));
        // The centre may be off by one canvas pixel, about 0.26 mm, in each direction. The width
        // below may be off by two, one for each edge.
        QVERIFY2(std::abs(ink.centreXMm - m.x()) <= px && std::abs(ink.centreYMm - m.y()) <= px,
                 qPrintable(QStringLiteral("mark of %1, %2 mm at %3, %4 mm")
                                .arg(m.x()).arg(m.y()).arg(ink.centreXMm).arg(ink.centreYMm)));
        QVERIFY(std::abs((ink.rightMm - ink.leftMm) - markedpdf::kSideMm) <= 2 * px);
    }
    // Dividing millimetres by millimetres per pixel gives the pixel. It is read at the mark's
    // centre, away from blended edges, and red would come out blue if the channels were swapped.
    const QPoint red((markedpdf::kPage2RedMm / px).toPoint());
    QCOMPARE(canvas.pixelColor(red), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor((markedpdf::kPage2Mm.first() / px).toPoint()), QColor(Qt::black));
    // Page 1's mark is not there: the page asked for came, not the first.
    QVERIFY(!markAt(markedpdf::kPage1Mm.first()).found);

    // The page was rendered at 300 dpi and keeps saying so.
    const std::optional<QImage> page =
        ImportPdfPage(*ws_, *prompts_, pdf("two.pdf"), [] { return PdfPageChoice{false, QStringLiteral("1")}; });
    QVERIFY(page);
    // ImportPdfPage is called directly here, with a lambda in place of the dialog, to see the page
    // before it is scaled for the canvas. 210 x 297 mm at 300 dpi is 2480.3 x 3507.9 pixels, so
    // one pixel of rounding is allowed.
    QVERIFY2(std::abs(page->width() - 2480) <= 1 && std::abs(page->height() - 3508) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page->width()).arg(page->height())));
    // A QImage stores whole dots per metre: 300 dpi becomes 11811, which is 299.9994 dpi, hence
    // the rounding.
    QCOMPARE(qRound(imaging::DpiX(*page)), 300);
    QCOMPARE(converterFilesIn(ws_->tempDir), QStringList());
}

void TestPdfImport::failuresChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("converter");  // a stand-in script; empty: the real one
    QTest::addColumn<QString>("says");       // the message's first line
    const QString lastPage = QStringLiteral("このPDFファイルの最終頁は、2頁です。");
    const QString unreadable = QStringLiteral("PDFファイルを読み込めませんでした。壊れているか、PDFではありません。");
    QTest::newRow("page past the end") << "two.pdf" << "5" << "" << lastPage;
    QTest::newRow("page 0") << "two.pdf" << "0" << "" << lastPage;
    QTest::newRow("page -1") << "two.pdf" << "-1" << "" << lastPage;
    QTest::newRow("garbage after the header") << "garbage.pdf" << "1" << "" << unreadable;
    QTest::newRow("truncated") << "truncated.pdf" << "1" << "" << unreadable;
    QTest::newRow("empty") << "empty.pdf" << "1" << "" << unreadable;
    // The name sends this file down the PDF path; its content then decides, and the message is the
    // one for a broken PDF.
    QTest::newRow("a picture named .pdf") << "picture.pdf" << "1" << "" << unreadable;
    QTest::newRow("password") << "locked.pdf" << "1" << ""
                              << QStringLiteral("このPDFファイルはパスワードで保護されているため、開けません。");
    // Without a page there is nothing to convert, so the test lays out no old files for this row
    // and expects the folder to stay empty.
    QTest::newRow("no page number") << "two.pdf" << "" << ""
                                    << QStringLiteral("表示頁が数字ではないため、PDFファイルを開きませんでした。");
    // "-" is not a script: it makes the test point programDir at a folder that does not exist.
    QTest::newRow("converter missing") << "two.pdf" << "1" << "-" << QStringLiteral("PDFの頁を画像にするプログラムが見つかりません。インストールを確かめてください。");
    // An exit code of 0 is not enough. If the old tmpPDF.png were not removed before the run, it
    // would pass for the result here.
    QTest::newRow("converter says done, writes nothing") << "two.pdf" << "1" << "exit 0"
                                                         << QStringLiteral("PDFの頁を画像にできませんでした。");
    // $$ is the shell's own process id, so the converter ends by a signal and not with an exit
    // code.
    QTest::newRow("converter crashes") << "two.pdf" << "1" << "kill -SEGV $$"
                                       << QStringLiteral("PDFの頁を画像にできませんでした。");
}

void TestPdfImport::failuresChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, page);
    QFETCH(QString, converter);
    QFETCH(QString, says);
    if (converter == QLatin1String("-"))
        ws_->programDir = this->file("nothing here") + QLatin1Char('/');
    else if (!converter.isEmpty())
        ws_->programDir = QFileInfo(fakeConverter(this->file("fake"), converter)).absolutePath() + QLatin1Char('/');

    // A picture is opened first so that there is something to lose: each check after the failure
    // compares with this state.
    const QString shown = this->file("shown.png");
    QVERIFY(QImageWriter(shown, "png").write(quarters(60, 80)));
    commands_->openPath(shown);
    QCOMPARE(shell_->pictures, 1);
    const QImage before = shell_->picture;
    const QByteArray workCopy = digest(commands_->workCopyPath());
    QVERIFY(!workCopy.isEmpty());
    // Stale files from an earlier run must not pass for this run's answer.
    if (!page.isEmpty())
        leaveStaleFiles(ws_->tempDir);

    answerPageDialog(page, "Command1");
    commands_->openPath(pdf(file));

    QCOMPARE(prompts_->asked.size(), 1);
    // Only the first line is compared; the message may go on with further lines.
    QCOMPARE(prompts_->lastText().section(QLatin1Char('\n'), 0, 0), says);
    QCOMPARE(prompts_->asked.last().icon, Prompts::Icon::Warning);
    // Still 1 from opening shown.png: the canvas was not even sent the same picture again.
    QCOMPARE(shell_->pictures, 1);
    QCOMPARE(shell_->picture, before);
    QVERIFY(ws_->formImage.shown);
    QCOMPARE(ws_->formImage.path, commands_->workCopyPath());
    QCOMPARE(digest(commands_->workCopyPath()), workCopy);
    QCOMPARE(converterFilesIn(ws_->tempDir), QStringList());
}

void TestPdfImport::namesEndingInPdf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("FORM.PDF") << "FORM.PDF" << true;
    QTest::newRow("form.Pdf") << "form.Pdf" << true;
    QTest::newRow("form.pdfx") << "form.pdfx" << false;
    QTest::newRow("pdf without a dot") << "formpdf" << false;
}

void TestPdfImport::namesEndingInPdf()
{
    QFETCH(QString, name);
    QFETCH(bool, pdf);
    QVERIFY(QFile::copy(this->pdf("two.pdf"), file(name)));
    QString seen;
    // The answer is armed only where a dialog is expected. Otherwise the timer would find no modal
    // dialog and fail the row.
    if (pdf)
        answerPageDialog(QStringLiteral("2"), "Command2", &seen);
    // dropFile tells whether it took the file, not whether a page arrived: it returns true
    // although the dialog is cancelled.
    QCOMPARE(commands_->dropFile(file(name)), pdf);
    QCOMPARE(seen, pdf ? QStringLiteral("frmPDF") : QString());
    // Cancelled: nothing said, nothing shown.
    QCOMPARE(prompts_->asked.size(), 0);
    QCOMPARE(shell_->pictures, 0);
    QVERIFY(!ws_->formImage.shown);
}

void TestPdfImport::converterArgument_data()
{
    // The real converter on its own: the argument, its exit code and the file it leaves.
    QTest::addColumn<QString>("argument");  // PDF stands for the two-page file's full path
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("leaves");
    // The argument is the number of digits, the page in that many digits, then the path: "12" is
    // one digit, 2; "202" is two digits, 02. The number of digits may itself have two, as in 10
    // followed by 2147483647.
    QTest::newRow("page 2") << "12PDF" << 0 << "tmpPDF.png";
    QTest::newRow("page 02") << "202PDF" << 0 << "tmpPDF.png";
    // Exit code 3 means there is no such page, and the file left holds the page count. Code 2,
    // further down, means the argument can't be used, and nothing is left.
    QTest::newRow("page 3 of 2") << "13PDF" << 3 << "NumPDF.txt";
    QTest::newRow("page 12 of 2") << "212PDF" << 3 << "NumPDF.txt";
    QTest::newRow("page 2147483647 of 2") << "102147483647PDF" << 3 << "NumPDF.txt";
    QTest::newRow("no count") << "PDF" << 2 << "";
    QTest::newRow("count past the text") << "9PDF" << 2 << "";
    QTest::newRow("page not a number") << "1xPDF" << 2 << "";
    QTest::newRow("no file") << "12" << 2 << "";
    QTest::newRow("nothing") << "" << 2 << "";
}

void TestPdfImport::converterArgument()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, leaves);
    QProcess p;
    // The argument names no output folder: the converter writes into its working directory.
    p.setWorkingDirectory(ws_->tempDir);
    p.start(QStringLiteral(PAGELIFT_PATH), {argument.replace("PDF", pdf("two.pdf"))});
    QVERIFY(p.waitForFinished(60000));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // Silent, whatever happened.
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // Hidden is needed because the half-written files start with a dot and would otherwise not be
    // listed.
    const QStringList files = QDir(ws_->tempDir).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, leaves.isEmpty() ? QStringList() : QStringList{leaves});
    if (leaves == QLatin1String("NumPDF.txt")) {
        QFile count(QDir(ws_->tempDir).filePath(leaves));
        QVERIFY(count.open(QIODevice::ReadOnly));
        QCOMPARE(count.readLine().trimmed(), QByteArray("2"));
    }
}

void TestPdfImport::converterFaults_data()
{
    QTest::addColumn<QString>("script");  // empty: no converter at all
    QTest::addColumn<int>("status");
    QTest::newRow("missing") << "" << int(PdfPageStatus::ConverterMissing);
    QTest::newRow("says done, writes nothing") << "exit 0" << int(PdfPageStatus::ConverterFailed);
    // The first 100 bytes of a real PNG: the signature is right but the picture is cut, so it has
    // to be decoded to be found out. $PAGE is set in the line converterFaults puts before the
    // script.
    QTest::newRow("writes half a page, says done") << "head -c 100 \"$PAGE\" > tmpPDF.png; exit 0"
                                                   << int(PdfPageStatus::ConverterFailed);
    // The old NumPDF.txt saying 7 must not be taken for the count this run failed to write.
    QTest::newRow("no such page, no count") << "exit 3" << int(PdfPageStatus::ConverterFailed);
    QTest::newRow("count is not a number") << "echo many > NumPDF.txt; exit 3" << int(PdfPageStatus::ConverterFailed);
    QTest::newRow("crashes") << "kill -SEGV $$" << int(PdfPageStatus::ConverterFailed);
    // exec puts sleep in place of the shell, so stopping the converter's process stops the sleeper
    // too and leaves no child running.
    QTest::newRow("hangs halfway") << "echo x > .tmpPDF.png.part; exec sleep 30" << int(PdfPageStatus::TimedOut);
}

// Calls RenderPdfPage directly to see the status itself, since several of these faults give the
// user the same message.
void TestPdfImport::converterFaults()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    leaveStaleFiles(ws_->tempDir);
    QVERIFY(QImageWriter(file("page.png"), "png").write(quarters(40, 60)));
    PdfPageRequest request;
    request.converter = script.isEmpty() ? file("nothing here/pagelift")
                                         : fakeConverter(file("fake"), "PAGE='" + file("page.png") + "'\n" + script);
    request.workFolder = ws_->tempDir;
    request.pdfPath = pdf("two.pdf");
    request.pageText = QStringLiteral("1");
    request.timeoutMs = 1000;
    QElapsedTimer t;
    t.start();
    const PdfPageResult r = RenderPdfPage(request);
    QCOMPARE(int(r.status), status);
    QVERIFY(r.page.isNull());
    // Well above the 1 second timeout, for slow machines, and well below the 30 second sleep, so
    // passing shows that the hanging converter was stopped and not waited for.
    QVERIFY(t.elapsed() < 10000);
    QCOMPARE(converterFilesIn(ws_->tempDir), QStringList());
}

QTEST_MAIN(TestPdfImport)
#include "test_pdf_import.moc"
