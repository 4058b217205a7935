// The helper's state folder, which it makes, swapped for a symbolic link to a folder of root's at
// one step of a save or a removal, as a user who may rename entries of the folder above it would
// race the helper: nothing reaches what the link points at, and no temporary is left anywhere. The
// swap is planted deterministically by standing in for the C library's calls in this test program,
// both the ones that take a path and the ones that take a folder's descriptor; each passes the call
// on to the library's own.
#include "CaseName.h"
#include "ChildProcess.h"
#include "FileRecordStore.h"
#include "TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The steps at which the swap can be planted.
enum class SwapStep { folderMade, folderModeSet, temporaryFlushed, replaced, removing };

constexpr std::string_view kStateFolder = "Tarnel";
constexpr std::string_view kStateFile = "closed-lid-state.json";
constexpr std::string_view kTemporaryStart = ".closed-lid-state.json.";

struct PlantedSwap {
    SwapStep step;
    std::function<void()> swap;
    // When not 0, the call at that step then fails with this errno.
    int failure = 0;
};
PlantedSwap planted{SwapStep::folderMade, nullptr};

// Runs the swap once when `step` is the planted one; the errno the call must then fail with, or 0.
int reached(SwapStep step) {
    if (!planted.swap || planted.step != step) {
        return 0;
    }
    std::exchange(planted.swap, nullptr)();
    return planted.failure;
}

std::string_view nameIn(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isOfType(int fd, mode_t type) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == type;
}

template <typename Function>
Function library(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
    static const auto call = library<int (*)(const char*, mode_t)>("mkdir");
    const int made = call(path, mode);
    if (made == 0 && nameIn(path) == kStateFolder) {
        reached(SwapStep::folderMade);
    }
    return made;
}

extern "C" int mkdirat(int folder, const char* path, mode_t mode) noexcept {
    static const auto call = library<int (*)(int, const char*, mode_t)>("mkdirat");
    const int made = call(folder, path, mode);
    if (made == 0 && nameIn(path) == kStateFolder) {
        reached(SwapStep::folderMade);
    }
    return made;
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static const auto call = library<int (*)(int, mode_t)>("fchmod");
    const int set = call(fd, mode);
    if (set == 0 && isOfType(fd, S_IFDIR)) {
        reached(SwapStep::folderModeSet);
    }
    return set;
}

extern "C" int fsync(int fd) {
    static const auto call = library<int (*)(int)>("fsync");
    const int flushed = call(fd);
    if (flushed == 0 && isOfType(fd, S_IFREG)) {
        if (const int failure = reached(SwapStep::temporaryFlushed); failure != 0) {
            errno = failure;
            return -1;
        }
    }
    return flushed;
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto call = library<int (*)(const char*, const char*)>("rename");
    const int renamed = call(from, to);
    if (renamed == 0 && nameIn(from).starts_with(kTemporaryStart)) {
        reached(SwapStep::replaced);
    }
    return renamed;
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    static const auto call = library<int (*)(int, const char*, int, const char*)>("renameat");
    const int renamed = call(fromFolder, from, toFolder, to);
    if (renamed == 0 && nameIn(from).starts_with(kTemporaryStart)) {
        reached(SwapStep::replaced);
    }
    return renamed;
}

extern "C" int unlink(const char* path) noexcept {
    static const auto call = library<int (*)(const char*)>("unlink");
    if (nameIn(path) == kStateFile) {
        reached(SwapStep::removing);
    }
    return call(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept {
    static const auto call = library<int (*)(int, const char*, int)>("unlinkat");
    if (nameIn(path) == kStateFile) {
        reached(SwapStep::removing);
    }
    return call(folder, path, flags);
}

namespace tarnel {
namespace {

namespace fs = std::filesystem;

struct RecordSwapCase {
    const char* name;
    SwapStep step;
    // A removal of a record saved before, else a save.
    bool removes;
    int failure = 0;
};
TARNEL_PRINTS_CASE_NAME(RecordSwapCase)

class HelperRecordSwappedForALinkTest : public ::testing::TestWithParam<RecordSwapCase> {
protected:
    // Every file below `folder`, links not followed.
    static std::vector<std::string> filesBelow(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            found.push_back(fs::relative(entry.path(), folder).string());
        }
        std::ranges::sort(found);
        return found;
    }

    test::TemporaryFolder scratch;
    const fs::path above = scratch.path() / "state";
    const fs::path stateFolder = above / std::string(kStateFolder);
    const fs::path movedAside = above / "moved-aside";
    // A folder of root's, holding a file of the record's name, which the helper must never touch.
    const fs::path rootsFolder = scratch.path() / "roots";
};

TEST_P(HelperRecordSwappedForALinkTest, reachesNothingThroughTheLinkAndLeavesNoTemporary) {
    const auto& c = GetParam();
    fs::create_directories(above);
    fs::create_directories(rootsFolder);
    std::ofstream{rootsFolder / std::string(kStateFile)} << "root's own";
    FileRecordStore store{(stateFolder / std::string(kStateFile)).string()};
    const SleepOverrideRecord record{false, dateFromReferenceSeconds(1)};
    if (c.removes) {
        ASSERT_TRUE(store.save(record));
    }
    bool swapped = false;
    planted = {c.step,
               [&] {
                   swapped = ::rename(stateFolder.c_str(), movedAside.c_str()) == 0 &&
                             ::symlink(rootsFolder.c_str(), stateFolder.c_str()) == 0;
               },
               c.failure};

    const bool succeeded = c.removes ? store.remove().has_value() : store.save(record).has_value();
    planted.swap = nullptr;

    ASSERT_TRUE(swapped) << "the step was never reached, or the folder could not be swapped";
    EXPECT_EQ(filesBelow(rootsFolder), std::vector<std::string>{std::string(kStateFile)})
        << "written through the link";
    EXPECT_EQ(test::readFile((rootsFolder / std::string(kStateFile)).string()), "root's own")
        << "changed through the link";
    for (const auto& file : filesBelow(scratch.path())) {
        EXPECT_FALSE(nameIn(file).starts_with(kTemporaryStart)) << "a temporary was left: " << file;
    }
    // Whatever happened, it happened in the folder the helper made.
    if (succeeded) {
        const auto left = filesBelow(movedAside);
        EXPECT_EQ(left, c.removes ? std::vector<std::string>{}
                                  : std::vector<std::string>{std::string(kStateFile)});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HelperRecordSwappedForALinkTest,
    ::testing::Values(
        RecordSwapCase{"afterTheFolderIsMade", SwapStep::folderMade, false},
        RecordSwapCase{"afterTheFolderModeIsSet", SwapStep::folderModeSet, false},
        RecordSwapCase{"afterTheTemporaryIsFlushed", SwapStep::temporaryFlushed, false},
        RecordSwapCase{"whenTheFlushThenFails", SwapStep::temporaryFlushed, false, EIO},
        RecordSwapCase{"afterTheRecordIsReplaced", SwapStep::replaced, false},
        RecordSwapCase{"beforeTheRecordIsRemoved", SwapStep::removing, true}),
    test::byName<RecordSwapCase>);

} // namespace
} // namespace tarnel
