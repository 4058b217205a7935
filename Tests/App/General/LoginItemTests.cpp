// Launch at login over the autostart entry in a temporary configuration folder.
#include "General/Login/AutostartEntry.h"
#include "General/Login/LoginItem.h"
#include "Observation/ObservationTracking.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using test::fileContents;
using test::writeFileContents;

// Each test gets a fresh scratch folder as its configuration home, and entry is the autostart file
// the item reads and writes inside it.
class LoginItemTest : public ::testing::Test {
protected:
    // Builds an item over a real AutostartEntry at entry; the executable can be changed to pass
    // paths the entry must refuse.
    LoginItem makeItem(fs::path executable = "/usr/bin/tarnel") {
        return LoginItem(std::make_unique<AutostartEntry>(entry, std::move(executable), "Tarnel"));
    }

    test::ScratchFolder configHome;
    // Members are initialised in declaration order, so configHome already exists here; moving this
    // line above configHome would call path() on an unconstructed folder.
    fs::path entry = AutostartEntry::fileIn(configHome.path(), "com.vornstead.app");
};

TEST_F(LoginItemTest, theEntryIsNamedForTheBundleInTheAutostartFolder) {
    EXPECT_EQ(entry, configHome.path() / "autostart" / "com.vornstead.app.desktop");
}

// Before any write there is no file, so refresh reads off. The searches include the surrounding
// newlines so each key must stand on a full line of its own.
TEST_F(LoginItemTest, switchingOnWritesAnEntryThatRunsTheApplication) {
    auto item = makeItem();
    item.refresh();
    EXPECT_FALSE(item.isEnabled());
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_FALSE(item.requiresApproval());
    const auto text = fileContents(entry);
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=/usr/bin/tarnel\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Tarnel\n"), std::string::npos);
}

TEST_F(LoginItemTest, switchingOnTwiceChangesNothingVisible) {
    auto item = makeItem();
    item.setEnabled(true);
    const auto first = fileContents(entry);
    bool notified = false;
    // The comma operator makes both reads happen inside one tracked closure, so a change to either
    // flag would set notified.
    withObservationTracking([&] { (void)item.isEnabled(), (void)item.requiresApproval(); },
                            [&] { notified = true; });
    // Switching on while already on must neither rewrite the file nor notify observers of either
    // flag.
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(fileContents(entry), first);
    EXPECT_FALSE(notified);
}

TEST_F(LoginItemTest, switchingOffRemovesOnlyOurEntry) {
    // An unrelated entry in the same folder must survive, so switching off removes only the entry
    // file and not the folder.
    writeFileContents(configHome.path() / "autostart" / "other.desktop", "[Desktop Entry]\n");
    auto item = makeItem();
    item.setEnabled(true);
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(configHome.path() / "autostart" / "other.desktop"));
}

TEST_F(LoginItemTest, switchingOffWhenNothingIsRegisteredLeavesBothSwitchesOff) {
    auto item = makeItem();
    // Switching off with no file present is not an error, and both flags stay false.
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(item.requiresApproval());
}

TEST_F(LoginItemTest, aRefreshWithAnUnchangedStatusNotifiesNobody) {
    auto item = makeItem();
    item.setEnabled(true);
    bool notified = false;
    withObservationTracking([&] { (void)item.isEnabled(); }, [&] { notified = true; });
    // refresh reads the status again; when it matches the stored one, observers are not woken.
    item.refresh();
    EXPECT_FALSE(notified);
}

TEST_F(LoginItemTest, aFailedRegistrationIsDroppedAndTheSwitchShowsWhatIsThere) {
    // A regular file where the autostart folder belongs makes the write fail, and isEnabled then
    // reports what is on disk, not what was asked for.
    writeFileContents(configHome.path() / "autostart", "a file where the folder belongs");
    auto item = makeItem();
    item.setEnabled(true);
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(LoginItemTest, anExecutableNoEntryCanCarryIsNeverWritten) {
    // A line break cannot be carried in an Exec value (execValue answers nullopt for it below), so
    // switching on writes no file at all.
    auto item = makeItem("/opt/odd\nname/tarnel");
    item.setEnabled(true);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(fs::exists(entry));
}

// A registration that answers a scripted status, whatever was asked of it.
class ScriptedRegistration final : public LoginItemRegistration {
public:
    // registerItem always fails and unregisterItem always succeeds, so after setEnabled the
    // switches can only come from the scripted status().
    explicit ScriptedRegistration(Status status) : status_(status) {}
    Status status() const override { return status_; }
    std::expected<void, Failure> registerItem() override {
        return std::unexpected(Failure::writeFailed);
    }
    std::expected<void, Failure> unregisterItem() override { return {}; }

private:
    Status status_;
};

struct StatusCase {
    std::string name;
    LoginItemRegistration::Status status;
    bool enabled;
    bool requiresApproval;
};

class LoginItemStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Even though the registration request fails, the flags follow the status read afterwards:
// requiresApproval gives enabled false and approval true.
TEST_P(LoginItemStatusTest, theSwitchesShowTheStatusReadAfterTheRequest) {
    LoginItem item(std::make_unique<ScriptedRegistration>(GetParam().status));
    item.setEnabled(true);
    EXPECT_EQ(item.isEnabled(), GetParam().enabled);
    EXPECT_EQ(item.requiresApproval(), GetParam().requiresApproval);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, LoginItemStatusTest,
    ::testing::Values(StatusCase{"enabled", LoginItemRegistration::Status::enabled, true, false},
                      StatusCase{"awaitingApproval",
                                 LoginItemRegistration::Status::requiresApproval, false, true},
                      StatusCase{"notRegistered", LoginItemRegistration::Status::notRegistered,
                                 false, false}),
    [](const auto& info) { return info.param.name; });

// What the entry says about being switched on, as the desktop's startup settings may leave it.
struct EntryCase {
    std::string name;
    std::string text;
    bool enabled;
};

// Reuses the LoginItemTest fixture, so each row writes into its own scratch configuration home.
class EntryStatusTest : public LoginItemTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryStatusTest, readsHiddenTrueAsOff) {
    // The row's text is written straight to the entry path, standing in for whatever the desktop's
    // startup settings left there.
    writeFileContents(entry, GetParam().text);
    auto item = makeItem();
    item.refresh();
    EXPECT_EQ(item.isEnabled(), GetParam().enabled);
    EXPECT_FALSE(item.requiresApproval());
}

// Only Hidden=true in the [Desktop Entry] group switches off, and spaces around the key and value
// and a CRLF ending are tolerated. Hidden=false, Hidden under another group, the localised key
// Hidden[fr] and an empty file all read as on, because the file exists.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryStatusTest,
    ::testing::Values(
        EntryCase{"plain", "[Desktop Entry]\nType=Application\nExec=/usr/bin/tarnel\n", true},
        EntryCase{"hidden", "[Desktop Entry]\nExec=/usr/bin/tarnel\nHidden=true\n", false},
        EntryCase{"hiddenWithSpaces", "[Desktop Entry]\nHidden = true \r\n", false},
        EntryCase{"hiddenFalse", "[Desktop Entry]\nHidden=false\n", true},
        EntryCase{"hiddenInAnotherGroup",
                  "[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n", true},
        EntryCase{"hiddenKeyWithLocale", "[Desktop Entry]\nHidden[fr]=true\n", true},
        EntryCase{"empty", "", true}),
    [](const auto& info) { return info.param.name; });

// The Exec value: quoted and escaped so that the desktop runs exactly this path.
struct ExecCase {
    std::string name;
    std::string path;
    std::optional<std::string> exec;
};

class ExecValueTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecValueTest, quotesAndEscapesThePath) {
    EXPECT_EQ(AutostartEntry::execValue(GetParam().path), GetParam().exec);
}

// A plain path is written as is, and a space brings double quotes. A percent is doubled whether or
// not the value is quoted. Inside quotes, $, " and ` are preceded by a backslash and a backslash
// by another, and then every backslash is doubled once more: a\b becomes a\\\\b. A line break or
// any control character gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecValueTest,
    ::testing::Values(ExecCase{"plain", "/usr/bin/tarnel", "/usr/bin/tarnel"},
                      ExecCase{"space", "/home/ada/My Apps/tarnel",
                               R"("/home/ada/My Apps/tarnel")"},
                      ExecCase{"percent", "/opt/100%/tarnel", "/opt/100%%/tarnel"},
                      ExecCase{"dollarAndQuote", "/opt/$x\"y/tarnel", R"("/opt/\\$x\\"y/tarnel")"},
                      ExecCase{"backslash", "/opt/a\\b/tarnel", R"("/opt/a\\\\b/tarnel")"},
                      ExecCase{"backtick", "/opt/`id`/tarnel", R"("/opt/\\`id\\`/tarnel")"},
                      ExecCase{"lineBreak", "/opt/a\nb/tarnel", std::nullopt},
                      ExecCase{"controlCharacter",
                               "/opt/a\x01"
                               "b/tarnel",
                               std::nullopt}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
