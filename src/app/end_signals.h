// SIGTERM, SIGINT and SIGHUP end the program the way a close does, from the
// event loop: the signal handler only writes a byte that a notifier reads.
#pragma once

#include <functional>

// Calls onSignal on the main thread when one of the three signals arrives.
// Installed once, before the event loop runs.
void InstallEndSignals(std::function<void()> onSignal);
