// A shared library opened on the first call into it rather than when the
// program starts: libraries that bring many others with them (libcups,
// libsane) cost every start their loading and relocation, though most starts
// never call them. The program defines each function it calls, with the
// library's own declaration, as a forwarder (LAZY_FORWARD_OR) that looks its
// namesake up on its first call; any thread may call first.
#pragma once

#include <cstdio>
#include <dlfcn.h>
#include <mutex>

class LazyLibrary {
public:
    // soname: the file dlopen is given; without: what the program cannot do
    // without it, said on standard error once when it cannot be opened.
    constexpr LazyLibrary(const char *soname, const char *without) : soname_(soname), without_(without) {}

    // The library's function of this name; null when the library or the
    // function is missing.
    template <typename F>
    F resolve(const char *name)
    {
        std::call_once(opened_, [this] {
            handle_ = dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
            if (!handle_)
                std::fprintf(stderr, "pelorin: %s could not be opened (%s); %s\n", soname_, dlerror(), without_);
        });
        return handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    }

private:
    const char *soname_;
    const char *without_;
    std::once_flag opened_;
    void *handle_ = nullptr;
};

// Defines `name` as the library's function: the definition must match the
// header's declaration exactly (the compiler checks it), the function is
// looked up once, and `missing` is the answer when it cannot be.
#define LAZY_FORWARD_OR(library, ret, name, params, args, missing)               \
    extern "C" ret name params                                                   \
    {                                                                            \
        static const auto real = (library).resolve<ret(*) params>(#name);        \
        if (!real)                                                               \
            return missing;                                                      \
        return real args;                                                        \
    }
