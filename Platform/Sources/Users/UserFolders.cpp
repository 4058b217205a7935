/*
 * Resolves the user's home and data folders from environment variables first and the password
 * database second. A path is accepted only if it starts with '/', and its trailing slashes are
 * stripped. The data folder falls back to the home folder plus .local/share. The find functions
 * return none when nothing absolute is found, while homeFolder and dataHomeFolder abort the
 * process instead.
 */
#include "Users/UserFolders.h"

#include <cerrno>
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
// Entries from a directory service can outgrow any first guess; past this something is wrong.
constexpr std::size_t kMaxPasswdBufferSize = 1024 * 1024;

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string withoutTrailingSlashes(std::string path) {
    // At least one character is kept, so "/" and "///" both become "/", and "/home/a//" becomes
    // "/home/a".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string joined(std::string base, std::string_view relative) {
    // Clearing the root avoids a double slash: "/" joined with ".local/share" gives
    // "/.local/share".
    if (base == "/") {
        base.clear();
    }
    base += '/';
    base += relative;
    return base;
}

[[noreturn]] void stopWithoutHome() {
    std::fprintf(stderr, "tarnel: no home folder for user id %u\n",
                 static_cast<unsigned>(getuid()));
    // abort ends the process at once, without running exit handlers.
    std::abort();
}

} // namespace

std::optional<std::string> passwordDatabaseHome() {
    // sysconf returns -1 when it has no limit to suggest; the fallback size is then used.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size =
        suggested > 0 ? static_cast<std::size_t>(suggested) : kFallbackPasswdBufferSize;
    // From the fallback size this tries 16384, 32768 and so on up to 1048576, which is seven
    // attempts. Once past the cap it returns none.
    for (; size <= kMaxPasswdBufferSize; size *= 2) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            continue; // the entry is larger than the suggested size: try again with more room
        }
        // Any other error, no entry for the real user id, or a null home field gives none. A
        // relative home is not rejected here but by homeFolderFrom.
        if (error != 0 || found == nullptr || found->pw_dir == nullptr) {
            return std::nullopt;
        }
        return std::string{found->pw_dir};
    }
    return std::nullopt;
}

std::optional<std::string>
homeFolderFrom(const char* homeVariable,
               const std::function<std::optional<std::string>()>& fallback) {
    if (isAbsolute(homeVariable)) {
        return withoutTrailingSlashes(homeVariable);
    }
    // The fallback is only called when the variable is unusable, so the password database is not
    // read when $HOME is absolute.
    const std::optional<std::string> home = fallback();
    if (!home || !isAbsolute(home->c_str())) {
        return std::nullopt;
    }
    return withoutTrailingSlashes(*home);
}

std::optional<std::string> folderFromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!isAbsolute(value)) {
        return std::nullopt;
    }
    return withoutTrailingSlashes(value);
}

std::optional<std::string> findHomeFolder() {
    return homeFolderFrom(std::getenv("HOME"), passwordDatabaseHome);
}

std::optional<std::string> findDataHomeFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (isAbsolute(dataHome)) {
        return withoutTrailingSlashes(dataHome);
    }
    const std::optional<std::string> home = findHomeFolder();
    if (!home) {
        return std::nullopt;
    }
    // The home is already stripped, so "/home/a/" yields "/home/a/.local/share".
    return joined(*home, ".local/share");
}

std::string homeFolder() {
    std::optional<std::string> home = findHomeFolder();
    if (!home) {
        stopWithoutHome();
    }
    return std::move(*home);
}

std::string dataHomeFolder() {
    std::optional<std::string> dataHome = findDataHomeFolder();
    if (!dataHome) {
        stopWithoutHome();
    }
    return std::move(*dataHome);
}

} // namespace tarnel
