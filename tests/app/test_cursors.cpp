#include "program_cursors.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>

namespace {

// The numbers the tools ask for.
const int kUsed[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                     115, 116, 117, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130};

QImage pictureOf(int number)
{
    return QImage(ProgramCursorPath(number)).convertToFormat(QImage::Format_ARGB32);
}

bool isOpaque(const QImage &img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qAlpha(img.pixel(x, y)) == 255;
}

}  // namespace

class TestCursors : public QObject {
    Q_OBJECT
private slots:
    void everyToolsCursorLoads_data();
    void everyToolsCursorLoads();
    void unknownNumbersGiveTheArrow_data();
    void unknownNumbersGiveTheArrow();
    void noTwoToolsShareAPicture();
};

void TestCursors::everyToolsCursorLoads_data()
{
    QTest::addColumn<int>("number");
    for (int n : kUsed)
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestCursors::everyToolsCursorLoads()
{
    QFETCH(int, number);
    QVERIFY(HasProgramCursor(number));

    const QCursor cursor = ProgramCursor(number);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    const QPoint hot = cursor.hotSpot();
    QVERIFY2(QRect(0, 0, 32, 32).contains(hot), qPrintable(QStringLiteral("hot spot %1,%2").arg(hot.x()).arg(hot.y())));

    // The hot spot is on the drawing (the tip of the arrow, the centre of
    // the cross hair), not in a clear part of the picture.
    const QImage img = pictureOf(number);
    QCOMPARE(img.size(), QSize(32, 32));
    QVERIFY2(isOpaque(img, hot.x(), hot.y()), "the hot spot is a clear pixel");

    // Black ink and a white rim, so it shows on light and on dark forms;
    // and mostly clear, so it does not hide the form around the pointer.
    int black = 0, white = 0, clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) == 0)
                ++clear;
            else if (qGray(px) < 40)
                ++black;
            else if (qGray(px) > 215)
                ++white;
        }
    QVERIFY2(black >= 20, qPrintable(QString::number(black)));
    QVERIFY2(white >= 20, qPrintable(QString::number(white)));
    QVERIFY2(clear >= 32 * 32 / 3, qPrintable(QString::number(clear)));
    // Every inked pixel at the picture's edge aside, no black pixel
    // touches a clear one: the rim is unbroken.
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x) {
            if (qAlpha(img.pixel(x, y)) == 0 || qGray(img.pixel(x, y)) >= 40)
                continue;
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                QVERIFY2(qAlpha(img.pixel(x + d.x(), y + d.y())) != 0,
                         qPrintable(QStringLiteral("black at %1,%2 meets clear").arg(x).arg(y)));
        }
}

void TestCursors::unknownNumbersGiveTheArrow_data()
{
    QTest::addColumn<int>("number");
    // 118 ... 120 have no tool; the others are outside the range.
    for (int n : {0, 100, 118, 119, 120, 131, -115})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestCursors::unknownNumbersGiveTheArrow()
{
    QFETCH(int, number);
    QVERIFY(!HasProgramCursor(number));
    QVERIFY(ProgramCursorPath(number).isEmpty());
    QCOMPARE(ProgramCursor(number).shape(), Qt::ArrowCursor);
}

void TestCursors::noTwoToolsShareAPicture()
{
    // A picture copied under a second number would leave one tool wearing
    // another's cursor.
    QSet<QByteArray> seen;
    for (int n : kUsed) {
        const QImage img = pictureOf(n);
        const QByteArray bits(reinterpret_cast<const char *>(img.constBits()), int(img.sizeInBytes()));
        QVERIFY2(!seen.contains(bits), qPrintable(QString::number(n)));
        seen.insert(bits);
    }
    // The table names no number twice and no picture is left without a number.
    QSet<int> numbers;
    for (const ProgramCursorEntry &e : kProgramCursors)
        numbers.insert(e.number);
    QCOMPARE(numbers.size(), int(kProgramCursors.size()));
    QCOMPARE(numbers.size(), int(std::size(kUsed)));
}

QTEST_MAIN(TestCursors)
#include "test_cursors.moc"
