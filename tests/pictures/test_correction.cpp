// The form correction dialog over a real work copy on disk: the preview
// follows every slider change, OK writes what the preview shows, the grid
// stays out of the result, キャンセル and failures leave the work copy's bytes.
#include "correction_dialog.h"
#include "file_size_limit.h"
#include "form_page.h"
#include "image_file.h"
#include "scripted_prompts.h"
#include "tilt_reference.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A file that cannot be opened gives an empty array, while even an empty file has a 20-byte
// digest. A work copy that vanished after the first digest therefore fails the comparison.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

// A scanned form: smooth shading with large dark blocks, so a picture made
// smaller keeps what it shows.
QImage formPicture(int w, int h)
{
    // The picture depends on nothing but its size. Red runs from 100 to at most 219 and blue stays
    // at 160, and neither block is pure red, so redPixels finds nothing in it until a grid is
    // drawn.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(100 + (x * 120) / w, 60 + (y * 150) / h, 160));
    QPainter p(&img);
    p.fillRect(w / 5, h / 5, w / 4, h / 6, QColor(40, 40, 40));
    p.fillRect(w / 2, h / 2, w / 3, h / 4, QColor(230, 230, 200));
    return img;
}

// The mean is taken per colour channel, on a scale of 0 to 255, with alpha left out. The channels
// are cast to int because unsigned subtraction would wrap. Both pictures must have the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int s : {0, 8, 16})
                sum += std::abs(int((a.pixel(x, y) >> s) & 0xff) - int((b.pixel(x, y) >> s) & 0xff));
    return sum / (3.0 * a.width() * a.height());
}

// Only exact, opaque red counts; a grid line blended with the form would not be found.
int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

}  // namespace

class TestCorrection : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    ScriptedPrompts prompts_;

    // SetDpi changes the image it is given, so a copy is marked and the caller's picture stays
    // usable as the reference. The 300 dpi is what the OK test looks for again after the rewrite.
    void writeForm(const QImage &img)
    {
        QImage copy = img;
        imaging::SetDpi(copy, 300, 300);
        QVERIFY(imaging::SaveBmp24(path_, copy));
    }

private slots:
    // Runs before each test. Each gets a folder of its own, and the previous one is removed as the
    // pointer is replaced. The prompts object outlives the tests, so its record of questions is
    // emptied here.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath("Pelorin.TMP");
        prompts_.asked.clear();
    }

    // Changes made with the keyboard reach the preview, and OK writes the
    // picture the preview showed, at the work copy's own size.
    void okWritesWhatThePreviewShows()
    {
        writeForm(formPicture(794, 1123));
        CorrectionDialog d(path_, CorrectionDialogLayout(false), {}, prompts_);
        QVERIFY(d.loaded());
        d.show();
        // Taken before the first change, as the base for showing that the preview moved at all.
        const QImage untouched = d.previewPicture();
        auto *bright = d.findChild<QSlider *>("Slider1_0");
        auto *contrast = d.findChild<QSlider *>("Slider1_1");
        bright->setFocus();
        QTest::keyClick(bright, Qt::Key_PageUp);   // +10
        QTest::keyClick(bright, Qt::Key_Right);    // +1
        contrast->setFocus();
        QTest::keyClick(contrast, Qt::Key_PageUp);
        QTest::keyClick(contrast, Qt::Key_PageUp);
        // One step is a quarter of a degree and left is positive, so two steps read as 50
        // hundredths.
        d.tiltLeft();
        d.tiltLeft();
        QCoreApplication::processEvents();
        QCOMPARE(d.brightness(), 11);
        QCOMPARE(d.contrast(), 20);
        QCOMPARE(d.tiltHundredths(), 50);
        const QImage preview = d.previewPicture();
        QVERIFY(meanDifference(preview, untouched) > 5);

        d.findChild<QPushButton *>("Command1")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const imaging::DecodedImage result = imaging::LoadImageFile(path_);
        QCOMPARE(result.image.size(), QSize(794, 1123));
        QCOMPARE(result.dpiX, 300.0);
        // The preview may be smaller than the file, so the result is brought to its size and
        // format before the two are compared.
        const QImage small = result.image.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        // The 2.5 levels allow for different ways of scaling. As the preview lies more than 5 from
        // the untouched picture, a result within 2.5 of it is still more than 2.5 from the
        // untouched one, so a file written without the corrections cannot pass.
        QVERIFY2(meanDifference(small, preview) < 2.5, qPrintable(QString::number(meanDifference(small, preview))));
    }

    // The turn of the result against an independent bilinear turn.
    void turnMatchesAnIndependentReference()
    {
        const QImage form = formPicture(300, 420);
        writeForm(form);
        CorrectionDialog d(path_, CorrectionDialogLayout(false), {}, prompts_);
        // Six steps of 0.25 degrees to the right make -1.5. The dialog is never shown here;
        // applying works without that.
        for (int i = 0; i < 6; ++i)
            d.tiltRight();  // -1.5 degrees
        d.applyAndClose();
        const QImage result = imaging::LoadImageFile(path_).image;
        QCOMPARE(result.size(), form.size());
        // One level of difference leaves room for rounding.
        QVERIFY(maxDifference(result, referenceTilt(form, -1.5)) <= 1);
    }

    void gridNeverReachesTheResult()
    {
        writeForm(formPicture(400, 560));
        CorrectionDialog d(path_, CorrectionDialogLayout(false), {}, prompts_);
        d.show();
        d.setGrid(true);
        const QVector<QLineF> lines = d.gridLines();
        QCOMPARE(lines.size(), 80);
        QCOMPARE(lines[1].y1() - lines[0].y1(), 200.0 / 15);
        QCOMPARE(lines[40].x1(), 200.0 / 15);
        // The grab holds what the widget paints, grid included, while previewPicture is the
        // corrected picture alone.
        QVERIFY(redPixels(d.findChild<QWidget *>("Picture1")->grab().toImage()) > 1000);
        QCOMPARE(redPixels(d.previewPicture()), 0);
        d.setGrid(false);
        QCOMPARE(redPixels(d.findChild<QWidget *>("Picture1")->grab().toImage()), 0);
        // The grid is on again when the file is written; with it off the last check would prove
        // nothing.
        d.setGrid(true);
        d.applyAndClose();
        QCOMPARE(redPixels(imaging::LoadImageFile(path_).image), 0);
    }

    void cancelKeepsTheWorkCopy()
    {
        writeForm(formPicture(200, 280));
        const QByteArray before = digest(path_);
        // RunCorrectionDialog blocks in its own event loop. The timer is queued first and fires
        // inside that loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<CorrectionDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // Something is changed first, so that cancelling has corrections to throw away.
            d->findChild<QSlider *>("Slider1_0")->setValue(40);
            d->tiltLeft();
            d->findChild<QPushButton *>("Command3")->click();
        });
        QVERIFY(!RunCorrectionDialog(path_, CorrectionDialogLayout(false), {}, prompts_, nullptr));
        QCOMPARE(digest(path_), before);
        QVERIFY(prompts_.asked.isEmpty());
    }

    // A work copy that cannot be written again: said so, nothing replaced,
    // and the caller is told nothing was corrected.
    void failedRewriteIsReported()
    {
        writeForm(formPicture(200, 280));
        const QByteArray before = digest(path_);
        // Starts as true, so the false checked below must come from the dialog.
        bool ok = true;
        {
            // The form takes 200 x 280 x 3 = 168,000 bytes of pixels, far over 16 KB, so the
            // rewrite fails part way. The limit starts after the form is written and ends with
            // this block, before the checks.
            FileSizeLimit limit(16 * 1024);
            QTimer::singleShot(0, [] {
                auto *d = qobject_cast<CorrectionDialog *>(QApplication::activeModalWidget());
                d->tiltLeft();
                d->findChild<QPushButton *>("Command1")->click();
            });
            ok = RunCorrectionDialog(path_, CorrectionDialogLayout(false), {}, prompts_, nullptr);
        }
        QVERIFY(!ok);
        QCOMPARE(prompts_.asked.size(), 1);
        QCOMPARE(prompts_.lastText(), kMsgCorrectionNotWritten.arg(path_));
        QCOMPARE(digest(path_), before);
    }

    // While the work copy is written the dialog takes no second OK and does
    // not close; the file is written once, whole.
    void applyingRefusesReentry()
    {
        // An A4 page at 300 dpi, about 26 MB as a 24-bit file, keeps the dialog busy long enough
        // for a 1 ms timer to fire.
        const QImage form = formPicture(2480, 3507);
        writeForm(form);
        CorrectionDialog d(path_, CorrectionDialogLayout(false), {}, prompts_);
        d.show();
        d.tiltLeft();
        int seenBusy = 0;
        QTimer during;
        // The timer lives in the same thread, so it can fire during applyAndClose only if that
        // call handles events while it works.
        connect(&during, &QTimer::timeout, [&] {
            // Outside the busy time reject and close would really end the dialog, so those ticks
            // are passed over.
            if (!d.busy())
                return;
            ++seenBusy;
            QVERIFY(!d.isEnabled());
            d.applyAndClose();
            d.reject();
            d.close();
            QVERIFY(d.isVisible());
        });
        during.start(1);
        d.applyAndClose();
        during.stop();
        // Without this the test would pass even if the timer never caught the dialog at work.
        QVERIFY(seenBusy > 0);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const QImage result = imaging::LoadImageFile(path_).image;
        QCOMPARE(result.size(), form.size());
        // The turn goes about the middle of the picture, so the centre pixel keeps its colour.
        QCOMPARE(result.pixel(1240, 1753), form.pixel(1240, 1753));
    }
};

QTEST_MAIN(TestCorrection)
#include "test_correction.moc"
