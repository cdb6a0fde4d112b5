/*
 * Gives the process an XDG_RUNTIME_DIR when the environment has none. A base is chosen, its
 * folders are made and the result is checked; the variable is set last, so a failed step leaves it
 * untouched.
 */
#include "runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkdir -p with mode 0700 for the folders it makes.
bool makeFolders(const std::string &path)
{
    // For "/a/b" this makes "/a", then "/a/b"; starting at 1 skips the leading slash.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace

void EnsureRuntimeFolder()
{
    const char *set = std::getenv("XDG_RUNTIME_DIR");
    if (set && *set)
        return;
    std::string base;
    if (const char *cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        base = cache;
    else if (const char *home = std::getenv("HOME"); home && *home == '/')
        base = std::string(home) + "/.cache";
    else
        return;
    const std::string folder = base + "/pelorin/runtime";
    if (!makeFolders(folder))
        return;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails S_ISDIR.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}
