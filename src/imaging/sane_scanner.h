// Scanners through SANE. Every call here blocks and is meant for a worker
// thread: listing the devices can take seconds (each backend probes its
// buses), and a page takes as long as the scanner does. Calls into the
// library are serialised; only the cancel of a running scan comes from
// another thread, as SANE allows. libsane is opened on first use: a SANE
// function called here for the first time is added to sane_library.cpp.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace imaging {

struct ScanDevice {
    QString name;         // what sane_open takes, e.g. "test:0"
    QString description;  // vendor and model, for the reader
};

struct ScanDeviceList {
    bool ok = false;      // the library could be started and asked
    QList<ScanDevice> devices;
    QString error;        // the library's words when !ok
};

ScanDeviceList ListScanDevices();

enum class ScanColour { Grey, Colour };

// One page as the program asks for it. The area is in millimetres from the
// top-left corner of the bed; it is clipped to what the device offers.
struct ScanRequest {
    QString device;       // empty: the first device the library finds
    ScanColour colour = ScanColour::Grey;
    int dpi = 300;
    QRectF areaMm{0, 0, 210, 297};
};

enum class ScanStatus {
    Scanned,
    Cancelled,     // the user's cancel; nothing else is wrong
    DeviceError,   // the device failed or could not be opened (worth one more try)
    OutOfMemory,   // the device or this program ran out of memory
    Unsupported,   // the device sends pages in a form this program does not read
};

struct ScanResult {
    ScanStatus status = ScanStatus::DeviceError;
    QString detail;  // the library's words for a failure
    // The whole page (Grayscale8 or RGB888) with the resolution the device
    // chose; null unless Scanned. A page that ended early is no page.
    QImage page;
    double dpi = 0;
};

// Shared between the thread that scans and the one that watches: progress
// in bytes and the cancel. cancel() may be called from any thread, at any
// time, any number of times; it never waits for the scanner.
class ScanControl {
public:
    ScanControl();
    ~ScanControl();
    ScanControl(const ScanControl &) = delete;
    ScanControl &operator=(const ScanControl &) = delete;

    void cancel();
    bool cancelRequested() const { return cancel_.load(); }
    qint64 bytesRead() const { return read_.load(); }
    qint64 bytesExpected() const { return expected_.load(); }  // 0 while unknown

private:
    friend ScanResult ScanPage(const ScanRequest &, ScanControl &);
    struct Shared;
    std::atomic<bool> cancel_{false};
    std::atomic<qint64> read_{0};
    std::atomic<qint64> expected_{0};
    std::shared_ptr<Shared> shared_;
};

// Scans one page. The device's option descriptors are read again whenever a
// setting makes it reload them; a value the device rounds is accepted and
// the resolution it chose is read back. Returns Scanned only with every byte
// of the page (for a device that does not know the page length beforehand:
// whole lines).
ScanResult ScanPage(const ScanRequest &request, ScanControl &control);

}  // namespace imaging
