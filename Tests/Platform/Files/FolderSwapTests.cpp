// A folder that createFolders has just made, swapped for a symbolic link before its mode is set,
// as an attacker racing it would: the mode must reach the folder it made or nothing, never what
// the link points at. The swap is planted deterministically by standing in for mkdir(2) in this
// test program, which passes every call on to the C library's own.
#include "CaseName.h"
#include "Files/FileWriting.h"
#include "ScratchFolder.h"

#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Runs once, right after the next mkdir of the given path succeeded.
struct AfterMkdir {
    std::string path;
    std::function<void()> action;
};
AfterMkdir afterMkdir;

} // namespace

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
    using Mkdir = int (*)(const char*, mode_t);
    static const auto libraryMkdir = reinterpret_cast<Mkdir>(::dlsym(RTLD_NEXT, "mkdir"));
    const int made = libraryMkdir(path, mode);
    if (made == 0 && afterMkdir.action && afterMkdir.path == path) {
        std::exchange(afterMkdir.action, nullptr)();
    }
    return made;
}

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using test::permissionBits;

struct SwapCase {
    const char* name;
    // What the link points at: a file, else a folder.
    bool targetIsFile;
    mode_t targetMode;
    // The mode createFolders is asked for.
    mode_t folderMode;
};
TARNEL_PRINTS_CASE_NAME(SwapCase)

class FolderSwappedForALinkTest : public ::testing::TestWithParam<SwapCase> {
protected:
    test::ScratchFolder scratch;
};

TEST_P(FolderSwappedForALinkTest, failsAndLeavesTheLinksTargetAsItWas) {
    const auto& c = GetParam();
    const auto target = scratch.path() / "target";
    if (c.targetIsFile) {
        test::writeFileContents(target, "someone else's");
    } else {
        fs::create_directory(target);
    }
    fs::permissions(target, fs::perms(c.targetMode));
    const auto folder = scratch.path() / "made";
    bool swapped = false;
    afterMkdir = {folder.string(), [&] {
                      swapped = ::rmdir(folder.c_str()) == 0 &&
                                ::symlink(target.c_str(), folder.c_str()) == 0;
                  }};

    const auto created = createFolders(folder, c.folderMode);

    ASSERT_TRUE(swapped) << "the folder was never made, or could not be swapped";
    EXPECT_FALSE(created) << "a link was taken for the folder made";
    EXPECT_EQ(permissionBits(target), c.targetMode);
}

INSTANTIATE_TEST_SUITE_P(Targets, FolderSwappedForALinkTest,
                         ::testing::Values(SwapCase{"ownerOnlyFile", true, 0600, 0755},
                                           SwapCase{"ownerOnlyFolder", false, 0700, 0755},
                                           SwapCase{"fileOpenToAll", true, 0666, 0700}),
                         test::byName<SwapCase>);

} // namespace
} // namespace tarnel
