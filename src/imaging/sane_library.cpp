// libsane is opened on first use (lazy_library.h), not when the program
// starts: with it come libusb, libudev and libxml2. A SANE function the
// program starts to call fails at link time until it is added to the table
// below.
//
// Should the library be missing, every call answers SANE_STATUS_UNSUPPORTED
// (no devices, nothing opened) and sane_strstatus says why.
#include "lazy_library.h"

#include <sane/sane.h>

namespace {

constexpr const char *kMissing = "libsane.so.1 could not be opened";
LazyLibrary sane("libsane.so.1", "scanning is not possible");

}  // namespace

#define SANE_FORWARD_OR(ret, name, params, args, missing) LAZY_FORWARD_OR(sane, ret, name, params, args, missing)
#define SANE_FORWARD(name, params, args) SANE_FORWARD_OR(SANE_Status, name, params, args, SANE_STATUS_UNSUPPORTED)

SANE_FORWARD(sane_init, (SANE_Int * version_code, SANE_Auth_Callback authorize), (version_code, authorize))
SANE_FORWARD_OR(void, sane_exit, (void), (), static_cast<void>(0))
SANE_FORWARD(sane_get_devices, (const SANE_Device ***device_list, SANE_Bool local_only), (device_list, local_only))
SANE_FORWARD(sane_open, (SANE_String_Const devicename, SANE_Handle *handle), (devicename, handle))
SANE_FORWARD_OR(void, sane_close, (SANE_Handle handle), (handle), static_cast<void>(0))
SANE_FORWARD_OR(const SANE_Option_Descriptor *, sane_get_option_descriptor, (SANE_Handle handle, SANE_Int option),
                (handle, option), nullptr)
SANE_FORWARD(sane_control_option, (SANE_Handle handle, SANE_Int option, SANE_Action action, void *value, SANE_Int *info),
             (handle, option, action, value, info))
SANE_FORWARD(sane_get_parameters, (SANE_Handle handle, SANE_Parameters *params), (handle, params))
SANE_FORWARD(sane_start, (SANE_Handle handle), (handle))
SANE_FORWARD(sane_read, (SANE_Handle handle, SANE_Byte *data, SANE_Int max_length, SANE_Int *length),
             (handle, data, max_length, length))
SANE_FORWARD_OR(void, sane_cancel, (SANE_Handle handle), (handle), static_cast<void>(0))
SANE_FORWARD(sane_set_io_mode, (SANE_Handle handle, SANE_Bool non_blocking), (handle, non_blocking))
SANE_FORWARD(sane_get_select_fd, (SANE_Handle handle, SANE_Int *fd), (handle, fd))
SANE_FORWARD_OR(SANE_String_Const, sane_strstatus, (SANE_Status status), (status), kMissing)
