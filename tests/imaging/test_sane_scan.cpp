// Scanning through SANE with its own `test` backend. The backend reads its
// configuration once a process, so ctest runs each case on its own.
#include "image_file.h"
#include "sane_scanner.h"
#include "sane_test_config.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <thread>

using namespace imaging;

namespace {

ScanRequest a4(ScanColour colour, int dpi)
{
    ScanRequest r;
    r.device = QStringLiteral("test:0");
    r.colour = colour;
    r.dpi = dpi;
    return r;
}

// Lengths of the runs of equal grey along one row, first and last left out
// (they are cut by the page edge).
QList<int> innerRuns(const QImage &img, int y)
{
    QList<int> runs;
    int start = 0;
    const uchar *row = img.constScanLine(y);
    for (int x = 1; x <= img.width(); ++x)
        if (x == img.width() || (row[x] < 128) != (row[start] < 128)) {
            runs.append(x - start);
            start = x;
        }
    return runs.mid(1, runs.size() - 2);
}

}  // namespace

class TestSaneScan : public QObject {
    Q_OBJECT
private slots:
    void listsTheTestDevices()
    {
        SaneTestConfig config;
        const ScanDeviceList list = ListScanDevices();
        QVERIFY(list.ok);
        QStringList names;
        for (const ScanDevice &d : list.devices)
            names << d.name;
        QCOMPARE(names, (QStringList{"test:0", "test:1"}));
    }

    void listsNothingWithoutBackends()
    {
        SaneTestConfig config({}, false);
        const ScanDeviceList list = ListScanDevices();
        QVERIFY(list.ok);
        QVERIFY(list.devices.isEmpty());
    }

    // A4 grey at 300 dpi, the same pixels as scanimage gives for the page.
    void greyA4MatchesScanimage()
    {
        SaneTestConfig config;
        ScanControl control;
        const ScanResult r = ScanPage(a4(ScanColour::Grey, 300), control);
        QCOMPARE(r.status, ScanStatus::Scanned);
        QCOMPARE(r.page.size(), QSize(2480, 3507));
        QCOMPARE(r.page.format(), QImage::Format_Grayscale8);
        QCOMPARE(r.dpi, 300.0);
        QCOMPARE(DpiX(r.page), 300.0);
        QCOMPARE(control.bytesRead(), control.bytesExpected());
        // The grid's squares are 10 mm: 118.1 px at 300 dpi.
        for (int y : {60, 1700, 3450})
            for (int run : innerRuns(r.page, y))
                QVERIFY2(std::abs(run - 118.1) <= 1, qPrintable(QString::number(run)));

        // scanimage itself now and then hangs as it ends on a loaded machine
        // (the test backend leaves the loader's lock taken in sane_exit): a
        // run that has not ended in a minute is stopped and made again.
        QByteArray page;
        for (int attempt = 0; attempt < 3 && page.isEmpty(); ++attempt) {
            QProcess scanimage;
            scanimage.start("scanimage", {"-d", "test:0", "--mode", "Gray", "--depth", "8", "--resolution", "300",
                                          "-l", "0", "-t", "0", "-x", "210", "-y", "297", "--format=pnm"});
            if (scanimage.waitForFinished(60000)) {
                page = scanimage.readAllStandardOutput();
            } else {
                scanimage.kill();
                scanimage.waitForFinished();
            }
        }
        QImage theirs;
        QVERIFY(theirs.loadFromData(page, "PGM"));
        theirs = theirs.convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(theirs.size(), r.page.size());
        for (int y = 0; y < theirs.height(); ++y)
            QVERIFY(std::memcmp(theirs.constScanLine(y), r.page.constScanLine(y), std::size_t(theirs.width())) == 0);
    }

    void colourA4At600()
    {
        SaneTestConfig config({{"test-picture", "\"Color pattern\""}});
        ScanControl control;
        const ScanResult r = ScanPage(a4(ScanColour::Colour, 600), control);
        QCOMPARE(r.status, ScanStatus::Scanned);
        QCOMPARE(r.page.size(), QSize(4960, 7015));
        QCOMPARE(r.page.format(), QImage::Format_RGB888);
        QCOMPARE(r.page.depth(), 24);
        QCOMPARE(r.dpi, 600.0);
    }

    // A device whose bed is smaller than A4: the area is clipped to it and
    // the page is what the device gives.
    void areaIsClippedToTheBed()
    {
        SaneTestConfig config({{"geometry_max", "200.0"}});
        ScanControl control;
        const ScanResult r = ScanPage(a4(ScanColour::Grey, 100), control);
        QCOMPARE(r.status, ScanStatus::Scanned);
        QCOMPARE(r.page.size(), QSize(787, 787));
    }

    // The cancel comes from another thread while the device is reading
    // slowly (a byte a read).
    void cancelMidScan()
    {
        SaneTestConfig config({
                               {"read-limit", "true"}, {"read-limit-size", "1"}});
        ScanControl control;
        std::thread watcher([&] {
            QElapsedTimer t;
            t.start();
            while (control.bytesRead() == 0 && t.elapsed() < 60000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            control.cancel();
            control.cancel();  // a second press is harmless
        });
        QElapsedTimer t;
        t.start();
        const ScanResult r = ScanPage(a4(ScanColour::Grey, 300), control);
        watcher.join();
        QCOMPARE(r.status, ScanStatus::Cancelled);
        QVERIFY(r.page.isNull());
        QVERIFY(control.bytesRead() < control.bytesExpected());
        QVERIFY(t.elapsed() < 30000);
    }

    void deviceFaults_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("status");
        QTest::newRow("jammed") << QByteArray("\"SANE_STATUS_JAMMED\"") << int(ScanStatus::DeviceError);
        QTest::newRow("io error") << QByteArray("\"SANE_STATUS_IO_ERROR\"") << int(ScanStatus::DeviceError);
        QTest::newRow("no memory") << QByteArray("\"SANE_STATUS_NO_MEM\"") << int(ScanStatus::OutOfMemory);
        // The page ends before its last byte: no page at all.
        QTest::newRow("early end") << QByteArray("\"SANE_STATUS_EOF\"") << int(ScanStatus::DeviceError);
    }
    void deviceFaults()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, status);
        SaneTestConfig config({{"read-status-code", code}});
        ScanControl control;
        const ScanResult r = ScanPage(a4(ScanColour::Grey, 300), control);
        QCOMPARE(int(r.status), status);
        QVERIFY(r.page.isNull());
    }

    // A hand scanner does not know the page's length beforehand: its page
    // is the whole lines it sent.
    void handScannerGivesWholeLines()
    {
        SaneTestConfig config({{"hand-scanner", "true"}});
        ScanControl control;
        const ScanResult r = ScanPage(a4(ScanColour::Grey, 100), control);
        QCOMPARE(r.status, ScanStatus::Scanned);
        QCOMPARE(control.bytesExpected(), 0);
        QVERIFY(r.page.height() > 0);
        QCOMPARE(qint64(r.page.width()) * r.page.height(), control.bytesRead());
    }

    void unknownDeviceIsADeviceError()
    {
        SaneTestConfig config;
        ScanRequest request = a4(ScanColour::Grey, 300);
        request.device = QStringLiteral("test:7");
        ScanControl control;
        QCOMPARE(ScanPage(request, control).status, ScanStatus::DeviceError);
    }
};

QTEST_GUILESS_MAIN(TestSaneScan)
#include "test_sane_scan.moc"
