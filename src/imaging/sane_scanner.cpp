#include "sane_scanner.h"

#include "image_file.h"

#include <dirent.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace imaging {

namespace {

// SANE backends are not thread-safe: one user of the library at a time.
std::mutex &libraryMutex()
{
    static std::mutex m;
    return m;
}

// The library is started on first use and stays started until the program
// ends: some backends (the test backend among them) read their
// configuration only at the first start of a process, and a start with the
// stock backends costs seconds. Holding a SaneLibrary is holding the library.
class SaneLibrary {
public:
    SaneLibrary()
    {
        static Started started;
        if (!started.ok) {
            status_ = sane_init(nullptr, nullptr);
            started.ok = status_ == SANE_STATUS_GOOD;
        }
    }
    bool ok() const { return status_ == SANE_STATUS_GOOD; }
    SANE_Status status() const { return status_; }

private:
    struct Started {
        bool ok = false;
        ~Started()
        {
            if (ok)
                sane_exit();
        }
    };
    std::lock_guard<std::mutex> lock_{libraryMutex()};
    SANE_Status status_ = SANE_STATUS_GOOD;
};

QString statusText(SANE_Status s) { return QString::fromLocal8Bit(sane_strstatus(s)); }

ScanStatus failureOf(SANE_Status s)
{
    switch (s) {
    case SANE_STATUS_CANCELLED:
        return ScanStatus::Cancelled;
    case SANE_STATUS_NO_MEM:
        return ScanStatus::OutOfMemory;
    default:
        return ScanStatus::DeviceError;
    }
}

ScanResult failed(ScanStatus status, const QString &detail)
{
    ScanResult r;
    r.status = status;
    r.detail = detail;
    return r;
}

// Options are looked up by name at every use: a setting may make the
// device reload its descriptors, and their numbers and ranges may change.
class DeviceOptions {
public:
    explicit DeviceOptions(SANE_Handle h) : h_(h) {}

    // The option's number and descriptor, or 0 when the device lacks it or
    // it cannot be set now.
    SANE_Int find(const char *name, const SANE_Option_Descriptor **out) const
    {
        SANE_Int count = 0;
        if (sane_control_option(h_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return 0;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor *d = sane_get_option_descriptor(h_, i);
            if (d && d->name && std::strcmp(d->name, name) == 0) {
                if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
                    return 0;
                *out = d;
                return i;
            }
        }
        return 0;
    }

    // A number option (INT or FIXED) set as near to `value` as the device
    // allows, in the option's own unit. The value the device took is
    // returned; nothing when the option is missing or refused.
    std::optional<double> setNumber(const char *name, double value)
    {
        const SANE_Option_Descriptor *d = nullptr;
        const SANE_Int n = find(name, &d);
        if (!n || d->size < SANE_Int(sizeof(SANE_Word)) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
            return std::nullopt;
        const bool fixed = d->type == SANE_TYPE_FIXED;
        auto toWord = [fixed](double v) { return fixed ? SANE_FIX(v) : SANE_Word(std::lround(v)); };
        auto fromWord = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
        SANE_Word word = toWord(value);
        if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
            const SANE_Range *r = d->constraint.range;
            word = std::clamp(word, r->min, r->max);
            if (r->quant > 0)
                word = r->min + SANE_Word(std::lround(double(word - r->min) / r->quant)) * r->quant;
            word = std::min(word, r->max);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
            const SANE_Word *list = d->constraint.word_list;
            SANE_Word best = list[0] > 0 ? list[1] : word;
            for (SANE_Int i = 1; i <= list[0]; ++i)
                if (std::abs(fromWord(list[i]) - value) < std::abs(fromWord(best) - value))
                    best = list[i];
            word = best;
        }
        // Options of more than one word (per-channel values) get the same value in each.
        std::vector<SANE_Word> words(std::size_t(d->size) / sizeof(SANE_Word), word);
        if (!set(n, words.data()))
            return std::nullopt;
        return getNumber(name);
    }

    std::optional<double> getNumber(const char *name) const
    {
        const SANE_Option_Descriptor *d = nullptr;
        SANE_Int count = 0;
        if (sane_control_option(h_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return std::nullopt;
        for (SANE_Int i = 1; i < count; ++i) {
            d = sane_get_option_descriptor(h_, i);
            if (!d || !d->name || std::strcmp(d->name, name) != 0 || !SANE_OPTION_IS_ACTIVE(d->cap))
                continue;
            if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)
                return std::nullopt;
            std::vector<SANE_Word> words(std::max<std::size_t>(1, std::size_t(d->size) / sizeof(SANE_Word)));
            if (sane_control_option(h_, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
                return std::nullopt;
            return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(words[0]) : double(words[0]);
        }
        return std::nullopt;
    }

    // A string option set to the first of the device's choices that matches
    // one of `wanted` (any case).
    bool setChoice(const char *name, std::initializer_list<const char *> wanted)
    {
        const SANE_Option_Descriptor *d = nullptr;
        const SANE_Int n = find(name, &d);
        if (!n || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            return false;
        for (const char *w : wanted)
            for (const SANE_String_Const *s = d->constraint.string_list; s && *s; ++s)
                if (qstricmp(*s, w) == 0) {
                    std::vector<char> value(std::max<std::size_t>(std::size_t(d->size), std::strlen(*s) + 1), 0);
                    std::memcpy(value.data(), *s, std::strlen(*s));
                    return set(n, value.data());
                }
        return false;
    }

    // The unit of a geometry option (mm or pixels), MM when unknown.
    SANE_Unit unitOf(const char *name) const
    {
        const SANE_Option_Descriptor *d = nullptr;
        return find(name, &d) ? d->unit : SANE_UNIT_MM;
    }

private:
    // INEXACT and RELOAD_* need no more than the look-up by name already does.
    bool set(SANE_Int n, void *value)
    {
        SANE_Int info = 0;
        return sane_control_option(h_, n, SANE_ACTION_SET_VALUE, value, &info) == SANE_STATUS_GOOD;
    }

    SANE_Handle h_;
};

void applyRequest(DeviceOptions &options, const ScanRequest &request, double *dpiOut)
{
    if (request.colour == ScanColour::Colour)
        options.setChoice(SANE_NAME_SCAN_MODE, {SANE_VALUE_SCAN_MODE_COLOR, "Colour", "RGB", "24bit Color"});
    else
        options.setChoice(SANE_NAME_SCAN_MODE, {SANE_VALUE_SCAN_MODE_GRAY, "Grey", "Greyscale", "Grayscale", "8bit Gray"});
    options.setNumber(SANE_NAME_BIT_DEPTH, 8);
    std::optional<double> dpi = options.setNumber(SANE_NAME_SCAN_RESOLUTION, request.dpi);
    if (!dpi) {
        // Devices with separate axes and no common resolution.
        dpi = options.setNumber(SANE_NAME_SCAN_X_RESOLUTION, request.dpi);
        options.setNumber(SANE_NAME_SCAN_Y_RESOLUTION, request.dpi);
    }
    if (!dpi)
        dpi = options.getNumber(SANE_NAME_SCAN_RESOLUTION);
    *dpiOut = dpi ? *dpi : request.dpi;

    const double pxPerMm = *dpiOut / 25.4;
    auto geometry = [&](const char *name, double mm) {
        const double v = options.unitOf(name) == SANE_UNIT_PIXEL ? mm * pxPerMm : mm;
        options.setNumber(name, v);
    };
    geometry(SANE_NAME_SCAN_TL_X, request.areaMm.left());
    geometry(SANE_NAME_SCAN_TL_Y, request.areaMm.top());
    geometry(SANE_NAME_SCAN_BR_X, request.areaMm.right());
    geometry(SANE_NAME_SCAN_BR_Y, request.areaMm.bottom());
}

// The device's bytes as a picture: grey or RGB, 1, 8 or 16 bits a sample.
QImage pictureFrom(const std::vector<uchar> &data, const SANE_Parameters &p, int lines, double dpi)
{
    const bool rgb = p.format == SANE_FRAME_RGB;
    const int w = p.pixels_per_line;
    QImage img(w, lines, rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (img.isNull())
        return img;
    const int samples = rgb ? 3 : 1;
    for (int y = 0; y < lines; ++y) {
        const uchar *in = data.data() + qsizetype(y) * p.bytes_per_line;
        uchar *out = img.scanLine(y);
        if (p.depth == 8) {
            std::memcpy(out, in, std::size_t(w) * samples);
        } else if (p.depth == 16) {
            for (int i = 0; i < w * samples; ++i) {
                quint16 v;
                std::memcpy(&v, in + 2 * i, 2);  // the host's byte order
                out[i] = uchar(v >> 8);
            }
        } else {  // 1 bit: set bits are black
            for (int i = 0; i < w * samples; ++i)
                out[i] = (in[i >> 3] & (0x80 >> (i & 7))) ? 0 : 255;
        }
    }
    SetDpi(img, dpi, dpi);
    return img;
}

}  // namespace

// A cancel that comes hard on the heels of sane_start can hang backends
// whose reader thread is cancelled while it is still setting up (SANE's
// thread helper cancels asynchronously: caught inside malloc, the thread
// leaves the heap locked for good). Every cancel of a started scan waits
// until this long after the start, unless the page was read to its end.
// 20 ms was enough on an idle machine and hung a loaded one; a cancel a
// quarter of a second late is not noticed.
constexpr auto kSettleAfterStart = std::chrono::milliseconds(250);

namespace {

// The threads of this process.
int threadCount()
{
    int n = 0;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (const dirent *e = readdir(tasks))
            n += e->d_name[0] != '.';
        closedir(tasks);
    }
    return n;
}

// Backends that read on a thread of their own (the test backend among
// them, through SANE's thread helper) have sane_cancel cancel that thread
// asynchronously, even when it has sent the whole page and is ending:
// caught inside the loader as it ends, it leaves the loader's lock taken
// and the next dlsym or dlopen of the process hangs for good (scanimage
// hangs the same way in sane_exit). After the last byte the reader is given
// the moment it needs to end before the cancel; a second at the most, for a
// thread of ours started meanwhile.
void waitForThreadsToEnd(int threadsBefore)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (threadCount() > threadsBefore && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

struct ScanControl::Shared {
    std::mutex m;
    SANE_Handle handle = nullptr;
    std::chrono::steady_clock::time_point started{};  // of the running scan; epoch before it

    void settle() const
    {
        if (started.time_since_epoch().count() != 0)
            std::this_thread::sleep_until(started + kSettleAfterStart);
    }
};

ScanControl::ScanControl() : shared_(std::make_shared<Shared>()) {}
ScanControl::~ScanControl() = default;

void ScanControl::cancel()
{
    if (cancel_.exchange(true))
        return;
    // sane_cancel may take its time: it runs on a thread of its own, and the
    // handle stays open until it has returned.
    std::thread([s = shared_] {
        std::lock_guard<std::mutex> lock(s->m);
        if (s->handle) {
            s->settle();
            sane_cancel(s->handle);
        }
    }).detach();
}

ScanDeviceList ListScanDevices()
{
    ScanDeviceList list;
    SaneLibrary library;
    if (!library.ok()) {
        list.error = statusText(library.status());
        return list;
    }
    const SANE_Device **devices = nullptr;
    const SANE_Status s = sane_get_devices(&devices, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) {
        list.error = statusText(s);
        return list;
    }
    list.ok = true;
    for (const SANE_Device **d = devices; d && *d; ++d) {
        ScanDevice dev;
        dev.name = QString::fromLocal8Bit((*d)->name);
        dev.description = QStringLiteral("%1 %2").arg(QString::fromLocal8Bit((*d)->vendor),
                                                      QString::fromLocal8Bit((*d)->model)).trimmed();
        list.devices.append(dev);
    }
    return list;
}

ScanResult ScanPage(const ScanRequest &request, ScanControl &control)
{
    SaneLibrary library;
    if (!library.ok())
        return failed(ScanStatus::DeviceError, statusText(library.status()));
    if (control.cancelRequested())
        return failed(ScanStatus::Cancelled, {});

    SANE_Handle handle = nullptr;
    const QByteArray name = request.device.toLocal8Bit();
    SANE_Status s = sane_open(name.constData(), &handle);
    if (s != SANE_STATUS_GOOD)
        return failed(failureOf(s) == ScanStatus::Cancelled ? ScanStatus::DeviceError : failureOf(s), statusText(s));
    {
        std::lock_guard<std::mutex> lock(control.shared_->m);
        control.shared_->handle = handle;
    }
    auto close = [&] {
        {
            std::lock_guard<std::mutex> lock(control.shared_->m);
            control.shared_->handle = nullptr;
            control.shared_->settle();
        }
        sane_cancel(handle);
        sane_close(handle);
    };

    DeviceOptions options(handle);
    double dpi = request.dpi;
    applyRequest(options, request, &dpi);

    if (control.cancelRequested()) {
        close();
        return failed(ScanStatus::Cancelled, {});
    }
    {
        std::lock_guard<std::mutex> lock(control.shared_->m);
        control.shared_->started = std::chrono::steady_clock::now();
    }
    const int threadsBeforeStart = threadCount();
    s = sane_start(handle);
    if (s != SANE_STATUS_GOOD) {
        close();
        return failed(control.cancelRequested() ? ScanStatus::Cancelled : failureOf(s), statusText(s));
    }
    SANE_Parameters p{};
    s = sane_get_parameters(handle, &p);
    if (s != SANE_STATUS_GOOD) {
        close();
        return failed(failureOf(s), statusText(s));
    }
    const bool known = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
    if (!known || !p.last_frame || (p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixels_per_line <= 0
        || p.bytes_per_line <= 0 || p.pixels_per_line > kMaxSidePx) {
        close();
        return failed(ScanStatus::Unsupported, QStringLiteral("format %1, depth %2").arg(p.format).arg(p.depth));
    }
    const qint64 bpl = p.bytes_per_line;
    const qint64 maxLines = std::min<qint64>(kMaxSidePx, kMaxPixels / p.pixels_per_line);
    if (p.lines > maxLines) {
        close();
        return failed(ScanStatus::OutOfMemory, {});
    }
    const qint64 expected = p.lines > 0 ? bpl * p.lines : 0;
    control.expected_.store(expected);

    // A page of known length in 8-bit samples whose lines are laid out as
    // the picture's rows are read straight into the picture: no second
    // copy of the page, and no buffer cleared first only to be overwritten.
    QImage direct;
    if (expected > 0 && p.depth == 8) {
        direct = QImage(p.pixels_per_line, p.lines,
                        p.format == SANE_FRAME_RGB ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
        if (direct.isNull()) {
            close();
            return failed(ScanStatus::OutOfMemory, {});
        }
        if (direct.bytesPerLine() != bpl)
            direct = QImage();
    }
    std::vector<uchar> data;
    if (direct.isNull()) {
        try {
            data.resize(std::size_t(expected > 0 ? expected : bpl * 256));
        } catch (const std::bad_alloc &) {
            close();
            return failed(ScanStatus::OutOfMemory, {});
        }
    }
    uchar *buffer = direct.isNull() ? data.data() : direct.bits();
    qint64 capacity = direct.isNull() ? qint64(data.size()) : expected;

    qint64 got = 0;
    SANE_Status end = SANE_STATUS_GOOD;
    std::vector<uchar> spill(64 * 1024);
    while (!control.cancelRequested()) {
        const bool room = expected == 0 || got < expected;
        if (expected == 0 && got == capacity) {
            if (got / bpl >= maxLines) {
                end = SANE_STATUS_NO_MEM;
                break;
            }
            try {
                data.resize(data.size() * 2);
            } catch (const std::bad_alloc &) {
                end = SANE_STATUS_NO_MEM;
                break;
            }
            buffer = data.data();
            capacity = qint64(data.size());
        }
        // Bytes past the announced page are read and dropped.
        uchar *to = room ? buffer + got : spill.data();
        const SANE_Int want = SANE_Int(room ? std::min<qint64>(1 << 20, capacity - got) : qint64(spill.size()));
        SANE_Int len = 0;
        end = sane_read(handle, to, want, &len);
        if (end != SANE_STATUS_GOOD)
            break;
        if (room) {
            got += len;
            control.read_.store(got);
        }
    }
    const bool cancelled = control.cancelRequested();
    if (end == SANE_STATUS_EOF) {
        // The page is read to its end: the cancel that ends the scan need not
        // wait out the settle, only the end of the backend's reader thread.
        waitForThreadsToEnd(threadsBeforeStart);
        std::lock_guard<std::mutex> lock(control.shared_->m);
        control.shared_->started = {};
    }
    close();

    if (cancelled || end == SANE_STATUS_CANCELLED)
        return failed(ScanStatus::Cancelled, {});
    if (end != SANE_STATUS_EOF)
        return failed(failureOf(end), statusText(end));
    // A page counts only with all its bytes; a device that could not say
    // its length in advance counts in whole lines.
    int lines = 0;
    if (expected > 0) {
        if (got < expected)
            return failed(ScanStatus::DeviceError, QStringLiteral("short page: %1 of %2 bytes").arg(got).arg(expected));
        lines = p.lines;
    } else {
        lines = int(got / bpl);
        if (lines == 0)
            return failed(ScanStatus::DeviceError, QStringLiteral("empty page"));
    }
    ScanResult r;
    if (!direct.isNull()) {
        SetDpi(direct, dpi, dpi);
        r.page = direct;
    } else {
        r.page = pictureFrom(data, p, lines, dpi);
    }
    if (r.page.isNull())
        return failed(ScanStatus::OutOfMemory, {});
    r.status = ScanStatus::Scanned;
    r.dpi = dpi;
    return r;
}

}  // namespace imaging
