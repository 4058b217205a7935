#include "Users/HomeFromPasswordFile.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarnel {

namespace {

constexpr const char* kPasswordFile = "/etc/passwd";
constexpr std::size_t kEntryBufferSize = 16 * 1024;

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

} // namespace

bool ensureHomeFromPasswordFile() {
    if (isAbsolute(std::getenv("HOME"))) {
        return true;
    }
    std::FILE* file = std::fopen(kPasswordFile, "re");
    if (file == nullptr) {
        return false;
    }
    const uid_t user = ::getuid();
    std::array<char, kEntryBufferSize> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    bool homeSet = false;
    // fgetpwent_r reads the file itself. On a line too long for the buffer it stays on that line,
    // so any error ends the search: no sane password file needs 16 KiB for one entry.
    while (::fgetpwent_r(file, &entry, buffer.data(), buffer.size(), &found) == 0) {
        if (found->pw_uid == user) {
            homeSet = isAbsolute(found->pw_dir) && ::setenv("HOME", found->pw_dir, 1) == 0;
            break;
        }
    }
    std::fclose(file);
    return homeSet;
}

} // namespace tarnel
