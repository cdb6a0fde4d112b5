/*
 * Tests opening, showing, saving, erasing, adjusting and dropping form pictures, and the JPEG
 * quality dialog, with no real main window and nobody at the keyboard. init() builds a temporary
 * folder, workspace, recording shell, scripted prompts and settings and hands them to the commands
 * object. A test queues file names and answers, issues a command, then reads back the workspace
 * state, the recorded calls and the files on disk. Opening a picture leaves a 24-bit copy in the
 * temporary folder, and both display and save work from that copy. Answers and dialog clicks must
 * be queued before the command that consumes them.
 */
#include "test_pictures.h"
#include "null_hosts.h"
#include "form_image.h"
#include "form_page.h"
#include "image_file.h"
#include "jpeg_quality_dialog.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "workspace.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

namespace {

// The main window as the form commands see it: records what they asked for.
class RecordingShell : public NullCommandHost {
public:
    // Names of the calls in the order they came. SetFormPicture and SetCommandEnabled are not
    // listed here but kept in the fields below, so a test that compares the whole list sees just
    // the remaining calls.
    QStringList calls;
    QImage picture;
    // Counts the pictures handed over, null ones included, so a needless repaint shows up even
    // when the picture is the same.
    int pictures = 0;
    // The last state set for each command name; a later call for the same command overwrites the
    // earlier one.
    QMap<QString, bool> enabled;

    void ResetCommandStates() override { calls << "ResetCommandStates"; }
    void EnableDataCommands() override { calls << "EnableDataCommands"; }
    void EnableFormCommands() override { calls << "EnableFormCommands"; }
    void SetCommandEnabled(CommandKey key, bool on) override { enabled[QString(key.text())] = on; }
    void ClosePalettes() override { calls << "ClosePalettes"; }
    void SetFormPicture(const QImage &page) override
    {
        // Erasing passes a null image through here, so picture.isNull() afterwards means the
        // canvas was cleared or that nothing was shown yet; the counter tells the two apart.
        picture = page;
        ++pictures;
    }
    void LayoutForPage() override { calls << "LayoutForPage"; }
    void ScrollCanvasToOrigin() override { calls << "ScrollCanvasToOrigin"; }
};


// SHA-1 of a file's bytes, used to prove that a file was left untouched. An unreadable file gives
// an empty array, which differs from any real 20-byte digest, so a file that vanished also fails
// the comparison.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

// PELORIN_FIXTURES has to be a string literal supplied by the build, since it is joined to the
// next literal at compile time.
QString fixture(const char *name) { return QStringLiteral(PELORIN_FIXTURES "/imaging/") + QLatin1String(name); }

// Presses a button of the modal dialog once it is up.
void whenModal(const char *button, std::function<void(QDialog *)> before = {})
{
    // A zero timer fires on the next pass of an event loop, and that loop is the modal dialog's
    // own. Call this before the command that opens the dialog: the command blocks until a button
    // is pressed. The button name is kept as a bare pointer, so pass a string literal.
    QTimer::singleShot(0, [button, before] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda alone: the test is marked as failed, but the code that
        // opened the dialog carries on.
        QVERIFY(dialog);
        if (before)
            before(dialog);
        // Buttons are found by object name, not by caption, so renaming one in the dialog breaks
        // the tests here.
        dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
}

// A scanned form in miniature: coloured quarters, one-pixel rules both
// ways and a grey band, so a shifted or badly averaged row shows.
QImage ruledForm(QSize size, bool transparentMargin)
{
    // The alpha channel is needed for the transparent margin painted below; the opaque case drops
    // it again at the end.
    QImage img = quarters(size.width(), size.height()).convertToFormat(QImage::Format_ARGB32);
    QPainter p(&img);
    p.setPen(QColor(240, 240, 240));
    // Rules stand at x = 4, 13, 22 and so on, and the horizontal ones at y = 6, 19, 32. The
    // unequal steps of 9 and 13 keep a swap of rows and columns from going unnoticed.
    for (int x = 4; x < size.width(); x += 9)
        p.drawLine(x, 0, x, size.height() - 1);
    p.setPen(QColor(30, 60, 220));
    for (int y = 6; y < size.height(); y += 13)
        p.drawLine(0, y, size.width() - 1, y);
    // Five full rows of mid grey starting a third of the way down: for a height of 1754 these are
    // rows 584 to 588.
    p.fillRect(0, size.height() / 3, size.width(), 5, QColor(128, 128, 128));
    if (transparentMargin) {
        // Source mode replaces the pixels together with their alpha. With the default mode,
        // painting a fully transparent colour would change nothing.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, size.width() / 5, size.height(), QColor(0, 0, 0, 0));
        // The second fifth is partly transparent, alpha 100 of 255, so blending is tested as well
        // as plain see-through. For a width of 1240 the clear strip is columns 0 to 247 and this
        // one 248 to 495.
        p.fillRect(size.width() / 5, 0, size.width() / 5, size.height(), QColor(0, 0, 90, 100));
    }
    // Painting must be finished before the image is converted or handed out, as the painter still
    // refers to it.
    p.end();
    return transparentMargin ? img : img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Each private slot is a test, and a slot with the same name plus _data supplies its rows. Qt Test
// runs init() before and cleanup() after every test function and every row, so rows share no
// state.
class TestFormImage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pagePlan_data();
    void pagePlan();
    void pictureFillsAndTurns_data();
    void pictureFillsAndTurns();
    void nonA4LandscapeMovesPicture();

    void openPathMakesWorkCopy();
    void openA4At600Dpi();
    void streamedPageMatchesComposition_data();
    void streamedPageMatchesComposition();
    void displayRereadsWorkCopy();
    void damagedFilesLeaveFormAsItWas_data();
    void damagedFilesLeaveFormAsItWas();
    void openCommandDialog();
    void openCommandMissingFileAndCancel();
    void questionBeforeReplacing_data();
    void questionBeforeReplacing();

    void saveFormats_data();
    void saveFormats();
    void saveJpegThroughDialog();
    void savePaletteImageRefusedForJpeg();
    void saveCancelledOrUnwritten();

    void erase_data();
    void erase();
    void adjustLayout_data();
    void adjustLayout();
    void drops_data();
    void drops();

    void qualityFromText_data();
    void qualityFromText();
    void qualityButtonsAndRepeat();

private:
    QString file(const QString &name) const { return dir_->filePath(name); }
    // Writes a picture into the temporary folder and returns its full path, or an empty string if
    // writing failed. A dpi of 0 leaves the image's own resolution alone.
    QString writePicture(const QString &name, const QImage &img, double dpi = 0);

    // Members are destroyed in reverse order, so commands_ goes before the objects it was given.
    // Held by pointer so that init() can replace the whole set.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<RecordingShell> shell_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<FormImageCommands> commands_;
};

// Builds a blank state. Some tests also call it halfway through to start again with no form shown,
// no prompts recorded and a new folder; paths made by file() before that call then point into the
// deleted folder.
void TestFormImage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The work copy is written here, so the folder has to exist before the first open.
    QDir().mkpath(file("tmp"));
    ws_ = std::make_unique<Workspace>();
    // The trailing slash matters: file names are appended to tempDir by plain concatenation.
    ws_->tempDir = file("tmp") + QLatin1Char('/');
    ws_->programDir = dir_->path() + QLatin1Char('/');
    shell_ = std::make_unique<RecordingShell>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    // Settings live in the temporary folder, which keeps the user's own settings out of the test
    // and lets each test start with none.
    settings_ = std::make_unique<Settings>(file("settings.ini"));
    settings_->setProgramDir(ws_->programDir);
    // Comes last because it takes references to the four objects built above.
    commands_ = std::make_unique<FormImageCommands>(*ws_, *shell_, *prompts_, *settings_);
}

void TestFormImage::cleanup()
{
    // The commands go first, while the objects they refer to still exist.
    commands_.reset();
    // Deletes the folder with everything the test wrote. init() makes a new one for the next test.
    dir_.reset();
}

QString TestFormImage::writePicture(const QString &name, const QImage &img, double dpi)
{
    // SetDpi changes the image it is given; working on a copy leaves the caller's picture as it
    // was. The pixels are shared until something is modified, so this costs little.
    QImage copy = img;
    if (dpi > 0)
        imaging::SetDpi(copy, dpi, dpi);
    const QString path = file(name);
    // The format is named from the ending, with jpg spelled out as jpeg, so that the writer does
    // not have to work it out.
    const QByteArray format = QFileInfo(name).suffix().toLower() == "jpg" ? "jpeg" : QFileInfo(name).suffix().toLatin1();
    if (!QImageWriter(path, format).write(copy))
        return {};
    return path;
}

void TestFormImage::pagePlan_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("pageW");
    QTest::addColumn<int>("pageH");
    // Describes the picture, not the page: a 300 x 400 picture on a page 16840 wide still expects
    // false.
    QTest::addColumn<bool>("landscape");
    QTest::newRow("wide on portrait: turned 90") << QSize(400, 300) << 1 << 90 << 11907 << 16840 << true;
    QTest::newRow("wide on landscape: unturned") << QSize(400, 300) << 2 << 0 << 16840 << 11907 << true;
    QTest::newRow("tall on portrait: unturned") << QSize(300, 400) << 1 << 0 << 11907 << 16840 << false;
    QTest::newRow("tall on landscape: turned 270") << QSize(300, 400) << 2 << 270 << 16840 << 11907 << false;
    // Width must exceed height to count as wide. A 500 x 500 picture is therefore treated like a
    // tall one and turned by 270 on a landscape page.
    QTest::newRow("square is not wide") << QSize(500, 500) << 2 << 270 << 16840 << 11907 << false;
    QTest::newRow("orientation 0 is portrait") << QSize(400, 300) << 0 << 90 << 11907 << 16840 << true;
}

void TestFormImage::pagePlan()
{
    QFETCH(QSize, picture);
    QFETCH(int, orientation);
    QFETCH(int, turn);
    QFETCH(int, pageW);
    QFETCH(int, pageH);
    QFETCH(bool, landscape);
    // The paper size and height keep their defaults here, and with those the vertical offset must
    // be 0. nonA4LandscapeMovesPicture covers the other case.
    FormPageInput in;
    in.orientation = orientation;
    const FormPage page = PlanFormPage(picture, in);
    QCOMPARE(page.turnDegrees, turn);
    QCOMPARE(page.pageWidthTw, pageW);
    QCOMPARE(page.pageHeightTw, pageH);
    QCOMPARE(page.landscapePicture, landscape);
    QCOMPARE(page.offsetYPx, 0);
}

void TestFormImage::pictureFillsAndTurns_data()
{
    // The test picture has red at top left, blue at top right, green at bottom left and black at
    // bottom right, so two opposite corners are enough to tell which way the page was turned.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("pagePx");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");
    // At 15 twips a pixel the A4 page is 794 x 1123 pixels.
    QTest::newRow("300 x 400 fills portrait A4") << QSize(300, 400) << 1 << QSize(794, 1123) << QColor(Qt::red)
                                                 << QColor(Qt::black);
    // A clockwise quarter turn brings the bottom left corner, green, to the top left, and the top
    // right, blue, to the bottom right. The 270-degree row below gives the opposite pair.
    QTest::newRow("landscape scan on portrait page") << QSize(400, 300) << 1 << QSize(794, 1123)
                                                     << QColor(Qt::green) << QColor(Qt::blue);
    QTest::newRow("landscape scan on landscape page") << QSize(400, 300) << 2 << QSize(1123, 794)
                                                      << QColor(Qt::red) << QColor(Qt::black);
    QTest::newRow("portrait picture on landscape page") << QSize(300, 400) << 2 << QSize(1123, 794)
                                                        << QColor(Qt::blue) << QColor(Qt::green);
}

void TestFormImage::pictureFillsAndTurns()
{
    QFETCH(QSize, picture);
    QFETCH(int, orientation);
    QFETCH(QSize, pagePx);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);

    // Set before opening, because the page is planned from the printer's orientation while the
    // file is read.
    ws_->printer.settings.dmOrientation = orientation;
    commands_->openPath(writePicture("form.png", quarters(picture.width(), picture.height())));
    QCOMPARE(shell_->picture.size(), pagePx);
    QCOMPARE(ws_->formImage.landscape, picture.width() > picture.height());
    // The picture covers the whole page: its own colours reach every corner.
    QCOMPARE(QColor(shell_->picture.pixel(0, 0)), topLeft);
    // The far corner is the last valid pixel, 793, 1122 on a portrait page. A picture scaled one
    // pixel short would leave paper colour here.
    QCOMPARE(QColor(shell_->picture.pixel(pagePx.width() - 1, pagePx.height() - 1)), bottomRight);
    // Smoothing leaves a blend where the quarters meet, not a hard step.
    const QImage &page = shell_->picture;
    // Walks along one row at a quarter of the height, which crosses the seam between the left and
    // right quarters. One pixel that is none of the four pure colours is enough; plain
    // nearest-pixel scaling would give none.
    bool blended = false;
    for (int x = 0; x < page.width() && !blended; ++x) {
        const QColor c(page.pixel(x, page.height() / 4));
        blended = c != topLeft && c != QColor(Qt::red) && c != QColor(Qt::green) && c != QColor(Qt::blue)
            && c != QColor(Qt::black);
    }
    QVERIFY(blended);
}

void TestFormImage::nonA4LandscapeMovesPicture()
{
    // Calls the planning functions directly, without files or commands, so that the paper height
    // can be varied freely.
    FormPageInput in;
    in.orientation = 2;
    in.paperSize = 13;          // B5: 182 mm high when lying
    in.paperHeightTw = 10319;
    FormPage page = PlanFormPage(QSize(300, 400), in);
    QCOMPARE(page.offsetYPx, -106);  // (10319 - 11907) / 15 = -105.9
    QCOMPARE(PlanFormPage(QSize(400, 300), in).offsetYPx, 0);  // only portrait pictures move
    // With paper size 9, A4, the odd height still in the input is ignored and the picture stays
    // put.
    in.paperSize = 9;
    QCOMPARE(PlanFormPage(QSize(300, 400), in).offsetYPx, 0);

    in.paperSize = 13;
    // The added 150 twips at 15 twips a pixel give the 10 pixels. The picture is tall, so it is
    // turned onto the landscape page and is one that moves.
    in.paperHeightTw = 11907 + 150;  // taller paper: the picture moves 10 px down
    QImage black(300, 400, QImage::Format_RGB32);
    black.fill(Qt::black);
    page = ComposeFormPage(black, in);
    QCOMPARE(page.picture.size(), QSize(1123, 794));
    // Row 9 is the last row of bare paper and row 10 the first of the picture, which pins the
    // shift to exactly 10. The page itself keeps its 1123 x 794 size.
    QCOMPARE(QColor(page.picture.pixel(500, 9)), QColor(Qt::white));
    QCOMPARE(QColor(page.picture.pixel(500, 10)), QColor(Qt::black));
}

void TestFormImage::openPathMakesWorkCopy()
{
    // An 8-bit grey source at 300 dpi, so that the test shows the depth being changed and the
    // resolution being kept.
    const QString src = writePicture("grey.png", quarters(300, 400).convertToFormat(QImage::Format_Grayscale8), 300);
    // Set beforehand so that the check below proves openPath clears the flag, not merely that it
    // started out false.
    ws_->formImage.modified = true;
    commands_->openPath(src);

    const QString work = ws_->tempDir + QStringLiteral("Pelorin.TMP");
    QCOMPARE(ws_->formImage.path, work);
    QVERIFY(ws_->formImage.shown);
    QVERIFY(!ws_->formImage.modified);
    // The file is called .TMP but holds a BMP, so the kind is passed instead of being left to the
    // name.
    const imaging::DecodedImage copy = imaging::LoadImageFile(work, imaging::FileKind::Bmp);
    QVERIFY(!copy.isNull());
    QCOMPARE(copy.type.bitsPerPixel, 24);
    QCOMPARE(copy.image.size(), QSize(300, 400));
    // BMP stores whole pixels per metre: 300 dpi becomes 11811, which converts back to 299.9994.
    // The exact 300 expected here means the loader rounds it.
    QCOMPARE(copy.dpiX, 300.0);
    // The whole list is compared, so an extra call or a changed order fails as well: the canvas is
    // scrolled and laid out before the form commands are enabled.
    QCOMPARE(shell_->calls,
             QStringList({"ScrollCanvasToOrigin", "LayoutForPage", "EnableFormCommands"}));
    QCOMPARE(shell_->pictures, 1);
}

void TestFormImage::openA4At600Dpi()
{
    // 4960 x 7016 pixels is A4 at 600 dpi, about 35 million pixels, reduced here to a 794 x 1123
    // page.
    QImage page(4960, 7016, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The unnamed painter ends with this statement, so the image is free to be copied and written
    // on the next line.
    QPainter(&page).fillRect(0, 0, 4960, 700, Qt::black);  // a black band over the top tenth
    commands_->openPath(writePicture("a4.png", page, 600));
    QVERIFY(ws_->formImage.shown);
    QCOMPARE(shell_->picture.size(), QSize(794, 1123));
    // The band of 700 rows out of 7016 shrinks to about 112 of 1123, so row 50 lies well inside it
    // and row 600 far below. Both must stay pure, without grey from neighbouring rows.
    QCOMPARE(qGray(shell_->picture.pixel(400, 50)), 0);
    QCOMPARE(qGray(shell_->picture.pixel(400, 600)), 255);
}

// Opening a form streams its rows once into the work copy and into the
// page; the page must be what composing the whole picture gives.
void TestFormImage::streamedPageMatchesComposition_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<int>("paperHeightTw");
    QTest::addColumn<bool>("transparent");
    // Qt's fixed-point weights differ from ours by a few levels at the rules.
    QTest::addColumn<int>("largestAtMost");
    QTest::newRow("150-dpi A4 on a portrait page") << QSize(1240, 1754) << "a4.png" << 1 << 9 << 16840 << false << 6;
    QTest::newRow("wide scan turned onto a portrait page") << QSize(1754, 1240) << "wide.bmp" << 1 << 9 << 16840
                                                           << false << 6;
    QTest::newRow("portrait form turned onto a landscape page") << QSize(1240, 1754) << "a4.bmp" << 2 << 9 << 16840
                                                                << false << 6;
    QTest::newRow("wide scan on a landscape page") << QSize(1754, 1240) << "wide.png" << 2 << 9 << 16840 << false << 6;
    // The one row that enlarges: 300 columns are stretched to 794, about 2.6 times, so most page
    // pixels fall between source pixels. It is allowed a slightly larger difference.
    QTest::newRow("small picture stretched up") << QSize(300, 421) << "small.png" << 1 << 9 << 16840 << false << 8;
    QTest::newRow("landscape B5 paper moves the page down") << QSize(1240, 1754) << "b5.png" << 2 << 13 << 11907 + 150
                                                            << false << 6;
    // The source keeps its alpha here, while the expected page is composed from the flattened
    // picture. The streamed rows must therefore be blended in the same way.
    QTest::newRow("transparency on white paper") << QSize(1240, 1754) << "clear.png" << 1 << 9 << 16840 << true << 6;
}

void TestFormImage::streamedPageMatchesComposition()
{
    QFETCH(QSize, size);
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(int, paperSize);
    QFETCH(int, paperHeightTw);
    QFETCH(bool, transparent);
    QFETCH(int, largestAtMost);
    // The printer values set here and the input built further down must agree, or the two pages
    // would be planned differently and the comparison would mean nothing.
    ws_->printer.settings.dmOrientation = orientation;
    ws_->printer.settings.dmPaperSize = paperSize;
    ws_->printer.metrics.PaperHeight = paperHeightTw;
    const QImage form = ruledForm(size, transparent);
    commands_->openPath(writePicture(name, form, 150));
    QVERIFY(ws_->formImage.shown);

    // The second route: the whole picture is flattened in memory and composed in one go, with no
    // file involved.
    FormPageInput in;
    in.orientation = orientation;
    in.paperSize = paperSize;
    in.paperHeightTw = paperHeightTw;
    in.scale = ws_->scale;
    const QImage flat = imaging::FlattenToRgb(form);
    const FormPage composed = ComposeFormPage(flat, in);
    const QImage &page = shell_->picture;
    // Checked before the pixel loop, which reads both images at the same coordinates and needs
    // them equally large.
    QCOMPARE(page.size(), composed.picture.size());
    QCOMPARE(ws_->formImage.landscape, composed.landscapePicture);
    double total = 0;
    int largest = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // The colour channels are compared one by one, so errors of opposite sign cannot
            // cancel out.
            const QRgb a = page.pixel(x, y), b = composed.picture.pixel(x, y);
            for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                total += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    const double mean = total / (3.0 * page.width() * page.height());
    // Two limits that catch different mistakes: the mean shows a slight error spread over the
    // page, the largest a single bad row or pixel. With rules one pixel wide, a page shifted by
    // one pixel goes far beyond the second limit.
    QVERIFY2(mean <= 1.0 && largest <= largestAtMost, qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));

    // The same pass wrote the work copy: every pixel of the form, at its resolution.
    const imaging::DecodedImage work = imaging::LoadImageFile(ws_->formImage.path);
    QCOMPARE(work.type.bitsPerPixel, 24);
    QCOMPARE(work.dpiX, 150.0);
    // No tolerance here: the work copy is not scaled, so it has to equal the flattened form pixel
    // for pixel.
    QCOMPARE(work.image.convertToFormat(QImage::Format_RGB32), flat);
}

void TestFormImage::displayRereadsWorkCopy()
{
    commands_->openPath(writePicture("tall.png", quarters(300, 400)));
    QCOMPARE(shell_->picture.size(), QSize(794, 1123));

    // The printer turned to landscape: the same work copy, turned onto the landscape page.
    ws_->printer.settings.dmOrientation = 2;
    // Nothing is opened again; display() plans the page anew from the changed orientation. The
    // tall picture is now turned by 270, which brings its blue corner to the top left.
    commands_->display();
    QCOMPARE(shell_->picture.size(), QSize(1123, 794));
    QCOMPARE(QColor(shell_->picture.pixel(0, 0)), QColor(Qt::blue));

    // A correction or a scan rewrites the work copy; showing it again reads the new picture.
    QImage corrected(400, 300, QImage::Format_RGB32);
    corrected.fill(Qt::darkGreen);
    // Overwrites the file behind the commands' back. A picture cached in memory would still show
    // the old colours and the old shape.
    QVERIFY(imaging::SaveBmp24(ws_->formImage.path, corrected));
    commands_->display();
    // The new picture is 400 x 300, so this flag must follow the file just read and not the
    // picture first opened.
    QVERIFY(ws_->formImage.landscape);
    QCOMPARE(QColor(shell_->picture.pixel(600, 400)), QColor(Qt::darkGreen));
    // One picture from openPath and one from each of the two display() calls.
    QCOMPARE(shell_->pictures, 3);
}

void TestFormImage::damagedFilesLeaveFormAsItWas_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("truncated png") << fixture("truncated.png");
    QTest::newRow("truncated jpeg") << fixture("truncated.jpg");
    QTest::newRow("empty file") << fixture("empty.png");
    QTest::newRow("text named .png") << fixture("text.png");
    // At four bytes a pixel such a picture would need 40 GB, so it has to be turned down with a
    // message like the other damaged files.
    QTest::newRow("png claiming 100000 x 100000") << fixture("huge_header.png");
    QTest::newRow("missing file") << fixture("no-such-form.png");
}

void TestFormImage::damagedFilesLeaveFormAsItWas()
{
    QFETCH(QString, path);
    // A good form is opened first, so there is something to lose: the failed open must leave the
    // file, the state and the page alone.
    commands_->openPath(writePicture("good.bmp", quarters(300, 400)));
    const QString work = ws_->formImage.path;
    const QByteArray before = digest(work);
    const QImage shown = shell_->picture;
    // Drops the calls made by the successful open; anything recorded after this comes from the
    // failed one.
    shell_->calls.clear();

    commands_->openPath(path);
    QCOMPARE(ws_->formImage.path, work);
    QVERIFY(ws_->formImage.shown);
    // The work copy is compared by content, since a failed read could otherwise have overwritten
    // it halfway while its path stayed the same.
    QCOMPARE(digest(work), before);
    QCOMPARE(shell_->picture, shown);
    QVERIFY(shell_->calls.isEmpty());
    // The user is told which file and why.
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].title, QStringLiteral("フォームを開く"));
    QCOMPARE(prompts_->asked[0].text,
             kMsgFormNotRead.arg(QFileInfo(path).fileName(), QFileInfo(path).isFile() ? kMsgReasonUndecodable
                                                                                     : kMsgReasonMissing));

    // With no form image yet, nothing appears either.
    init();
    // init() has replaced the workspace and the shell, so the counts start from zero. The damaged
    // file lies outside the temporary folder and is still there.
    commands_->openPath(path);
    QVERIFY(!ws_->formImage.shown);
    QVERIFY(!QFile::exists(ws_->tempDir + kWorkCopyName));
    QCOMPARE(shell_->pictures, 0);
}

void TestFormImage::openCommandDialog()
{
    // The remembered folder is what the dialog must start in; the chosen file lies in the same
    // folder, so the setting reads the same afterwards.
    settings_->setStartup("PicPath", dir_->path() + "/forms/");
    QDir().mkpath(file("forms"));
    const QString chosen = writePicture("forms/a.jpg", quarters(300, 400));
    prompts_->files.enqueue(chosen);
    commands_->openForm();

    QCOMPARE(prompts_->fileRequests.size(), 1);
    const Prompts::FileRequest &r = prompts_->fileRequests.first();
    QCOMPARE(r.title, QStringLiteral("フォームファイルを開く"));
    QCOMPARE(r.folder, dir_->path() + "/forms/");
    QCOMPARE(r.filters,
             QStringList({"Form (*.PNG;*.JPG;*.BMP;*.GIF;*.PDF) (*.png *.jpg *.jpeg *.jpe *.bmp *.gif *.pdf)",
                          "Form(*.PNG) (*.png)", "Form(*.JPG) (*.jpg *.jpeg *.jpe)", "Form(*.BMP) (*.bmp)",
                          "Form(*.GIF) (*.gif)", "Form(*.PDF) (*.pdf)"}));
    QCOMPARE(settings_->startup("PicPath"), dir_->path() + "/forms/");
    QVERIFY(ws_->formImage.shown);
    // Only the first call is checked: the palettes close before the dialog and anything that
    // follows it.
    QCOMPARE(shell_->calls.first(), QStringLiteral("ClosePalettes"));

    // Before a folder is remembered: the user's documents, never the program's folder.
    init();
    // No file is queued, so the dialog counts as cancelled; what matters is the folder it was
    // asked to start in.
    commands_->openForm();
    QCOMPARE(prompts_->fileRequests.first().folder, Settings::defaultFolder());
    QVERIFY(prompts_->fileRequests.first().folder != ws_->programDir);
}

void TestFormImage::openCommandMissingFileAndCancel()
{
    // The name is queued but the file does not exist, as when a user types a wrong name. The
    // command must beep once and show one message.
    prompts_->files.enqueue(file("gone.png"));
    commands_->openForm();
    QCOMPARE(prompts_->beeps, 1);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked.first().text, QStringLiteral("ファイルが見つかりません。"));
    QCOMPARE(prompts_->asked.first().buttons, Prompts::Buttons::Ok);
    QVERIFY(!ws_->formImage.shown);

    // A cancelled dialog stores an empty folder.
    commands_->openForm();
    // Checks that the key exists as well, because reading a missing key could also give an empty
    // string.
    QVERIFY(settings_->contains("Startup", "PicPath"));
    QCOMPARE(settings_->startup("PicPath"), QString());
}

void TestFormImage::questionBeforeReplacing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveChosen");
    // Whether the command carried on after the question. With yes it depends on the save: a
    // cancelled save dialog must stop the command too, or the unsaved form would be lost.
    QTest::addColumn<bool>("goesOn");
    const int yes = int(Prompts::Answer::Yes), no = int(Prompts::Answer::No), cancel = int(Prompts::Answer::Cancel);
    QTest::newRow("open: cancel") << "mnuOpen1" << "フォームを開く" << cancel << false << false;
    QTest::newRow("open: no") << "mnuOpen1" << "フォームを開く" << no << false << true;
    QTest::newRow("open: yes, save cancelled") << "mnuOpen1" << "フォームを開く" << yes << false << false;
    QTest::newRow("open: yes, saved") << "mnuOpen1" << "フォームを開く" << yes << true << true;
    QTest::newRow("erase: cancel") << "mnuFkes" << "フォームだけ消去" << cancel << false << false;
    QTest::newRow("erase: yes, save cancelled") << "mnuFkes" << "フォームだけ消去" << yes << false << false;
    QTest::newRow("erase: no") << "mnuFkes" << "フォームだけ消去" << no << false << true;
    QTest::newRow("new: yes, saved") << "new" << "新規作成" << yes << true << true;
    QTest::newRow("new: cancel") << "new" << "新規作成" << cancel << false << false;
}

void TestFormImage::questionBeforeReplacing()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(int, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, goesOn);

    commands_->openPath(writePicture("shown.png", quarters(30, 40)));
    // Opening clears this flag, so it has to be set afterwards; without it there would be no
    // reason to ask.
    ws_->formImage.modified = true;  // as after a scan
    prompts_->answers.enqueue(Prompts::Answer(answer));
    if (saveChosen)
        prompts_->files.enqueue(file("saved.png"));
    else if (answer == int(Prompts::Answer::Yes))
        prompts_->files.enqueue(QString());  // the save dialog is cancelled

    bool wentOn = false;
    if (command == "new") {
        wentOn = commands_->confirmSaveBefore(QStringLiteral("新規作成"));
    } else {
        if (command == "mnuOpen1")
            commands_->openForm();
        else
            commands_->erase();
        // Answering yes brings up a save dialog of its own, which is taken off the count. What is
        // left is the open dialog: yes and saved gives 2 - 1 = 1, so the command went on; yes and
        // cancelled gives 1 - 1 = 0. For erase, a form no longer shown is the sign.
        const int dialogs = prompts_->fileRequests.size() - (answer == int(Prompts::Answer::Yes) ? 1 : 0);
        wentOn = command == "mnuOpen1" ? dialogs == 1 : !ws_->formImage.shown;
    }
    QCOMPARE(prompts_->asked.first().title, title);
    QCOMPARE(prompts_->asked.first().text, QStringLiteral("表示中のフォームを保存しますか？"));
    QCOMPARE(prompts_->asked.first().buttons, Prompts::Buttons::YesNoCancel);
    QCOMPARE(prompts_->asked.first().icon, Prompts::Icon::Question);
    QCOMPARE(wentOn, goesOn);
    // Also holds for no and cancel: neither may write a file.
    QCOMPARE(QFile::exists(file("saved.png")), saveChosen);
    if (saveChosen)
        QVERIFY(!ws_->formImage.modified);
}

void TestFormImage::saveFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "out.png" << QByteArray("png");
    QTest::newRow("PNG in capitals") << "OUT.PNG" << QByteArray("png");
    QTest::newRow("bmp") << "out.bmp" << QByteArray("bmp");
    QTest::newRow("no ending gets png") << "out" << QByteArray("png");
}

void TestFormImage::saveFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    commands_->openPath(writePicture("scan.png", quarters(120, 160), 300));
    ws_->formImage.modified = true;
    // A folder of its own, different from the one the scan came from, so the remembered folder
    // checked at the end can only come from saving.
    QDir().mkpath(file("out"));
    prompts_->files.enqueue(file("out/" + name));
    QVERIFY(commands_->save(true));

    const Prompts::FileRequest &r = prompts_->fileRequests.last();
    QCOMPARE(r.title, QStringLiteral("フォームファイルの保存"));
    QCOMPARE(r.filters, QStringList({"フォームファイル(*.PNG) (*.png)", "フォームファイル(*.JPG) (*.jpg)",
                                     "フォームファイル(*.BMP) (*.bmp)"}));
    // The queued name is what the user typed; a name without an ending is written with .png added,
    // so "out" is looked for as "out.png".
    const QString written = file("out/" + name) + (QFileInfo(name).suffix().isEmpty() ? ".png" : "");
    QImageReader reader(written);
    QCOMPARE(reader.format(), format);
    const imaging::DecodedImage back = imaging::LoadImageFile(written);
    // PNG and BMP lose nothing, so the pixels must match exactly. JPEG has its own test below.
    QCOMPARE(back.image.convertToFormat(QImage::Format_RGB32), quarters(120, 160));
    QCOMPARE(back.dpiX, 300.0);  // the resolution survives the work copy
    QVERIFY(!ws_->formImage.modified);
    QVERIFY(!ws_->formImage.saveCancelled);
    QCOMPARE(settings_->startup("PicPath"), file("out") + "/");
}

void TestFormImage::saveJpegThroughDialog()
{
    commands_->openPath(writePicture("scan.png", quarters(120, 160)));
    ws_->formImage.modified = true;

    // 取消 in the quality dialog: nothing written.
    prompts_->files.enqueue(file("a.jpg"));
    // Armed before save(), which does not return until the quality dialog closes.
    whenModal("Command2");
    QVERIFY(!commands_->save());
    QVERIFY(!QFile::exists(file("a.jpg")));
    // A cancelled quality dialog counts as a cancelled save. The form stays modified, so the
    // question before replacing it is asked again.
    QVERIFY(ws_->formImage.saveCancelled);
    QVERIFY(ws_->formImage.modified);

    // OK keeps the quality the dialog shows (80 on opening).
    prompts_->files.enqueue(file("a.jpg"));
    whenModal("Command1", [](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("JPG保存ｵﾌﾟｼｮﾝ"));
        QCOMPARE(d->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("80"));
    });
    QVERIFY(commands_->save());
    QCOMPARE(QImageReader(file("a.jpg")).format(), QByteArray("jpeg"));
    QVERIFY(!ws_->formImage.modified);
    const QString identify = QStandardPaths::findExecutable("identify");
    // identify reads the quality back out of the file. Without it the rest of this test, the
    // clamping included, is skipped; the checks above have already run.
    if (identify.isEmpty())
        QSKIP("ImageMagick's identify is not installed");
    QProcess p;
    p.start(identify, {"-format", "%Q", file("a.jpg")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("80"));

    // A typed value is clamped: 150 is written at 100.
    prompts_->files.enqueue(file("b.jpg"));
    // The text is changed before the click, so the value is clamped on confirming and not while
    // typing.
    whenModal("Command1", [](QDialog *d) { d->findChild<QLineEdit *>("Text1")->setText("150"); });
    QVERIFY(commands_->save());
    p.start(identify, {"-format", "%Q", file("b.jpg")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("100"));
}

void TestFormImage::savePaletteImageRefusedForJpeg()
{
    // The scanner writes its pages straight to the work copy; a colour-palette page cannot be a JPEG.
    QImage pal(40, 30, QImage::Format_Indexed8);
    pal.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)});
    // Every pixel takes palette entry 1, blue: a page in colour, although it has only 8 bits a
    // pixel.
    pal.fill(1);
    QVERIFY(imaging::SaveBmp(ws_->tempDir + kWorkCopyName, pal));
    // The state a scan leaves behind is set by hand. openPath would not do, since it turns the
    // work copy into 24 bits and the palette would be gone.
    ws_->formImage.path = ws_->tempDir + kWorkCopyName;
    ws_->formImage.shown = true;
    ws_->formImage.modified = true;

    prompts_->files.enqueue(file("pal.jpg"));
    // No dialog click is armed, so the refusal has to come before the quality dialog opens;
    // otherwise the test would wait there.
    QVERIFY(!commands_->save());
    QCOMPARE(prompts_->beeps, 1);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked.first().title, QStringLiteral("注意！"));
    QCOMPARE(prompts_->asked.first().text, QStringLiteral("このファイルはJPEG形式\r\nでは保存できません。"));
    QCOMPARE(prompts_->asked.first().icon, Prompts::Icon::Warning);
    QVERIFY(!QFile::exists(file("pal.jpg")));
    QVERIFY(ws_->formImage.saveCancelled);
    QVERIFY(ws_->formImage.modified);

    // A grey 8-bit page may be a JPEG.
    QImage grey = pal.convertToFormat(QImage::Format_Grayscale8);
    // Replaces the work copy under the same path. save() reads the file anew, so the state needs
    // no change.
    QVERIFY(imaging::SaveBmp(ws_->tempDir + kWorkCopyName, grey));
    prompts_->files.enqueue(file("grey.jpg"));
    whenModal("Command1");
    QVERIFY(commands_->save());
    QVERIFY(QFile::exists(file("grey.jpg")));
    // And a palette page saves as PNG and BMP as it is.
    QVERIFY(imaging::SaveBmp(ws_->tempDir + kWorkCopyName, pal));
    prompts_->files.enqueue(file("pal.bmp"));
    QVERIFY(commands_->save());
    const imaging::DecodedImage palBack = imaging::LoadImageFile(file("pal.bmp"));
    // A palette page must not be widened to 24 bits on the way, nor come back as grey.
    QVERIFY(palBack.type.bitsPerPixel <= 8 && !palBack.type.grey);
}

void TestFormImage::saveCancelledOrUnwritten()
{
    commands_->openPath(writePicture("scan.png", quarters(30, 40)));
    ws_->formImage.modified = true;
    // Cancelled dialog.
    QVERIFY(!commands_->save());
    QVERIFY(ws_->formImage.saveCancelled);
    QVERIFY(ws_->formImage.modified);
    // An ending none of png, jpg, bmp: nothing written, not saved, and said so.
    prompts_->files.enqueue(file("x.tif"));
    // The refusal is reported with the full path, and it leaves no empty file behind.
    QVERIFY(!commands_->save());
    QVERIFY(!QFile::exists(file("x.tif")));
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->lastText(), kMsgSaveKind.arg(file("x.tif")));
    // A write that fails is not saved either, and the user is told.
    prompts_->files.enqueue(file("no/such/folder/x.png"));
    QVERIFY(!commands_->save());
    QVERIFY(ws_->formImage.saveCancelled && ws_->formImage.modified);
    QCOMPARE(prompts_->lastText(), kMsgSaveFailed.arg(file("no/such/folder/x.png")));
    prompts_->asked.clear();
    // A name typed without an ending becomes .png; an existing .png is not
    // overwritten unasked.
    QFile existing(file("kept.png"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    existing.close();
    prompts_->files.enqueue(file("kept"));
    // The overwrite question concerns the completed name, kept.png, not the "kept" that was typed.
    // A file dialog would have looked for "kept" and found nothing to warn about.
    prompts_->answers.enqueue(Prompts::Answer::No);
    QVERIFY(!commands_->save());
    QCOMPARE(prompts_->lastText(), QStringLiteral("kept.png は既に存在します。\n上書きしますか？"));
    // The old content must survive a no byte for byte; existence alone would not show that.
    QCOMPARE(digest(file("kept.png")), QCryptographicHash::hash("precious", QCryptographicHash::Sha1));
    QVERIFY(ws_->formImage.modified);
    prompts_->files.enqueue(file("kept"));
    prompts_->answers.enqueue(Prompts::Answer::Yes);
    QVERIFY(commands_->save());
    // After yes the text is gone and a real PNG has taken its place.
    QCOMPARE(QImageReader(file("kept.png")).format(), QByteArray("png"));
    // The successful save cleared the flag; it is set again so that the next failure can be seen
    // to leave it set.
    ws_->formImage.modified = true;
    prompts_->asked.clear();

    // A folder that cannot be written.
    prompts_->files.enqueue(file("no-folder/x.png"));
    QVERIFY(!commands_->save());
    QVERIFY(ws_->formImage.saveCancelled);
    QVERIFY(ws_->formImage.modified);
}

void TestFormImage::erase_data()
{
    QTest::addColumn<bool>("withItems");
    QTest::newRow("no overlay items: empty state") << false;
    QTest::newRow("overlay items kept") << true;
}

void TestFormImage::erase()
{
    QFETCH(bool, withItems);
    commands_->openPath(writePicture("scan.png", quarters(30, 40)));
    // One default text box is enough to count as overlay content.
    if (withItems)
        ws_->doc.textBoxes.append(TextBox());
    shell_->calls.clear();
    commands_->erase();
    QVERIFY(shell_->picture.isNull());
    QVERIFY(!ws_->formImage.shown);
    // The full reset to the empty state happens only when nothing else is left. With a text box on
    // the page the other commands must stay usable.
    QCOMPARE(shell_->calls.contains("ResetCommandStates"), !withItems);
    // Compares the whole map: exactly these four commands are switched off, and no other command's
    // state is touched.
    QCOMPARE(shell_->enabled, (QMap<QString, bool>{{"mnuPic", false}, {"mnuFkes", false}, {"FormAjust", false},
                                                   {"Close_F", false}}));
    QVERIFY(!ws_->formImage.modified);
    commands_->display();  // nothing shown without a form image
    QVERIFY(shell_->picture.isNull());
}

void TestFormImage::adjustLayout_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<int>("okLeft");
    QTest::addColumn<int>("command4Left");
    // The picture area has the same two sides in both rows, 8170 and 5954 twips, swapped with the
    // shape of the picture. The dialog size and button positions differ in their own way, so they
    // are listed.
    QTest::newRow("landscape") << QSize(400, 300) << QSize(8170, 5954) << QSize(9780, 8820) << 7095 << 8880;
    QTest::newRow("portrait") << QSize(300, 400) << QSize(5954, 8170) << QSize(7545, 11085) << 5640 << 6660;
}

void TestFormImage::adjustLayout()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(QSize, dialog);
    QFETCH(int, okLeft);
    QFETCH(int, command4Left);
    commands_->openPath(writePicture("scan.png", quarters(picture.width(), picture.height())));

    // Until a correction dialog is registered the command just shows a message.
    commands_->adjust();
    QCOMPARE(prompts_->lastText(), kMsgCorrectionNotAvailable);

    // Stays empty unless the callback runs, so the check below shows that it was called before any
    // of the values are read.
    std::optional<CorrectionLayout> got;
    commands_->setCorrectionDialog([&](const CorrectionLayout &l) { got = l; });
    commands_->adjust();
    QVERIFY(got);
    QCOMPARE(QSize(got->pictureWidthTw, got->pictureHeightTw), area);
    QCOMPARE(QSize(got->dialogWidthTw, got->dialogHeightTw), dialog);
    QCOMPARE(got->okLeftTw, okLeft);
    QCOMPARE(got->command4LeftTw, command4Left);
}

void TestFormImage::drops_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    // Whether dropFile() recognised the file, which is separate from opening it: a cancelled
    // question still returns true.
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("opened");
    const int yes = int(Prompts::Answer::Yes), no = int(Prompts::Answer::No), cancel = int(Prompts::Answer::Cancel);
    QTest::newRow("x.PNG opens") << "x.PNG" << false << 0 << true << true;
    QTest::newRow("x.bmp opens") << "x.bmp" << false << 0 << true << true;
    QTest::newRow("x.jpeg opens") << "x.jpeg" << false << 0 << true << true;
    QTest::newRow("x.JPE opens") << "x.JPE" << false << 0 << true << true;
    QTest::newRow("x.gif opens") << "x.gif" << false << 0 << true << true;
    QTest::newRow("x.zar is not ours") << "x.zar" << false << 0 << false << false;
    QTest::newRow("x.sht is not ours") << "x.sht" << false << 0 << false << false;
    QTest::newRow("modified, no: opens") << "x.png" << true << no << true << true;
    QTest::newRow("modified, yes: saves only") << "x.png" << true << yes << true << false;
    QTest::newRow("modified, cancel") << "x.png" << true << cancel << true << false;
}

void TestFormImage::drops()
{
    QFETCH(QString, name);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, taken);
    QFETCH(bool, opened);
    const QString dropped = file(name);
    // PNG data under whatever ending the row names. The ending decides whether the drop is
    // accepted, so x.zar is refused although its content could be read.
    QImageWriter(dropped, "png").write(quarters(30, 40));  // the content decides the format
    ws_->formImage.modified = modified;
    if (modified) {
        // Gives the save a picture to read while shown stays false, so shown turning true
        // afterwards can only mean that the dropped file was opened.
        ws_->formImage.path = writePicture("before.bmp", quarters(40, 30));
        prompts_->answers.enqueue(Prompts::Answer(answer));
        // Queued for all three answers, so a save wrongly started after no or cancel would create
        // saved.png and fail the last check.
        prompts_->files.enqueue(file("saved.png"));
    }
    QCOMPARE(commands_->dropFile(dropped), taken);
    QCOMPARE(ws_->formImage.shown, opened);
    if (modified)
        QCOMPARE(prompts_->asked.first().title, QStringLiteral("フォームを開く"));
    QCOMPARE(QFile::exists(file("saved.png")), modified && answer == int(Prompts::Answer::Yes));
}

void TestFormImage::qualityFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quality");
    QTest::newRow("150") << "150" << 100;
    QTest::newRow("-5") << "-5" << 0;
    // Fractions are cut off, not rounded: 55.7 gives 55.
    QTest::newRow("55.7") << "55.7" << 55;
    QTest::newRow("80") << "80" << 80;
    // Leading spaces are skipped and reading stops at the first character that is not part of the
    // number, so " 42abc" gives 42. Text that does not start with a number counts as 0.
    QTest::newRow("leading number") << " 42abc" << 42;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestFormImage::qualityFromText()
{
    QFETCH(QString, text);
    QFETCH(int, quality);
    QCOMPARE(JpegQualityDialog::QualityFromText(text), quality);
    JpegQualityDialog d;
    d.findChild<QLineEdit *>("Text1")->setText(text);
    // The same text goes through the dialog too, without showing it, to prove that confirming uses
    // the same conversion and accepts whatever was typed.
    d.confirm();
    QCOMPARE(d.quality(), quality);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestFormImage::qualityButtonsAndRepeat()
{
    JpegQualityDialog d;
    auto *text = d.findChild<QLineEdit *>("Text1");
    QCOMPARE(d.findChild<QPushButton *>("cmdUp")->text(), QStringLiteral("∧"));
    QCOMPARE(d.findChild<QPushButton *>("cmdDown")->text(), QStringLiteral("∨"));
    QCOMPARE(d.findChild<QTimer *>("Timer1")->interval(), 200);

    // One step up from the opening value of 80; the number and the text field must move together.
    d.findChild<QPushButton *>("cmdUp")->click();
    QCOMPARE(d.quality(), 81);
    QCOMPARE(text->text(), QStringLiteral("81"));
    // 81 plus 30 steps would be 111, so this runs into the upper limit.
    for (int i = 0; i < 30; ++i)
        d.stepUp();
    QCOMPARE(d.quality(), 100);

    // Held down: one step a tick, stopping at the limit; released: the timer stops.
    QTest::mousePress(d.findChild<QPushButton *>("cmdDown"), Qt::LeftButton);
    QVERIFY(d.repeating());
    // Ticks are sent by hand, which keeps the count exact without waiting. From 100, two ticks
    // give 98, so pressing the button does not itself take a step.
    d.tick();
    d.tick();
    QCOMPARE(d.quality(), 98);
    QTest::mouseRelease(d.findChild<QPushButton *>("cmdDown"), Qt::LeftButton);
    QVERIFY(!d.repeating());
    QCOMPARE(d.quality(), 97);  // the release completes a click
    // More steps than the 97 that are left, so the value has to stop at 0 and not go negative.
    for (int i = 0; i < 120; ++i)
        d.stepDown();
    QCOMPARE(d.quality(), 0);
    // Repeating downwards at the limit: a tick must leave the text at 0.
    d.startRepeat(-1);
    d.tick();
    QCOMPARE(text->text(), QStringLiteral("0"));
    d.stopRepeat();

    // The real timer ticks every 200 ms while held.
    d.startRepeat(1);
    // Starting from 0, two ticks take about 400 ms; the limit of 2000 ms leaves room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(d.quality() >= 2, 2000);
    d.stopRepeat();
}

// Creates the QApplication that the dialogs need and runs the slots. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFormImage)
#include "test_form_image.moc"
