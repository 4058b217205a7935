/*
 * Checks the build identity read from key tables: the shipped values compiled in, the service name
 * and code-signing text derived from them, and the folder and socket paths built from
 * XDG_DATA_HOME, HOME or the password database. Parameterized suites set the environment through
 * ScopedEnv for each case, so each case runs with exactly the variables it names. Death tests show
 * that a missing, empty or non-text key stops the process only when that key is read.
 */
#include "Brand.h"
#include "ScopedEnv.h"
#include "Users/UserFolders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarnel {
namespace {

// A table with every key, used by the tests that build a BrandIdentity of their own.
constexpr IdentityEntry kFullTable[] = {
    {"BrandAppName", "Tarnel"},
    {"BrandAppBundleID", "com.vornstead.app"},
    {"BrandHelperBundleID", "com.vornstead.helper"},
    {"BrandTeamID", "Q7ZX4M2RB8"},
    {"BrandAgentCLIName", "tarnel-agent"},
    {"BrandAppExecutable", "/usr/bin/tarnel"},
    {"BrandPolkitAction", "com.vornstead.helper.control"},
};

using tarnel::test::ScopedEnv;

TEST(BrandTest, ShippedIdentityIsCompiledIn) {
    EXPECT_EQ(Brand::appName(), "Tarnel");
    EXPECT_EQ(Brand::appBundleID(), "com.vornstead.app");
    EXPECT_EQ(Brand::helperBundleID(), "com.vornstead.helper");
    EXPECT_EQ(Brand::teamID(), "Q7ZX4M2RB8");
    EXPECT_EQ(Brand::agentCLIName(), "tarnel-agent");
    EXPECT_EQ(Brand::polkitAction(), "com.vornstead.helper.control");
    // Only a leading slash and the suffix are checked, not the full path of the executable.
    EXPECT_TRUE(Brand::appExecutable().ends_with("/bin/tarnel"));
    EXPECT_EQ(Brand::appExecutable().front(), '/');
}

// The service name is read from BrandHelperBundleID, as the one-entry table shows.
TEST(BrandTest, ServiceNameIsTheHelperBundleID) {
    EXPECT_EQ(Brand::helperMachServiceName(), Brand::helperBundleID());
    constexpr IdentityEntry other[] = {{"BrandHelperBundleID", "org.example.other"}};
    EXPECT_EQ(BrandIdentity{other}.helperMachServiceName(), "org.example.other");
}

// The team ID is always the certificate OU, whichever identifier is passed in.
TEST(BrandTest, CodeSigningRequirementIsExactText) {
    EXPECT_EQ(Brand::codeSigningRequirement("com.vornstead.app"),
              R"(identifier "com.vornstead.app" and anchor apple generic and )"
              R"(certificate leaf[subject.OU] = "Q7ZX4M2RB8")");
    EXPECT_EQ(Brand::codeSigningRequirement(Brand::helperBundleID()),
              R"(identifier "com.vornstead.helper" and anchor apple generic and )"
              R"(certificate leaf[subject.OU] = "Q7ZX4M2RB8")");
}

// A std::nullopt variable is unset for the case. An empty string sets the variable to empty.
struct SupportFolderCase {
    const char* name;
    std::optional<std::string> home;
    std::optional<std::string> dataHome;
    std::string expected;
};

void PrintTo(const SupportFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class SupportFolderTest : public ::testing::TestWithParam<SupportFolderCase> {};

TEST_P(SupportFolderTest, FollowsDataHomeThenHome) {
    const SupportFolderCase& c = GetParam();
    const ScopedEnv home{"HOME", c.home};
    const ScopedEnv dataHome{"XDG_DATA_HOME", c.dataHome};
    const BrandIdentity brand{kFullTable};
    EXPECT_EQ(brand.applicationSupportDirectory(), c.expected);
    EXPECT_EQ(brand.agentSocketPath(), c.expected + "agent.sock");
    EXPECT_EQ(brand.findApplicationSupportDirectory(), c.expected);
    EXPECT_EQ(brand.findAgentSocketPath(), c.expected + "agent.sock");
}

// An absolute XDG_DATA_HOME wins, and trailing slashes collapse to one. An unset, empty or
// relative value falls back to HOME/.local/share. With "/" as HOME or data home, no slash is
// doubled, so the results are "/.local/share/…" and "/Tarnel/".
INSTANTIATE_TEST_SUITE_P(
    Paths, SupportFolderTest,
    ::testing::Values(
        SupportFolderCase{"DataHome", "/home/ann", "/srv/data", "/srv/data/Tarnel/"},
        SupportFolderCase{"DataHomeTrailingSlash", "/home/ann", "/srv/data//", "/srv/data/Tarnel/"},
        SupportFolderCase{"DataHomeUnset", "/home/ann", std::nullopt,
                          "/home/ann/.local/share/Tarnel/"},
        SupportFolderCase{"DataHomeEmpty", "/home/ann", "", "/home/ann/.local/share/Tarnel/"},
        SupportFolderCase{"DataHomeRelativeIsIgnored", "/home/ann", "data",
                          "/home/ann/.local/share/Tarnel/"},
        SupportFolderCase{"HomeTrailingSlash", "/home/ann/", std::nullopt,
                          "/home/ann/.local/share/Tarnel/"},
        SupportFolderCase{"HomeIsRoot", "/", std::nullopt, "/.local/share/Tarnel/"},
        SupportFolderCase{"DataHomeIsRoot", "/home/ann", "/", "/Tarnel/"}),
    [](const auto& info) { return std::string{info.param.name}; });

// Without a usable $HOME the password database names the folder, as the agents' own tools do.
TEST(BrandTest, HomeFallsBackToPasswordDatabase) {
    // Three HOME values that cannot be used: unset, empty and relative.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative/home"}}) {
        const ScopedEnv homeEnv{"HOME", home};
        const ScopedEnv dataHome{"XDG_DATA_HOME", std::nullopt};
        const passwd* entry = getpwuid(getuid());
        // With no password entry for this user, the path form stops the process with "no home
        // folder".
        if (entry == nullptr) {
            EXPECT_DEATH(BrandIdentity{kFullTable}.agentSocketPath(), "no home folder");
            continue;
        }
        EXPECT_EQ(BrandIdentity{kFullTable}.agentSocketPath(),
                  std::string{entry->pw_dir} + "/.local/share/Tarnel/agent.sock");
    }
}

// homeVariable is the raw variable value, where nullptr means unset. passwordHome is what the
// database lookup returns.
struct HomeCase {
    const char* name;
    const char* homeVariable;
    std::optional<std::string> passwordHome;
    std::optional<std::string> expected;
};

void PrintTo(const HomeCase& c, std::ostream* out) {
    *out << c.name;
}

class HomeFolderTest : public ::testing::TestWithParam<HomeCase> {};

// The relay tool relies on getting none, not a stopped process, when no home can be found.
TEST_P(HomeFolderTest, VariableThenPasswordDatabaseElseNone) {
    const HomeCase& c = GetParam();
    int lookups = 0;
    const auto home = homeFolderFrom(c.homeVariable, [&] {
        ++lookups;
        return c.passwordHome;
    });
    EXPECT_EQ(home, c.expected);
    // The database is consulted only when the variable does not start with '/'. An absolute
    // variable never triggers a lookup.
    EXPECT_EQ(lookups, c.homeVariable != nullptr && c.homeVariable[0] == '/' ? 0 : 1);
}

// Trailing slashes are stripped, but "/" alone stays "/". A database entry that is missing, empty
// or relative gives none, whatever the variable holds.
INSTANTIATE_TEST_SUITE_P(
    Homes, HomeFolderTest,
    ::testing::Values(HomeCase{"Variable", "/home/ann/", "/home/pw", "/home/ann"},
                      HomeCase{"UnsetUsesDatabase", nullptr, "/home/pw//", "/home/pw"},
                      HomeCase{"RelativeUsesDatabase", "ann", "/home/pw", "/home/pw"},
                      HomeCase{"EmptyUsesDatabase", "", "/", "/"},
                      HomeCase{"NoEntryIsNone", nullptr, std::nullopt, std::nullopt},
                      HomeCase{"RelativeEntryIsNone", "", "home/pw", std::nullopt},
                      HomeCase{"EmptyEntryIsNone", nullptr, "", std::nullopt}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(BrandTest, FindingTheSocketPathAgreesWithTheStoppingForm) {
    const ScopedEnv home{"HOME", std::nullopt};
    const ScopedEnv dataHome{"XDG_DATA_HOME", std::nullopt};
    // With no database home, the find form answers none where the path form stops the process.
    if (!passwordDatabaseHome()) {
        EXPECT_EQ(Brand::findAgentSocketPath(), std::nullopt);
        EXPECT_DEATH(Brand::agentSocketPath(), "no home folder");
        return;
    }
    EXPECT_EQ(Brand::findAgentSocketPath(), Brand::agentSocketPath());
    EXPECT_EQ(Brand::findApplicationSupportDirectory(), Brand::applicationSupportDirectory());
}

// Blanks in the name pass into the path unchanged. A name made only of blanks counts as present,
// not as empty.
TEST(BrandTest, NameWithBlanksStaysUnescapedInPaths) {
    const ScopedEnv home{"HOME", "/home/ann"};
    const ScopedEnv dataHome{"XDG_DATA_HOME", std::nullopt};
    constexpr IdentityEntry table[] = {{"BrandAppName", "My App"}};
    EXPECT_EQ(BrandIdentity{table}.agentSocketPath(), "/home/ann/.local/share/My App/agent.sock");
    constexpr IdentityEntry blanks[] = {{"BrandAppName", "   "}};
    EXPECT_EQ(BrandIdentity{blanks}.appName(), "   ");
}

struct BadKeyCase {
    const char* name;
    std::vector<IdentityEntry> table;
    const char* diagnostic;
};

void PrintTo(const BadKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class BadAppNameTest : public ::testing::TestWithParam<BadKeyCase> {};

// The other keys are read fine, and each member that reads BrandAppName stops with the case's
// diagnostic.
TEST_P(BadAppNameTest, StopsOnFirstReadOnly) {
    const BadKeyCase& c = GetParam();
    const BrandIdentity brand{c.table};
    // Members that read other keys keep working until the bad one is read.
    EXPECT_EQ(brand.appBundleID(), "com.vornstead.app");
    EXPECT_EQ(brand.helperMachServiceName(), "com.vornstead.helper");
    EXPECT_EQ(brand.codeSigningRequirement("x").ends_with("\"Q7ZX4M2RB8\""), true);
    EXPECT_DEATH(brand.appName(), c.diagnostic);
    EXPECT_DEATH(brand.agentSocketPath(), c.diagnostic);
}

// Every key the members read before appName is present, so only the BrandAppName entry differs
// between cases.
std::vector<IdentityEntry> tableWithAppName(std::optional<IdentityEntry> appName) {
    std::vector<IdentityEntry> table{{"BrandAppBundleID", "com.vornstead.app"},
                                     {"BrandHelperBundleID", "com.vornstead.helper"},
                                     {"BrandTeamID", "Q7ZX4M2RB8"}};
    if (appName) {
        table.push_back(*appName);
    }
    return table;
}

// The false in the first entry marks the value as not a text, giving the "is not a text"
// diagnostic instead of "is empty".
INSTANTIATE_TEST_SUITE_P(
    Keys, BadAppNameTest,
    ::testing::Values(BadKeyCase{"Number",
                                 tableWithAppName(IdentityEntry{"BrandAppName", "5", false}),
                                 "build identity key \"BrandAppName\" is not a text"},
                      BadKeyCase{"Empty", tableWithAppName(IdentityEntry{"BrandAppName", ""}),
                                 "build identity key \"BrandAppName\" is empty"},
                      BadKeyCase{"Missing", tableWithAppName(std::nullopt),
                                 "build identity key \"BrandAppName\" is missing"}),
    [](const auto& info) { return std::string{info.param.name}; });

// Each accessor stops naming the key it reads: helperMachServiceName reads BrandHelperBundleID,
// and codeSigningRequirement reads BrandTeamID.
TEST(BrandTest, EveryKeyIsRequiredWhenRead) {
    const BrandIdentity empty{IdentityTable{}};
    EXPECT_DEATH(empty.appBundleID(), "\"BrandAppBundleID\" is missing");
    EXPECT_DEATH(empty.helperMachServiceName(), "\"BrandHelperBundleID\" is missing");
    EXPECT_DEATH(empty.codeSigningRequirement("id"), "\"BrandTeamID\" is missing");
    EXPECT_DEATH(empty.agentCLIName(), "\"BrandAgentCLIName\" is missing");
    EXPECT_DEATH(empty.appExecutable(), "\"BrandAppExecutable\" is missing");
    EXPECT_DEATH(empty.polkitAction(), "\"BrandPolkitAction\" is missing");
}

} // namespace
} // namespace tarnel
