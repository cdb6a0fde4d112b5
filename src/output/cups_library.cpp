// libcups is opened on first use (lazy_library.h), not when the program
// starts: it brings a TLS stack, Kerberos and DNS-SD with it. A libcups
// function the program starts to call fails at link time until it is added
// to the table below.
//
// Should the library be missing, every function answers as libcups does
// when there is no server: no queues, nothing found, jobs not sent, and
// cupsLastErrorString() says why. The program goes on without printing.
#include "lazy_library.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstdarg>

namespace {

constexpr const char *kMissing = "libcups.so.2 could not be opened";
// Every function in the table goes through this one object, so it has to be declared ahead of
// them. The name carries the ABI version, because the plain libcups.so link usually comes with
// development packages only.
LazyLibrary cups("libcups.so.2", "printing is not possible");

}  // namespace

// Ties a table line to the object above. params and args keep their own parentheses so that the
// commas inside them do not split the macro's arguments, and args repeats the parameter names in
// the same order.
#define CUPS_FORWARD_OR(ret, name, params, args, missing) LAZY_FORWARD_OR(cups, ret, name, params, args, missing)
// Zero cast to the return type gives null for pointers, a count or job number of 0 for int, and a
// valid no-op for void. It does not fit the status enums, whose zero is HTTP_URI_STATUS_OK or
// IPP_STATUS_OK, so those lines name an error value through CUPS_FORWARD_OR.
#define CUPS_FORWARD(ret, name, params, args) CUPS_FORWARD_OR(ret, name, params, args, static_cast<ret>(0))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The answers have to work together when the library is missing. In SubmitPdfJob, cupsPrintFile2
// returns job 0 and the caller takes kMissing as its error. In ReadQueueState, cupsDoRequest gives
// null, cupsLastError says service unavailable, httpAddrGetList gives null too, and the same text
// becomes serverError. A new line whose zero means success would break such a path. ippPort
// answers 631, the standard IPP port.
CUPS_FORWARD(int, cupsAddOption, (const char *name, const char *value, int num_options, cups_option_t **options),
             (name, value, num_options, options))
CUPS_FORWARD(cups_dinfo_t *, cupsCopyDestInfo, (http_t * http, cups_dest_t *dest), (http, dest))
CUPS_FORWARD(ipp_t *, cupsDoRequest, (http_t * http, ipp_t *request, const char *resource), (http, request, resource))
CUPS_FORWARD(ipp_attribute_t *, cupsFindDestDefault,
             (http_t * http, cups_dest_t *dest, cups_dinfo_t *dinfo, const char *option), (http, dest, dinfo, option))
CUPS_FORWARD(ipp_attribute_t *, cupsFindDestSupported,
             (http_t * http, cups_dest_t *dest, cups_dinfo_t *dinfo, const char *option), (http, dest, dinfo, option))
CUPS_FORWARD(void, cupsFreeDestInfo, (cups_dinfo_t * dinfo), (dinfo))
CUPS_FORWARD(void, cupsFreeDests, (int num_dests, cups_dest_t *dests), (num_dests, dests))
CUPS_FORWARD(void, cupsFreeOptions, (int num_options, cups_option_t *options), (num_options, options))
CUPS_FORWARD(int, cupsGetDestMediaByIndex,
             (http_t * http, cups_dest_t *dest, cups_dinfo_t *dinfo, int n, unsigned flags, cups_size_t *size),
             (http, dest, dinfo, n, flags, size))
CUPS_FORWARD(int, cupsGetDestMediaCount, (http_t * http, cups_dest_t *dest, cups_dinfo_t *dinfo, unsigned flags),
             (http, dest, dinfo, flags))
CUPS_FORWARD(int, cupsGetDestMediaDefault,
             (http_t * http, cups_dest_t *dest, cups_dinfo_t *dinfo, unsigned flags, cups_size_t *size),
             (http, dest, dinfo, flags, size))
CUPS_FORWARD(int, cupsGetDests2, (http_t * http, cups_dest_t **dests), (http, dests))
CUPS_FORWARD(cups_dest_t *, cupsGetNamedDest, (http_t * http, const char *name, const char *instance),
             (http, name, instance))
CUPS_FORWARD(const char *, cupsGetOption, (const char *name, int num_options, cups_option_t *options),
             (name, num_options, options))
CUPS_FORWARD(const char *, cupsGetPPD2, (http_t * http, const char *name), (http, name))
CUPS_FORWARD_OR(ipp_status_t, cupsLastError, (void), (), IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
CUPS_FORWARD_OR(const char *, cupsLastErrorString, (void), (), kMissing)
CUPS_FORWARD(const char *, cupsLocalizeDestMedia,
             (http_t * http, cups_dest_t *dest, cups_dinfo_t *info, unsigned flags, cups_size_t *size),
             (http, dest, info, flags, size))
CUPS_FORWARD(const char *, cupsLocalizeDestValue,
             (http_t * http, cups_dest_t *dest, cups_dinfo_t *info, const char *option, const char *value),
             (http, dest, info, option, value))
CUPS_FORWARD(int, cupsPrintFile2,
             (http_t * http, const char *name, const char *filename, const char *title, int num_options,
              cups_option_t *options),
             (http, name, filename, title, num_options, options))
CUPS_FORWARD(const char *, cupsServer, (void), ())
CUPS_FORWARD(void, httpClose, (http_t * http), (http))
CUPS_FORWARD(http_t *, httpConnect2,
             (const char *host, int port, http_addrlist_t *addrlist, int family, http_encryption_t encryption,
              int blocking, int msec, int *cancel),
             (host, port, addrlist, family, encryption, blocking, msec, cancel))
CUPS_FORWARD_OR(http_uri_status_t, httpSeparateURI,
                (http_uri_coding_t decoding, const char *uri, char *scheme, int schemelen, char *username,
                 int usernamelen, char *host, int hostlen, int *port, char *resource, int resourcelen),
                (decoding, uri, scheme, schemelen, username, usernamelen, host, hostlen, port, resource, resourcelen),
                HTTP_URI_STATUS_BAD_ARGUMENTS)
CUPS_FORWARD(void, httpSetTimeout, (http_t * http, double timeout, http_timeout_cb_t cb, void *user_data),
             (http, timeout, cb, user_data))
CUPS_FORWARD(int, httpAddrFamily, (http_addr_t * addr), (addr))
CUPS_FORWARD(void, httpAddrFreeList, (http_addrlist_t * addrlist), (addrlist))
CUPS_FORWARD(http_addrlist_t *, httpAddrGetList, (const char *hostname, int family, const char *service),
             (hostname, family, service))
CUPS_FORWARD(int, httpAddrLength, (const http_addr_t *addr), (addr))
CUPS_FORWARD_OR(http_uri_status_t, httpAssembleURI,
                (http_uri_coding_t encoding, char *uri, int urilen, const char *scheme, const char *username,
                 const char *host, int port, const char *resource),
                (encoding, uri, urilen, scheme, username, host, port, resource), HTTP_URI_STATUS_BAD_ARGUMENTS)
CUPS_FORWARD(ipp_attribute_t *, ippAddString,
             (ipp_t * ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name, const char *language,
              const char *value),
             (ipp, group, value_tag, name, language, value))
CUPS_FORWARD(ipp_attribute_t *, ippAddStrings,
             (ipp_t * ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name, int num_values,
              const char *language, const char *const *values),
             (ipp, group, value_tag, name, num_values, language, values))
CUPS_FORWARD(void, ippDelete, (ipp_t * ipp), (ipp))
CUPS_FORWARD(ipp_attribute_t *, ippFindAttribute, (ipp_t * ipp, const char *name, ipp_tag_t value_tag),
             (ipp, name, value_tag))
CUPS_FORWARD(int, ippGetBoolean, (ipp_attribute_t * attr, int element), (attr, element))
CUPS_FORWARD(ipp_t *, ippGetCollection, (ipp_attribute_t * attr, int element), (attr, element))
CUPS_FORWARD(int, ippGetCount, (ipp_attribute_t * attr), (attr))
CUPS_FORWARD(int, ippGetInteger, (ipp_attribute_t * attr, int element), (attr, element))
CUPS_FORWARD_OR(ipp_status_t, ippGetStatusCode, (ipp_t * ipp), (ipp), IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
CUPS_FORWARD(const char *, ippGetString, (ipp_attribute_t * attr, int element, const char **language),
             (attr, element, language))
CUPS_FORWARD(ipp_t *, ippNewRequest, (ipp_op_t op), (op))
CUPS_FORWARD_OR(int, ippPort, (void), (), 631)
CUPS_FORWARD(void, ppdClose, (ppd_file_t * ppd), (ppd))
CUPS_FORWARD(ppd_choice_t *, ppdFindChoice, (ppd_option_t * o, const char *option), (o, option))
CUPS_FORWARD(ppd_option_t *, ppdFindOption, (ppd_file_t * ppd, const char *keyword), (ppd, keyword))
CUPS_FORWARD(void, ppdMarkDefaults, (ppd_file_t * ppd), (ppd))
CUPS_FORWARD(ppd_file_t *, ppdOpenFile, (const char *filename), (filename))

// The variadic one: the resource is formatted here, the rest goes to the
// plain form.
extern "C" http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char *uri, int urilen, const char *scheme,
                                              const char *username, const char *host, int port,
                                              const char *resourcef, ...)
{
    // A variadic function cannot hand its "..." on to another one, hence a body of its own. The
    // buffer leaves 1023 bytes for text: "/printers/" takes 10 of them, so a queue name may have
    // up to 1013 bytes in UTF-8.
    char resource[1024];
    va_list ap;
    va_start(ap, resourcef);
    const int n = std::vsnprintf(resource, sizeof resource, resourcef, ap);
    // Comes before the length test so that both returns below leave the argument list closed, as
    // the language requires.
    va_end(ap);
    // vsnprintf returns the length the whole text needs, not what it wrote, so 1024 or more means
    // the resource was cut. A cut resource could name a different queue, so it goes no further. A
    // negative n is a formatting error.
    if (n < 0 || n >= int(sizeof resource)) {
        // Leaves an empty string for a caller that reads the buffer without looking at the status.
        // With a null buffer or a size of 0 there is nothing to write to.
        if (uri && urilen > 0)
            *uri = '\0';
        return HTTP_URI_STATUS_BAD_RESOURCE;
    }
    // The resource goes on as plain data, so a percent sign in a queue name is not taken for a
    // format a second time.
    return httpAssembleURI(encoding, uri, urilen, scheme, username, host, port, resource);
}

#pragma GCC diagnostic pop
