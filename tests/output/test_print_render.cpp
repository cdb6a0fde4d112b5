// Printed pages measured where the user sees them: each page is written as
// a PDF (ours, or what cups-pdf makes of the job), rasterised at 600 dpi and
// the ink located in millimetres of paper.
#include "font_substitutions.h"
#include "image_file.h"
#include "print_fixture.h"
#include "print_job.h"
#include "print_render.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace printfx;

namespace {

enum class Output { File, CupsPdf };

PrintPage a4(int orientation)
{
    PrintPage page;
    page.orientation = orientation;
    return page;
}

// Marks near the four corners, in the middle and at 277 mm down the page.
QVector<QPoint> marksFor(QSize pageTw)
{
    const int w = pageTw.width(), h = pageTw.height();
    return {{1000, 1000}, {w - 1000, 1000}, {w / 2, h / 2}, {1000, h - 1000}, {w - 1000, h - 1000},
            {3000, std::min(h - 300, 15706)}};
}

Document markedPage(const QVector<QPoint> &marks)
{
    Document doc;
    for (const QPoint &m : marks)
        addMark(doc, m.x(), m.y());
    return doc;
}

// Prints the page to our PDF file or through the cups-pdf queue and gives
// back the PDF that came out; empty when none did.
QString printed(const Document &doc, const PrintPage &page, Output output, const QTemporaryDir &dir,
                PrintResult *result = nullptr)
{
    if (output == Output::File) {
        const QString pdf = dir.filePath(QStringLiteral("page-%1.pdf").arg(QDateTime::currentMSecsSinceEpoch()));
        const PrintResult r = WritePrintPdf(doc, page, pdf);
        if (result)
            *result = r;
        return r.ok() ? pdf : QString();
    }
    const std::optional<QueueDescription> queue = DescribeQueue(QStringLiteral("PelorinPDF"));
    if (!queue)
        return {};
    PrinterSettings settings = DefaultPrinterSettings(*queue);
    settings.dmOrientation = page.orientation;
    settings.dmPaperSize = page.paperCode;
    const PrintRunResult run = PrintToQueue(doc, page, *queue, settings, dir.path());
    if (result)
        *result = run.render;
    return run.printed ? cupsPdfOf(run.jobId) : QString();
}

// The raster of a landscape page that came back on portrait paper, turned
// back so that the page reads as it was drawn.
QImage upright(const QImage &raster, bool landscape)
{
    if (landscape == (raster.width() > raster.height()))
        return raster;
    return raster.transformed(QTransform().rotate(90));
}

QImage formPicture(QSize px, QRectF markerMm, QSizeF pictureMm)
{
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const double sx = px.width() / pictureMm.width(), sy = px.height() / pictureMm.height();
    p.fillRect(QRectF(markerMm.x() * sx, markerMm.y() * sy, markerMm.width() * sx, markerMm.height() * sy), Qt::black);
    return img;
}

}  // namespace

class TestPrintRender : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        InstallFontSubstitutions();
        QImageReader::setAllocationLimit(1024);
    }

    void vectorMarksLandOnTheirPlaces_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<double>("shiftXmm");
        QTest::addColumn<double>("shiftYmm");
        QTest::addColumn<int>("movedXtw");
        QTest::addColumn<int>("movedYtw");
        QTest::addColumn<Output>("output");
        QTest::newRow("portrait, PDF") << 1 << 0.0 << 0.0 << 0 << 0 << Output::File;
        QTest::newRow("portrait, PDF, shifted") << 1 << 1.5 << -1.5 << 85 << -85 << Output::File;
        QTest::newRow("landscape, PDF") << 2 << 0.0 << 0.0 << 0 << 0 << Output::File;
        QTest::newRow("landscape, PDF, shifted") << 2 << -1.5 << 1.5 << -85 << 85 << Output::File;
        QTest::newRow("orientation 0 prints portrait") << 0 << 0.0 << 0.0 << 0 << 0 << Output::File;
        QTest::newRow("portrait, cups-pdf") << 1 << 0.0 << 0.0 << 0 << 0 << Output::CupsPdf;
        QTest::newRow("portrait, cups-pdf, shifted") << 1 << 1.5 << -1.5 << 85 << -85 << Output::CupsPdf;
        QTest::newRow("landscape, cups-pdf") << 2 << 0.0 << 0.0 << 0 << 0 << Output::CupsPdf;
    }

    void vectorMarksLandOnTheirPlaces()
    {
        QFETCH(int, orientation);
        QFETCH(double, shiftXmm);
        QFETCH(double, shiftYmm);
        QFETCH(int, movedXtw);
        QFETCH(int, movedYtw);
        QFETCH(Output, output);
        if (output == Output::CupsPdf && !haveCups())
            QSKIP("no private CUPS server (run through scripts/test.sh or tests/cups/with_cups.sh)");

        PrintPage page = a4(orientation);
        page.shiftXtw = int(std::floor(shiftXmm * 56.7 + 0.5));
        page.shiftYtw = int(std::floor(shiftYmm * 56.7 + 0.5));
        QCOMPARE(page.shiftXtw, movedXtw);
        const bool landscape = orientation == 2;
        const QSize pageTw = landscape ? QSize(16840, 11907) : QSize(11907, 16840);
        const QVector<QPoint> marks = marksFor(pageTw);
        const QString pdf = printed(markedPage(marks), page, output, dir_);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(imageCount(pdf), 0);
        const QImage raster = upright(rasterise(pdf), landscape);
        QVERIFY(!raster.isNull());
        QCOMPARE(raster.width() > raster.height(), landscape);

        for (const QPoint &m : marks) {
            const double xMm = mmOfTw(m.x() + movedXtw), yMm = mmOfTw(m.y() + movedYtw);
            const Ink ink = markAt(raster, xMm, yMm);
            QVERIFY2(ink.found, qPrintable(QStringLiteral("no mark near %1, %2 mm").arg(xMm).arg(yMm)));
            const QString where = QStringLiteral("mark at %1, %2 mm printed at %3, %4 mm")
                                      .arg(xMm, 0, 'f', 3).arg(yMm, 0, 'f', 3)
                                      .arg(ink.centreXMm, 0, 'f', 3).arg(ink.centreYMm, 0, 'f', 3);
            QVERIFY2(std::abs(ink.centreXMm - xMm) <= 0.05 && std::abs(ink.centreYMm - yMm) <= 0.05,
                     qPrintable(where));
        }
    }

    // A check mark sends the page through the page bitmap: one full-page
    // picture, the marks inside it within 0.05 mm of their place, as on the
    // vector path (the bitmap's half-pixel ink offset taken back), including
    // the one at 277 mm where a bitmap sized by pixels used to drift.
    void rasterPathPrintsOnePagePicture_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("portrait") << 1;
        QTest::newRow("landscape") << 2;
    }

    void rasterPathPrintsOnePagePicture()
    {
        QFETCH(int, orientation);
        const bool landscape = orientation == 2;
        const QSize pageTw = landscape ? QSize(16840, 11907) : QSize(11907, 16840);
        const QVector<QPoint> marks = marksFor(pageTw);
        Document doc = markedPage(marks);
        const int r = doc.items.append();
        doc.items.Kind(r) = int(ItemKind::CheckMark);
        doc.items.X1(r) = 6000;
        doc.items.Y1(r) = 3000;
        doc.items.X2(r) = 6630;
        doc.items.Y2(r) = 3615;
        doc.items.ColorOrKey(r) = doc.items.KeyGreen(r) = doc.items.KeyBlue(r) = 255;
        QVERIFY(NeedsRasterPath(doc.items));

        PrintPage page = a4(orientation);
        page.path = PrintPath::Raster;
        PrintResult result;
        const QString pdf = printed(doc, page, Output::File, dir_, &result);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(result.rasterFactor, 4.0);
        QCOMPARE(imageCount(pdf), 1);
        const QImage raster = rasterise(pdf);
        for (const QPoint &m : marks) {
            const Ink ink = markAt(raster, mmOfTw(m.x()), mmOfTw(m.y()));
            QVERIFY(ink.found);
            QVERIFY2(std::abs(ink.centreXMm - mmOfTw(m.x())) <= 0.05 && std::abs(ink.centreYMm - mmOfTw(m.y())) <= 0.05,
                     qPrintable(QStringLiteral("%1, %2 mm printed at %3, %4")
                                    .arg(mmOfTw(m.x())).arg(mmOfTw(m.y())).arg(ink.centreXMm).arg(ink.centreYMm)));
        }
        const Ink tick = MeasureInk(raster, kMmPerPx, QRectF(mmOfTw(6000), mmOfTw(3000), mmOfTw(630), mmOfTw(615)));
        QVERIFY(tick.found);
    }

    // The bitmap steps down until it fits the memory given; with no room
    // at all nothing is printed and the caller hears so.
    void rasterBitmapFitsItsBudget_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("written");
        QTest::newRow("plenty") << qint64(256) << 4.0 << true;
        QTest::newRow("30 MB") << qint64(30) << 2.8 << true;
        QTest::newRow("4 MB") << qint64(4) << 1.0 << true;
        QTest::newRow("none") << qint64(1) << 0.0 << false;
    }

    void rasterBitmapFitsItsBudget()
    {
        QFETCH(qint64, budget);
        QFETCH(double, factor);
        QFETCH(bool, written);
        PrintPage page = a4(1);
        page.path = PrintPath::Raster;
        page.rasterBudgetBytes = budget << 20;
        const QString pdf = dir_.filePath(QStringLiteral("budget.pdf"));
        QFile::remove(pdf);
        const PrintResult r = WritePrintPdf(markedPage({{2000, 2000}}), page, pdf);
        QCOMPARE(r.ok(), written);
        QCOMPARE(QFileInfo::exists(pdf), written);
        QCOMPARE(r.rasterFactor, factor);
        if (written)
            QVERIFY(qint64(r.bitmapPx.width()) * r.bitmapPx.height() * 4 <= budget << 20);
    }

    // The form prints only when asked, and where the canvas shows it: an
    // upright form as it is, a landscape one turned a quarter to the left.
    void formPrintsWhereTheCanvasShowsIt_data()
    {
        QTest::addColumn<bool>("landscapePicture");
        QTest::addColumn<bool>("raster");
        QTest::addColumn<bool>("withForm");
        QTest::addColumn<QPointF>("markerMm");   // expected centre on the paper
        QTest::addColumn<QString>("format");     // the form's file: PNG, or the BMP work copy
        const QPointF upright(25, 35), turned(25, 297 - 35);
        QTest::newRow("items only") << false << false << false << upright << "png";
        QTest::newRow("items only, raster") << false << true << false << upright << "bmp";
        QTest::newRow("form, vector") << false << false << true << upright << "png";
        QTest::newRow("form, raster") << false << true << true << upright << "png";
        QTest::newRow("form, raster, work copy") << false << true << true << upright << "bmp";
        QTest::newRow("landscape form, vector") << true << false << true << turned << "bmp";
        QTest::newRow("landscape form, raster") << true << true << true << turned << "png";
        QTest::newRow("landscape form, raster, work copy") << true << true << true << turned << "bmp";
    }

    void formPrintsWhereTheCanvasShowsIt()
    {
        QFETCH(bool, landscapePicture);
        QFETCH(bool, raster);
        QFETCH(bool, withForm);
        QFETCH(QPointF, markerMm);
        QFETCH(QString, format);
        // A 10 mm square 20 mm from the left and 30 mm from the top of an
        // upright form (30 and 20 mm on a landscape one): 150 dpi, or as the
        // work copy of a 400-dpi scan, finer than the page bitmap.
        const QSize upPx = format == QLatin1String("bmp") ? QSize(3307, 4677) : QSize(1240, 1754);
        const QImage form = landscapePicture
                                ? formPicture(upPx.transposed(), QRectF(30, 20, 10, 10), QSizeF(297, 210))
                                : formPicture(upPx, QRectF(20, 30, 10, 10), QSizeF(210, 297));
        const QString formPath = dir_.filePath((landscapePicture ? "wide." : "tall.") + format);
        QVERIFY(format == QLatin1String("bmp") ? imaging::SaveBmp24(formPath, form) : form.save(formPath));

        PrintPage page = a4(1);
        page.formPath = formPath;
        page.withForm = withForm;
        page.path = raster ? PrintPath::Raster : PrintPath::Vector;
        const QString pdf = printed(markedPage({{8000, 8000}}), page, Output::File, dir_);
        QVERIFY(!pdf.isEmpty());
        const QImage paper = rasterise(pdf);
        QVERIFY(markAt(paper, mmOfTw(8000), mmOfTw(8000)).found);
        const Ink marker = MeasureInk(paper, kMmPerPx, QRectF(markerMm.x() - 8, markerMm.y() - 8, 16, 16), 0.5);
        QCOMPARE(marker.found, withForm);
        if (withForm)
            QVERIFY2(std::abs(marker.centreXMm - markerMm.x()) <= 0.1 && std::abs(marker.centreYMm - markerMm.y()) <= 0.1,
                     qPrintable(QStringLiteral("marker at %1, %2").arg(marker.centreXMm).arg(marker.centreYMm)));
    }

    // On landscape paper other than A4 an upright form, turned a quarter to
    // the right, keeps its foot on the paper's foot, as the canvas shows it.
    void uprightFormKeepsItsFootOnLandscapeB5_data()
    {
        QTest::addColumn<bool>("raster");
        QTest::newRow("vector") << false;
        QTest::newRow("raster") << true;
    }

    void uprightFormKeepsItsFootOnLandscapeB5()
    {
        QFETCH(bool, raster);
        // The marker's centre 150 mm from the left and 97 mm from the top of
        // the upright form; turned, 200 mm from the left and 150 mm down the
        // A4 page, which stands 1547 twips above the B5 paper's top edge.
        const QImage form = formPicture(QSize(1240, 1754), QRectF(145, 92, 10, 10), QSizeF(210, 297));
        const QString formPath = dir_.filePath(QStringLiteral("b5.png"));
        QVERIFY(form.save(formPath));
        PrintPage page = a4(2);
        page.paperCode = 13;
        page.paperPt = QSizeF(518, 727);
        page.formPath = formPath;
        page.withForm = true;
        page.path = raster ? PrintPath::Raster : PrintPath::Vector;
        const QString pdf = printed(markedPage({{2000, 2000}}), page, Output::File, dir_);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pageSizePt(pdf), QSizeF(727, 518));
        const QImage paper = rasterise(pdf);
        const QPointF expected(200, 150 - mmOfTw(1547));
        const Ink marker = MeasureInk(paper, kMmPerPx, QRectF(expected.x() - 8, expected.y() - 8, 16, 16), 0.5);
        QVERIFY(marker.found);
        QVERIFY2(std::abs(marker.centreXMm - expected.x()) <= 0.1 && std::abs(marker.centreYMm - expected.y()) <= 0.1,
                 qPrintable(QStringLiteral("marker at %1, %2").arg(marker.centreXMm).arg(marker.centreYMm)));
        QVERIFY(markAt(paper, mmOfTw(2000), mmOfTw(2000)).found);
    }

    // "AB" CR LF "CD" at 10 points: the second line one pitch (200 twips)
    // further, down when upright, to the right when turned by 90 degrees;
    // the text stays text.
    void textLinesKeepTheirPitch_data()
    {
        QTest::addColumn<int>("angle");
        QTest::newRow("upright") << 0;
        QTest::newRow("turned 90") << 90;
    }

    void textLinesKeepTheirPitch()
    {
        QFETCH(int, angle);
        Document doc;
        TextBox box;
        box.caption = QStringLiteral("AB\r\nCD");
        box.fontName = QStringLiteral("ＭＳ 明朝");
        box.fontSize = 10;
        box.leftTw = 2835;
        box.topTw = 5670;
        box.rotationAngle = angle;
        doc.textBoxes = {box};
        const QString pdf = printed(doc, a4(1), Output::File, dir_);
        QVERIFY(!pdf.isEmpty());
        const QString words = text(pdf);
        QVERIFY2(words.contains("AB") && words.contains("CD"), qPrintable(words));

        const QImage paper = rasterise(pdf);
        const double x = mmOfTw(2835), y = mmOfTw(5670), pitch = mmOfTw(200);
        Ink first, second;
        if (angle == 0) {
            first = MeasureInk(paper, kMmPerPx, QRectF(x - 1, y, 20, pitch));
            second = MeasureInk(paper, kMmPerPx, QRectF(x - 1, y + pitch, 20, pitch));
            QVERIFY(first.found && second.found);
            QVERIFY2(std::abs(second.topMm - first.topMm - pitch) <= 0.1,
                     qPrintable(QStringLiteral("%1 mm apart").arg(second.topMm - first.topMm)));
        } else {
            first = MeasureInk(paper, kMmPerPx, QRectF(x, y - 20, pitch, 21));
            second = MeasureInk(paper, kMmPerPx, QRectF(x + pitch, y - 20, pitch, 21));
            QVERIFY(first.found && second.found);
            QVERIFY2(std::abs(second.leftMm - first.leftMm - pitch) <= 0.1,
                     qPrintable(QStringLiteral("%1 mm apart").arg(second.leftMm - first.leftMm)));
        }
    }

    // A white area drawn after a black line does not wipe the line out on
    // paper, as it does not on the canvas.
    void whiteAreasPaintUnderTheOtherItems()
    {
        Document doc;
        ItemTable &t = doc.items;
        int r = t.append();
        t.Kind(r) = int(ItemKind::Line);
        t.X1(r) = 2000, t.Y1(r) = 3000, t.X2(r) = 6000, t.Y2(r) = 3000;
        t.PenWidth(r) = 2;
        r = t.append();
        t.Kind(r) = int(ItemKind::FilledBox);
        t.X1(r) = 1500, t.Y1(r) = 2500, t.X2(r) = 6500, t.Y2(r) = 3500;
        t.PenWidth(r) = 1;
        t.ColorOrKey(r) = 15;
        for (PrintPath path : {PrintPath::Vector, PrintPath::Raster}) {
            PrintPage page = a4(1);
            page.path = path;
            const QString pdf = printed(doc, page, Output::File, dir_);
            QVERIFY(!pdf.isEmpty());
            QVERIFY(MeasureInk(rasterise(pdf), kMmPerPx, QRectF(mmOfTw(2000), mmOfTw(2800), 50, 10)).found);
        }
    }

    // JIS B5 through the queue: the page is the queue's own B5, and the
    // marks land on it unmoved.
    void jisB5MarksLandThroughTheQueue()
    {
        if (!haveCups())
            QSKIP("no private CUPS server");
        const std::optional<QueueDescription> queue = DescribeQueue(QStringLiteral("PelorinPDF"));
        QVERIFY(queue);
        const QueueMedia *b5 = MediaForPaper(*queue, 13);
        QVERIFY(b5);
        PrintPage page = a4(1);
        page.paperCode = 13;
        page.paperPt = b5->sizePt;
        const QVector<QPoint> marks = {{1000, 1000}, {9000, 1000}, {5000, 7000}, {1000, 13000}, {9000, 13500}};
        const QString pdf = printed(markedPage(marks), page, Output::CupsPdf, dir_);
        QVERIFY(!pdf.isEmpty());
        const QSizeF size = pageSizePt(pdf);
        QVERIFY2(std::abs(size.width() - b5->sizePt.width()) < 0.5 && std::abs(size.height() - b5->sizePt.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        const QImage raster = rasterise(pdf);
        for (const QPoint &m : marks) {
            const Ink ink = markAt(raster, mmOfTw(m.x()), mmOfTw(m.y()));
            QVERIFY(ink.found);
            QVERIFY2(std::abs(ink.centreXMm - mmOfTw(m.x())) <= 0.05 && std::abs(ink.centreYMm - mmOfTw(m.y())) <= 0.05,
                     qPrintable(QStringLiteral("%1, %2 printed at %3, %4")
                                    .arg(mmOfTw(m.x())).arg(mmOfTw(m.y())).arg(ink.centreXMm).arg(ink.centreYMm)));
        }
    }
};

QTEST_MAIN(TestPrintRender)
#include "test_print_render.moc"
