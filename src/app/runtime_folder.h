// The per-user runtime folder (XDG_RUNTIME_DIR) that Qt and the program's
// lock expect. Started from cron or ssh the variable may be missing; Qt
// would then complain on standard error and fall back to a fixed name in
// the shared /tmp.
#pragma once

// When XDG_RUNTIME_DIR is unset, makes the user's own folder
// (XDG_CACHE_HOME or ~/.cache, then "pelorin/runtime", mode 0700) and
// sets the variable to it. A folder that is not a real directory owned by
// the user is not used. Call before Qt starts.
void EnsureRuntimeFolder();
