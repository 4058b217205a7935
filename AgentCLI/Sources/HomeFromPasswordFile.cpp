#include "HomeFromPasswordFile.h"

#include <array>
#include <cerrno>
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
    // fgetpwent_r reads the file itself; entries too long for the buffer are skipped (ERANGE),
    // as no sane home folder needs 16 KiB.
    while (!homeSet) {
        const int error = ::fgetpwent_r(file, &entry, buffer.data(), buffer.size(), &found);
        if (error != 0 && error != ERANGE) {
            break;
        }
        if (error == 0 && found->pw_uid == user && isAbsolute(found->pw_dir)) {
            homeSet = ::setenv("HOME", found->pw_dir, 1) == 0;
            break;
        }
    }
    std::fclose(file);
    return homeSet;
}

} // namespace tarnel
