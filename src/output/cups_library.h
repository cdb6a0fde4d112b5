// libcups is opened on first use, not when the program starts: it brings a
// TLS stack, Kerberos and DNS-SD with it, whose loading and relocation cost
// every start several milliseconds although most starts print nothing.
// cups_library.cpp defines the libcups functions the program calls; each
// finds its namesake in the library on its first call (any thread).
// Calling a libcups function not defined there fails at link time: add it
// to the table in cups_library.cpp.
#pragma once

// Whether libcups could be opened; false also says why on standard error once.
bool CupsLibraryAvailable();
