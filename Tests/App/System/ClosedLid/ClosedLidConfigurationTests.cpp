// Where the closed-lid controller looks for the helper, and when the running program counts as
// the installed one the helper serves.
#include "ClosedLidHarness.h"
#include "System/ClosedLid/ClosedLidConfiguration.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tarnel::closedlid_test {
namespace {

// forIdentity builds the socket path as /run/<bundle id>.sock and the unit as <bundle id>.socket,
// and takes the installed path from the executable key. The running path is the current process's,
// so it is not an installed build, because the test executable is not /usr/bin/tarnel.
TEST(ClosedLidConfigurationTest, namesTheHelpersSocketAndUnitAfterItsBundleIdentifier) {
    static constexpr std::array<IdentityEntry, 2> kTable{{
        {kBrandHelperBundleIDKey, "com.vornstead.helper"},
        {kBrandAppExecutableKey, "/usr/bin/tarnel"},
    }};
    const auto configuration = ClosedLidConfiguration::forIdentity(BrandIdentity{kTable});

    EXPECT_EQ(configuration.socketPath, "/run/com.vornstead.helper.sock");
    EXPECT_EQ(configuration.unitName, "com.vornstead.helper.socket");
    EXPECT_EQ(configuration.helperUid, 0u);
    EXPECT_EQ(configuration.installedExecutable, "/usr/bin/tarnel");
    EXPECT_EQ(configuration.runningExecutable, currentExecutablePath());
    EXPECT_TRUE(configuration.systemdBus.empty());
    EXPECT_FALSE(configuration.isInstalledBuild());
}

enum class Installed { sameFile, otherFile, linkToRunning, missing };

struct BuildCase {
    const char* name;
    Installed installed;
    bool runningKnown;
    bool expected;
    friend void PrintTo(const BuildCase& value, std::ostream* out) { *out << value.name; }
};

// Only the exact same path with a known running file counts. A symlink to the running file is
// refused, and so is another file with identical content, so the check compares the path strings
// rather than resolved files or content.
const BuildCase kBuildCases[] = {
    {"RunningTheInstalledFile", Installed::sameFile, true, true},
    {"RunningAnotherFile", Installed::otherFile, true, false},
    {"InstalledPathIsALinkToTheRunningFile", Installed::linkToRunning, true, false},
    {"NothingInstalled", Installed::missing, true, false},
    {"RunningFileUnknown", Installed::sameFile, false, false},
};

class ClosedLidInstalledBuild : public ::testing::TestWithParam<BuildCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(ClosedLidInstalledBuild, isTheOneTheHelperWouldServe) {
    const std::string running = folder.file("tarnel");
    // Both files get the same content, so otherFile differs from sameFile only by its path.
    std::ofstream{running} << "program";
    std::string installed = running;
    switch (GetParam().installed) {
    case Installed::sameFile:
        break;
    case Installed::otherFile:
        installed = folder.file("other");
        std::ofstream{installed} << "program";
        break;
    case Installed::linkToRunning:
        installed = folder.file("link");
        std::filesystem::create_symlink(running, installed);
        break;
    case Installed::missing:
        installed = folder.file("absent");
        break;
    }
    ClosedLidConfiguration configuration;
    configuration.installedExecutable = installed;
    // An empty running path stands for a process whose executable could not be found; even a
    // matching installed file is then not the installed build.
    configuration.runningExecutable = GetParam().runningKnown ? running : "";
    EXPECT_EQ(configuration.isInstalledBuild(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidInstalledBuild, ::testing::ValuesIn(kBuildCases),
                         [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace tarnel::closedlid_test
