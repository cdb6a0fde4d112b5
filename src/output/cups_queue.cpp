/*
 * Finds print queues through libcups, describes their paper, trays and options, reads their state
 * and sends PDF jobs to them. DescribeQueue prefers the queue's PPD and turns to the printer's own
 * attributes for what the PPD does not give. The resulting QueueDescription is what MediaForPaper,
 * DefaultPrinterSettings and SubmitPdfJob work from, so it has to be made first. Paper is matched
 * by size in points throughout, with one shared tolerance. Nothing is cached between calls except
 * the table of known paper sizes, and the calls to the server block.
 */
#include "cups_queue.h"

#include "paper_names.h"
#include "tray_choice.h"

#include <QFile>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The PPD interface is marked deprecated, but it is the only one that gives
// a queue's trays, exact sizes and hardware margins as its driver knows them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Two sizes are the same paper when neither side differs by more than this
// (cups-pdf's JISB5 is 518 x 727 pt, JIS B5 itself 515.9 x 728.5).
constexpr double kSizeTolerancePt = 3.0;
// Hundredths of a millimetre, as CUPS gives sizes outside PPDs.
constexpr double kPointsPerHmm = 72.0 / 2540.0;
// How long the diagnosis of an unreachable server waits for its connection.
constexpr int kConnectTimeoutMs = 10000;
// How long a printer asked directly for its loaded paper may take: the
// print dialog waits for it.
constexpr int kDeviceConnectTimeoutMs = 3000;
// In seconds, as httpSetTimeout takes it, while the connection limit above is in milliseconds.
constexpr double kDeviceAnswerTimeoutS = 5.0;

// libcups gives null for an option or attribute that is absent. Here that becomes an empty string,
// which the callers test for.
QString fromCups(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// Owns the destination list for one scope. Each construction asks the server again, and the count
// must go back with the list because cupsFreeDests walks that many entries. Copying is barred
// since two owners would free the same list.
struct Dests {
    cups_dest_t *list = nullptr;
    int count = 0;
    Dests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
    ~Dests() { cupsFreeDests(count, list); }
    Dests(const Dests &) = delete;
    Dests &operator=(const Dests &) = delete;
};

// cupsGetNamedDest returns a single allocated destination, which libcups frees as a list of one.
struct DestDeleter {
    void operator()(cups_dest_t *d) const { cupsFreeDests(1, d); }
};
struct DestInfoDeleter {
    void operator()(cups_dinfo_t *d) const { cupsFreeDestInfo(d); }
};
struct PpdDeleter {
    void operator()(ppd_file_t *p) const { ppdClose(p); }
};
// For responses only. cupsDoRequest frees the request it is given, so a request held by this
// deleter would be freed twice.
struct IppDeleter {
    void operator()(ipp_t *p) const { ippDelete(p); }
};
struct HttpDeleter {
    void operator()(http_t *h) const { httpClose(h); }
};

double sizeDistance(const QSizeF &a, const QSizeF &b)
{
    return std::max(std::abs(a.width() - b.width()), std::abs(a.height() - b.height()));
}

// The paper code of a portrait size: the nearest within the tolerance, the
// lowest code among equals (so A4 is 9, not A4 Small or A4 Transverse).
int paperCodeForSize(const QSizeF &sizePt)
{
    // Built on the first call and kept, since every medium of every queue is compared with it. The
    // ascending order of codes is what lets the lowest code win among equal sizes.
    static const QVector<std::pair<int, QSizeF>> known = [] {
        QVector<std::pair<int, QSizeF>> k;
        for (int code = 1; code <= 306; ++code)
            if (const auto s = PaperSizePt(code))
                k.append({code, *s});
        return k;
    }();
    int best = 0;
    double bestDistance = kSizeTolerancePt;
    for (const auto &[code, size] : known) {
        const double d = sizeDistance(size, sizePt);
        // A later code has to be strictly nearer to replace an earlier one. The second condition
        // lets in a size exactly 3.0 pt off, but only while nothing has been found. With no match
        // the result stays 0, which DefaultPrinterSettings reads as "no known paper".
        if (d < bestDistance || (d == bestDistance && best == 0)) {
            best = code;
            bestDistance = d;
        }
    }
    return best;
}

// Falls back to the keyword when the PPD gives no text or only blanks, so an entry has a label
// whenever it has a keyword.
QString choiceText(const ppd_choice_t &c)
{
    const QString t = fromCups(c.text).trimmed();
    return t.isEmpty() ? fromCups(c.choice) : t;
}

// "Custom" needs measurements or a value typed in, which a fixed choice cannot carry. The list may
// therefore come out empty: readPpdOptions then drops the option, and readPpd leaves the tray
// option unset.
QVector<QueueChoice> choicesOf(const ppd_option_t &o)
{
    QVector<QueueChoice> list;
    for (int i = 0; i < o.num_choices; ++i) {
        const ppd_choice_t &c = o.choices[i];
        if (qstrcmp(c.choice, "Custom") == 0)
            continue;
        list.append({fromCups(c.choice), choiceText(c)});
    }
    return list;
}

void readPpdMedia(ppd_file_t *ppd, QueueDescription &q)
{
    const ppd_option_t *pageSize = ppdFindOption(ppd, "PageSize");
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t &s = ppd->sizes[i];
        // A size without extent could not be matched to any paper, and "Custom" is only a
        // placeholder for one still to be entered.
        if (s.width <= 0 || s.length <= 0 || qstrcmp(s.name, "Custom") == 0)
            continue;
        QueueMedia m;
        m.keyword = fromCups(s.name);
        m.text = m.keyword;
        // The size table holds names alone; the readable text belongs to the PageSize choice of
        // the same name. Without one the keyword serves as text.
        if (pageSize)
            if (const ppd_choice_t *c = ppdFindChoice(const_cast<ppd_option_t *>(pageSize), s.name))
                m.text = choiceText(*c);
        // PPD sizes are in points already. For the margins below, a sheet 842 long with top at 824
        // has an upper margin of 18, and an area reaching past the sheet's edge gives 0 rather
        // than a negative margin.
        m.sizePt = QSizeF(s.width, s.length);
        // The imageable area is in PostScript terms, measured from the lower left.
        m.marginsPt = QMarginsF(std::max(0.0f, s.left), std::max(0.0f, s.length - s.top),
                                std::max(0.0f, s.width - s.right), std::max(0.0f, s.bottom));
        m.paperCode = paperCodeForSize(m.sizePt);
        q.media.append(m);
    }
    // A keyword, not a label, because DefaultPrinterSettings compares it with QueueMedia::keyword.
    if (pageSize)
        q.defaultMedia = fromCups(pageSize->defchoice);
}

// PageSize and InputSlot are read separately as media and trays. Keeping these keywords out of
// queue.options also stops SubmitPdfJob from passing on a stored value for them that contradicts
// the chosen paper or tray.
bool skippedOption(const char *keyword)
{
    for (const char *k : {"PageSize", "PageRegion", "InputSlot", "PageSetup"})
        if (qstrcmp(keyword, k) == 0)
            return true;
    return false;
}

// Flattens the tree of groups into one list, a group's own options first and then its subgroups in
// turn. Leaving at InstallableOptions skips that group's subgroups as well.
void readPpdOptions(const ppd_group_t &group, QVector<QueueOption> &out)
{
    // Installable options describe the hardware; only the administrator sets them.
    if (qstrcmp(group.name, "InstallableOptions") == 0)
        return;
    for (int i = 0; i < group.num_options; ++i) {
        const ppd_option_t &o = group.options[i];
        if (skippedOption(o.keyword))
            continue;
        QueueOption opt;
        opt.keyword = fromCups(o.keyword);
        opt.text = fromCups(o.text).trimmed();
        if (opt.text.isEmpty())
            opt.text = opt.keyword;
        opt.choices = choicesOf(o);
        opt.defaultChoice = fromCups(o.defchoice);
        // An option that had nothing but "Custom" offers no choice, so it is left out.
        if (!opt.choices.isEmpty())
            out.append(opt);
    }
    for (int i = 0; i < group.num_subgroups; ++i)
        readPpdOptions(group.subgroups[i], out);
}

// Both failing returns come before q is touched. DescribeQueue relies on this: after false it
// fills the same q from the printer's attributes, and media read halfway would then appear twice.
bool readPpd(const QString &name, QueueDescription &q)
{
    const char *fetched = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.toUtf8().constData());
    if (!fetched)
        return false;
    const QByteArray path(fetched);   // libcups reuses its buffer
    // cupsGetPPD2 leaves a temporary file for the caller to remove. ppdOpenFile has read it
    // completely when it returns, so it can go at once, before the result is tested, and no copy
    // stays behind when parsing fails.
    std::unique_ptr<ppd_file_t, PpdDeleter> ppd(ppdOpenFile(path.constData()));
    ::unlink(path.constData());
    if (!ppd)
        return false;
    ppdMarkDefaults(ppd.get());
    readPpdMedia(ppd.get(), q);
    if (const ppd_option_t *slot = ppdFindOption(ppd.get(), "InputSlot")) {
        q.trays = choicesOf(*slot);
        // trayOption is set only along with trays. If there are none here, DescribeQueue looks for
        // media-source instead.
        if (!q.trays.isEmpty()) {
            q.trayOption = QStringLiteral("InputSlot");
            q.defaultTray = fromCups(slot->defchoice);
        }
    }
    for (int i = 0; i < ppd->num_groups; ++i)
        readPpdOptions(ppd->groups[i], q.options);
    return true;
}

// A queue without a PPD (driverless, or its PPD cannot be fetched): sizes
// and margins from the printer's own attributes.
void readDestMedia(cups_dest_t *dest, cups_dinfo_t *info, QueueDescription &q)
{
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
    for (int i = 0; i < count; ++i) {
        cups_size_t s{};
        // An index the library cannot answer, or a size without extent, is passed over and the
        // rest are still read.
        if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &s) || s.width <= 0 || s.length <= 0)
            continue;
        QueueMedia m;
        m.keyword = fromCups(s.media);
        const QString text = fromCups(cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, 0, &s));
        m.text = text.isEmpty() ? m.keyword : text;
        // Converts from hundredths of a millimetre: 21000 x 29700 becomes about 595.3 x 841.9 pt,
        // which paperCodeForSize finds as A4, code 9.
        m.sizePt = QSizeF(s.width * kPointsPerHmm, s.length * kPointsPerHmm);
        m.marginsPt = QMarginsF(s.left * kPointsPerHmm, s.top * kPointsPerHmm, s.right * kPointsPerHmm,
                                s.bottom * kPointsPerHmm);
        m.paperCode = paperCodeForSize(m.sizePt);
        q.media.append(m);
    }
    cups_size_t def{};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &def))
        q.defaultMedia = fromCups(def.media);
}

void readDestTrays(cups_dest_t *dest, cups_dinfo_t *info, QueueDescription &q)
{
    // The attribute belongs to info and is not freed here; info has to outlive its use. Null means
    // the printer names no sources, and n is then 0.
    ipp_attribute_t *sources = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source");
    const int n = sources ? ippGetCount(sources) : 0;
    for (int i = 0; i < n; ++i) {
        const char *keyword = ippGetString(sources, i, nullptr);
        if (!keyword)
            continue;
        QString text = fromCups(cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword));
        q.trays.append({fromCups(keyword), text.isEmpty() ? fromCups(keyword) : text});
    }
    if (q.trays.isEmpty())
        return;
    // SubmitPdfJob sends the tray under this name, so it must match where the keywords came from:
    // media-source here, InputSlot for those from a PPD.
    q.trayOption = QStringLiteral("media-source");
    if (ipp_attribute_t *def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
        q.defaultTray = fromCups(ippGetString(def, 0, nullptr));
}

// The device URI straight from the server, for a destination listed without it.
QString askDeviceUri(cups_dest_t *dest, const QString &name)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    // A null option makes an empty array, which leads to the address built below from the queue's
    // name.
    QByteArray uri(cupsGetOption("printer-uri-supported", dest->num_options, dest->options));
    if (uri.isEmpty()) {
        char built[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, built, sizeof built, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", name.toUtf8().constData());
        uri = built;
    }
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "device-uri");
    // Takes over the request and frees it whether or not an answer comes, so request must not be
    // used after this line.
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response)
        return {};
    ipp_attribute_t *attr = ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI);
    // The string lives inside the response, so it is copied into a QString before the response is
    // freed on return. An answer without the attribute, such as an error, gives an empty string.
    return attr ? fromCups(ippGetString(attr, 0, nullptr)) : QString();
}

// Why the print server cannot be reached, in the system's words. libcups
// reports a refused connection as "Host is down", so the socket is asked
// itself; empty when it connects after all.
QString whyServerUnreachable()
{
    const QByteArray port = QByteArray::number(ippPort());
    http_addrlist_t *list = httpAddrGetList(cupsServer(), AF_UNSPEC, port.constData());
    if (!list)
        return fromCups(cupsLastErrorString());  // the name does not resolve
    QString why;
    for (http_addrlist_t *a = list; a; a = a->next) {
        // Non-blocking, so that connect returns at once and poll sets the limit on the wait. The
        // limit holds for each address, so a host name with two silent addresses can take 20
        // seconds.
        const int fd = ::socket(httpAddrFamily(&a->addr), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0 && ::connect(fd, &a->addr.addr, socklen_t(httpAddrLength(&a->addr))) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, kConnectTimeoutMs) <= 0) {
                    error = ETIMEDOUT;
                } else {
                    // A socket turns writable when the attempt ends, whether it worked or failed.
                    // SO_ERROR tells which: 0 for connected, otherwise the error, such as a
                    // refused connection.
                    socklen_t length = sizeof error;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                        error = errno;
                }
            }
        }
        if (fd >= 0)
            ::close(fd);
        // One address that connects is enough, and reasons noted for earlier ones no longer count.
        // If none does, the reason of the last address tried remains.
        if (error == 0) {
            why.clear();
            break;
        }
        why = QString::fromLocal8Bit(std::strerror(error));
    }
    httpAddrFreeList(list);
    return why;
}

// printer-state-reasons without their severity ending; "none" says nothing.
QStringList stateReasons(ipp_attribute_t *attr)
{
    QStringList reasons;
    const int n = attr ? ippGetCount(attr) : 0;
    for (int i = 0; i < n; ++i) {
        QString r = fromCups(ippGetString(attr, i, nullptr));
        // Cuts "media-empty-warning" to "media-empty". The same reason reported with two
        // severities then becomes equal text, and the check below keeps it once.
        for (const char *ending : {"-report", "-warning", "-error"})
            if (r.endsWith(QLatin1String(ending)))
                r.chop(int(std::strlen(ending)));
        if (!r.isEmpty() && r != QLatin1String("none") && !reasons.contains(r))
            reasons.append(r);
    }
    return reasons;
}

// media-col-ready's trays and sizes; entries without a tray say nothing
// of where the paper is.
QVector<LoadedMedia> loadedIn(ipp_t *response)
{
    QVector<LoadedMedia> loaded;
    ipp_attribute_t *ready =
        response ? ippFindAttribute(response, "media-col-ready", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    const int n = ready ? ippGetCount(ready) : 0;
    for (int i = 0; i < n; ++i) {
        ipp_t *col = ippGetCollection(ready, i);
        // IPP_TAG_ZERO accepts a value of any type, as a tray may be given as a keyword or as a
        // name. The dimensions are asked for as integers, so a size given as a range is not found
        // and its entry is skipped.
        ipp_attribute_t *source = ippFindAttribute(col, "media-source", IPP_TAG_ZERO);
        ipp_attribute_t *size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
        if (!source || !size)
            continue;
        ipp_t *dims = ippGetCollection(size, 0);
        ipp_attribute_t *x = ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER);
        ipp_attribute_t *y = ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER);
        const QString tray = fromCups(ippGetString(source, 0, nullptr));
        if (!x || !y || tray.isEmpty() || ippGetInteger(x, 0) <= 0 || ippGetInteger(y, 0) <= 0)
            continue;
        loaded.append({tray, QSizeF(ippGetInteger(x, 0) * kPointsPerHmm, ippGetInteger(y, 0) * kPointsPerHmm)});
    }
    return loaded;
}

// Get-Printer-Attributes for media-col-ready on an open connection.
QVector<LoadedMedia> askLoaded(http_t *http, const char *printerUri, const char *resource)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media-col-ready");
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http, request, resource));
    // The success codes run from 0 to IPP_STATUS_OK_CONFLICTING, which is 2. An answer that
    // ignored some attribute (1) still counts and can hold the loaded paper.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return {};
    return loadedIn(response.get());
}

// The queue's IPP device, asked directly; nothing for other devices.
QVector<LoadedMedia> askDeviceLoaded(const QByteArray &deviceUri)
{
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    // Errors are negative and mere warnings positive, so only values below HTTP_URI_STATUS_OK end
    // the attempt. An unfamiliar scheme may pass here and is sorted out by the comparison that
    // follows.
    if (httpSeparateURI(HTTP_URI_CODING_ALL, deviceUri.constData(), scheme, sizeof scheme, user, sizeof user, host,
                        sizeof host, &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return {};
    const bool secure = qstrcmp(scheme, "ipps") == 0 || qstrcmp(scheme, "https") == 0;
    if (!secure && qstrcmp(scheme, "ipp") != 0 && qstrcmp(scheme, "http") != 0)
        return {};
    // The device URI's options ("?waitjob=false") are the backend's, not the printer's.
    if (char *query = std::strchr(resource, '?'))
        *query = '\0';
    const http_encryption_t encryption = secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    std::unique_ptr<http_t, HttpDeleter> http(
        httpConnect2(host, port, nullptr, AF_UNSPEC, encryption, 1, kDeviceConnectTimeoutMs, nullptr));
    if (!http)
        return {};
    // Must follow the connection and come before the request. Without a callback to extend the
    // wait, a silent printer ends the request after this time and the caller gets an empty list.
    httpSetTimeout(http.get(), kDeviceAnswerTimeoutS, nullptr, nullptr);
    char printerUri[HTTP_MAX_URI];
    // Rebuilds the address without the user part and without the backend's options. Schemes http
    // and https become ipp and ipps here, while host, port and path stay the same.
    httpAssembleURI(HTTP_URI_CODING_ALL, printerUri, sizeof printerUri, secure ? "ipps" : "ipp", nullptr, host, port,
                    resource);
    return askLoaded(http.get(), printerUri, resource);
}

}  // namespace

// Asks the print server first and the device only when the server names no loaded paper. An empty
// result can mean an unknown queue, a device that is not IPP, no answer, or a printer that does
// not report its paper; callers cannot tell these apart.
QVector<LoadedMedia> ReadLoadedMedia(const QString &name)
{
    if (name.isEmpty())
        return {};
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.toUtf8().constData());
    QVector<LoadedMedia> loaded = askLoaded(CUPS_HTTP_DEFAULT, uri, "/");
    if (!loaded.isEmpty())
        return loaded;
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr));
    if (!dest)
        return {};
    // The URI as the server has it, credentials and all: it is used here
    // and never shown or kept.
    const char *device = cupsGetOption("device-uri", dest->num_options, dest->options);
    return device ? askDeviceLoaded(QByteArray(device)) : QVector<LoadedMedia>();
}

// libcups names a local domain socket by its path, which starts with a slash and has no port.
// Other names get the port added, as in localhost:631.
QString PrintServerAddress()
{
    const QString server = fromCups(cupsServer());
    if (server.startsWith(QLatin1Char('/')))
        return server;
    return QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

// Tells three cases apart: no response at all (NoServer), a response that knows no such queue
// (NoQueue), and an answer whose attributes are read. Attributes the answer lacks leave the
// defaults of QueueState in place.
QueueState ReadQueueState(const QString &name)
{
    QueueState state;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs",
                                         "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                  nullptr, wanted);
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response) {
        state.reach = QueueState::Reach::NoServer;
        // Read before whyServerUnreachable, whose own libcups calls may replace the last error. It
        // also serves as the fallback when the diagnosis comes back empty because the server does
        // accept a connection now.
        const QString said = fromCups(cupsLastErrorString());
        state.serverError = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? whyServerUnreachable() : said;
        if (state.serverError.isEmpty())
            state.serverError = said;
        return state;
    }
    // The empty name is tested only after the request, so that an unreachable server is reported
    // as such even when no queue has been chosen.
    if (name.isEmpty() || ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND) {
        state.reach = QueueState::Reach::NoQueue;
        return state;
    }
    state.reach = QueueState::Reach::Answered;
    ipp_t *r = response.get();
    if (ipp_attribute_t *a = ippFindAttribute(r, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *a = ippFindAttribute(r, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.accepting = ippGetBoolean(a, 0) != 0;
    // Has to be filled before the message is looked at, since a message that only repeats one of
    // these reasons is dropped.
    state.reasons = stateReasons(ippFindAttribute(r, "printer-state-reasons", IPP_TAG_KEYWORD));
    if (ipp_attribute_t *a = ippFindAttribute(r, "printer-state-message", IPP_TAG_TEXT)) {
        const QString message = fromCups(ippGetString(a, 0, nullptr)).trimmed();
        // cupsd's own words for a state without a reason given.
        const bool repeats = message.compare(QLatin1String("Paused"), Qt::CaseInsensitive) == 0
                             || message.compare(QLatin1String("Rejecting Jobs"), Qt::CaseInsensitive) == 0
                             || state.reasons.contains(message, Qt::CaseInsensitive);
        if (!repeats)
            state.message = message;
    }
    return state;
}

// A queue with saved instances is listed once per instance under the same name, so repeated names
// are left out.
QStringList InstalledQueues()
{
    Dests dests;
    QStringList names;
    for (int i = 0; i < dests.count; ++i) {
        const QString name = fromCups(dests.list[i].name);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString DefaultQueue()
{
    Dests dests;
    for (int i = 0; i < dests.count; ++i)
        if (dests.list[i].is_default)
            return fromCups(dests.list[i].name);
    return {};
}

// Empty for an empty name or a queue libcups does not find. Otherwise a description comes back
// even if neither the PPD nor the printer's attributes could be read; its lists are then empty.
std::optional<QueueDescription> DescribeQueue(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr));
    if (!dest)
        return std::nullopt;

    QueueDescription q;
    q.name = name;
    QString uri = fromCups(cupsGetOption("device-uri", dest->num_options, dest->options));
    if (uri.isEmpty())
        uri = askDeviceUri(dest.get(), name);
    // Descriptions are kept and passed around, so the user part is taken out before the address is
    // stored.
    q.deviceUri = SafeDeviceUri(uri);
    q.makeModel = fromCups(cupsGetOption("printer-make-and-model", dest->num_options, dest->options));

    const bool fromPpd = readPpd(name, q);
    // Media come from one source only, trays from the first that has any. A PPD without InputSlot
    // thus keeps its own sizes and gets media-source trays from the printer.
    if (!fromPpd || q.trays.isEmpty()) {
        std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
        if (info) {
            if (!fromPpd)
                readDestMedia(dest.get(), info.get(), q);
            readDestTrays(dest.get(), info.get(), q);
        }
    }
    return q;
}

// Looks for '@' only between "://" and the next slash, so one in the path is left alone. For
// scheme ipp, user part "a:b@c" and host "h", start is 6, the last '@' is at 11, and the text from
// 12 on follows the scheme. Text without "://" comes back unchanged.
QString SafeDeviceUri(const QString &uri)
{
    const qsizetype scheme = uri.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return uri;
    const qsizetype start = scheme + 3;
    qsizetype end = uri.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = uri.size();
    // The last '@' ends the user part: a password may hold another (escaped or not).
    const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return uri;
    return uri.left(start) + uri.mid(at + 1);
}

// Compares sizes rather than paperCode, so a code that shares its size with a lower one still
// finds its medium. Among equally near media the first in the queue's order wins. The pointer
// leads into queue.media and lasts only as long as that list is unchanged; null means an unknown
// code or no medium near enough.
const QueueMedia *MediaForPaper(const QueueDescription &queue, int paperCode)
{
    const std::optional<QSizeF> size = PaperSizePt(paperCode);
    if (!size)
        return nullptr;
    const QueueMedia *best = nullptr;
    double bestDistance = kSizeTolerancePt;
    for (const QueueMedia &m : queue.media) {
        const double d = sizeDistance(m.sizePt, *size);
        if (d < bestDistance || (d == bestDistance && !best)) {
            best = &m;
            bestDistance = d;
        }
    }
    return best;
}

PrinterSettings DefaultPrinterSettings(const QueueDescription &queue)
{
    PrinterSettings ps;
    ps.dmFields = PrinterSettings::kOrientationField | PrinterSettings::kPaperSizeField;
    if (!queue.trays.isEmpty())
        ps.dmFields |= PrinterSettings::kSourceField;
    ps.dmOrientation = 1;
    ps.dmCopies = 1;
    ps.dmPaperSize = 9;
    // A4 stays if the queue has it. Otherwise the queue's default medium decides, and if that has
    // no known code, the first medium that has one. With no known code at all, 9 remains.
    if (!MediaForPaper(queue, 9)) {
        int code = 0;
        for (const QueueMedia &m : queue.media)
            if (m.keyword == queue.defaultMedia)
                code = m.paperCode;
        for (const QueueMedia &m : queue.media)
            if (code == 0)
                code = m.paperCode;
        if (code != 0)
            ps.dmPaperSize = code;
    }
    return ps;
}

// For callers without a tray of their own: ChooseTray picks one from the queue and the settings,
// and the other overload does the sending.
JobResult SubmitPdfJob(const QueueDescription &queue, const PrinterSettings &settings, const QString &pdfPath,
                       const QString &title)
{
    return SubmitPdfJob(queue, settings, ChooseTray(queue, settings, {}), pdfPath, title);
}

JobResult SubmitPdfJob(const QueueDescription &queue, const PrinterSettings &settings, const TrayChoice &tray,
                       const QString &pdfPath, const QString &title)
{
    JobResult result;
    if (!QFile::exists(pdfPath)) {
        result.error = QStringLiteral("%1: no such file").arg(pdfPath);
        return result;
    }
    // cupsAddOption may move the array as it grows and returns the new count, so add updates both.
    // It replaces an option of the same name, which lets the values set further down win over the
    // stored ones from settings.options.
    int count = 0;
    cups_option_t *options = nullptr;
    const auto add = [&](const QString &key, const QString &value) {
        count = cupsAddOption(key.toUtf8().constData(), value.toUtf8().constData(), count, &options);
    };
    for (auto it = settings.options.cbegin(); it != settings.options.cend(); ++it) {
        // Stored settings may hold options of another queue; only keywords this queue describes
        // are sent.
        const bool known = std::any_of(queue.options.cbegin(), queue.options.cend(),
                                       [&](const QueueOption &o) { return o.keyword == it.key(); });
        if (known && !it.value().isEmpty())
            add(it.key(), it.value());
    }
    // When no medium is near enough, no paper is named and the queue's own default applies.
    if (const QueueMedia *m = MediaForPaper(queue, settings.dmPaperSize)) {
        // "media" for the server, "PageSize" for a PPD's filters; a queue
        // without a PPD ignores the latter.
        add(QStringLiteral("media"), m->keyword);
        add(QStringLiteral("PageSize"), m->keyword);
    }
    if (tray.reason != TrayChoice::Reason::NoTrays && !tray.option.isEmpty() && !tray.keyword.isEmpty())
        add(tray.option, tray.keyword);
    // A landscape page turns onto the paper by the PPD's own habit unless
    // the job says which way: counter-clockwise (4), as every queue then
    // does and as the page's margins are measured. An upright page says so
    // too (3), so that no queue turns it by a default of its own.
    add(QStringLiteral("orientation-requested"), settings.landscape() ? QStringLiteral("4") : QStringLiteral("3"));
    // No copy count (0) still prints one copy.
    add(QStringLiteral("copies"), QString::number(std::clamp(settings.dmCopies, 1, 999)));
    // Both keep the page at its true size: the first is the IPP attribute, the second the option
    // of CUPS filters. Scaling would shift the margins the page was laid out for.
    add(QStringLiteral("print-scaling"), QStringLiteral("none"));
    add(QStringLiteral("fit-to-page"), QStringLiteral("false"));

    result.jobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.name.toUtf8().constData(),
                                  QFile::encodeName(pdfPath).constData(), title.toUtf8().constData(), count,
                                  options);
    cupsFreeOptions(count, options);
    // libcups returns 0 for a job that was not accepted. The result then carries jobId 0 together
    // with the reason, so callers can test either.
    if (result.jobId <= 0) {
        result.jobId = 0;
        result.error = fromCups(cupsLastErrorString());
    }
    return result;
}

#pragma GCC diagnostic pop
