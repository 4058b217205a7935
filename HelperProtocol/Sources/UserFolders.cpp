/*
 * Finds the user's home and data folders. Environment values are taken only when absolute, and the
 * home falls back to the password database. Both results are trimmed of trailing slashes, and a
 * home that cannot be found aborts the process.
 */
#include "UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tarnel {
namespace {

// sysconf may not know the size; glibc's own entries fit easily in this.
constexpr std::size_t kFallbackPasswdBufferSize = 16384;

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string withoutTrailingSlashes(std::string path) {
    // Keeps one character, so "/" stays the root while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string homeFromPasswordDatabase() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it sets no limit, and the fallback size is used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested)
                                           : kFallbackPasswdBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, no entry for the uid, or a missing or relative pw_dir all abort.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || !isAbsolute(found->pw_dir)) {
        std::fprintf(stderr, "tarnel: no home folder for user id %u\n",
                     static_cast<unsigned>(getuid()));
        std::abort();
    }
    return found->pw_dir;
}

std::string joined(std::string base, std::string_view relative) {
    // Without this the root would give "//.local/share".
    if (base == "/") {
        base.clear();
    }
    base += '/';
    base += relative;
    return base;
}

} // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return withoutTrailingSlashes(isAbsolute(home) ? std::string{home}
                                                   : homeFromPasswordDatabase());
}

std::string dataHomeFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (isAbsolute(dataHome)) {
        return withoutTrailingSlashes(dataHome);
    }
    return joined(homeFolder(), ".local/share");
}

} // namespace tarnel
