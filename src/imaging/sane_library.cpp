// libsane is opened on first use, not when the program starts: with it come
// libusb, libudev and libxml2, whose loading costs every start although most
// starts scan nothing. This file defines the SANE functions the program
// calls; each finds its namesake in the library on its first call (any
// thread may call first). A SANE function the program starts to call fails
// at link time until it is added to the table below.
//
// Should the library be missing, every call answers SANE_STATUS_UNSUPPORTED
// (no devices, nothing opened) and sane_strstatus says why.
#include <sane/sane.h>

#include <cstdio>
#include <dlfcn.h>

namespace {

constexpr const char *kMissing = "libsane.so.1 could not be opened";

void *saneHandle()
{
    static void *const handle = [] {
        void *h = dlopen("libsane.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (!h)
            std::fprintf(stderr, "pelorin: %s (%s); scanning is not possible\n", kMissing, dlerror());
        return h;
    }();
    return handle;
}

template <typename F>
F resolve(const char *name)
{
    void *h = saneHandle();
    return h ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
}

}  // namespace

// Each definition must match the header's declaration exactly (the compiler
// checks it); the library's function is looked up once. `missing` is the
// answer without it.
#define SANE_FORWARD_OR(ret, name, params, args, missing)                        \
    extern "C" ret name params                                                   \
    {                                                                            \
        static const auto real = resolve<ret(*) params>(#name);                  \
        if (!real)                                                               \
            return missing;                                                      \
        return real args;                                                        \
    }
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
