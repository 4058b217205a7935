// The libcanberra player where nothing can sound: no sound card, no such device, or a theme
// without the sound. Each play must be dealt with quietly and without harm: one log line for the
// whole run, nothing from the sound library, and the player stays usable.
#include "FakeContinuousTimer.h"
#include "Logging/JournalLogger.h"
#include "ManualExecutor.h"
#include "RecordingLogger.h"
#include "System/Notifications/CanberraSoundPlayer.h"
#include "System/Notifications/HeatAlarm.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarnel {
namespace {

// Sets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
public:
    void set(const char* name, const std::string& value) {
        const char* previous = std::getenv(name);
        saved_.push_back({name, previous ? std::optional<std::string>{previous} : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first, it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first);
            }
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

constexpr std::chrono::seconds kPatience{20};

struct SilentCase {
    std::string name;
    std::string soundName;
    bool withThemes;
};

void PrintTo(const SilentCase& value, std::ostream* out) {
    *out << value.name;
}

class CanberraSoundPlayerTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(CanberraSoundPlayerTest, playsReturnWhenNothingCanSound) {
    const auto home =
        std::filesystem::temp_directory_path() / ("tarnel-canberra-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    {
        ScopedEnvironment environment;
        environment.set("HOME", home.string());
        environment.set("XDG_RUNTIME_DIR", home.string());
        environment.set("XDG_DATA_HOME", (home / "data").string());
        environment.set("XDG_CACHE_HOME", (home / "cache").string());
        environment.set("XDG_DATA_DIRS",
                        GetParam().withThemes ? "/usr/share" : (home / "none").string());
        // A device that does not exist keeps the test silent on a machine with sound.
        environment.set("CANBERRA_DRIVER", "alsa");
        environment.set("CANBERRA_DEVICE", "tarnel-no-such-device");

        test::RecordingLogger logger;
        CanberraSoundPlayer player(logger);
        player.play(GetParam().soundName);
        player.play(GetParam().soundName);
        EXPECT_TRUE(player.waitUntilIdle(kPatience)) << "a play that cannot sound must not hang";
        ASSERT_EQ(logger.lines.size(), 1U);
        EXPECT_EQ(logger.lines[0].category, "sound");
        EXPECT_NE(logger.lines[0].message.find(GetParam().soundName), std::string::npos);
    }
    std::filesystem::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Silent, CanberraSoundPlayerTest,
                         ::testing::Values(SilentCase{"noDevice", "dialog-warning", true},
                                           SilentCase{"noThemeNoDevice", "dialog-warning", false},
                                           SilentCase{"unknownSound", "tarnel-no-such-sound",
                                                      true}),
                         [](const auto& info) { return info.param.name; });

// What the process writes to its standard error while one lives, read back at the level of the
// file descriptor, where the sound library writes.
class CapturedStandardError {
public:
    explicit CapturedStandardError(std::filesystem::path file) : file_(std::move(file)) {
        const int capture = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(capture, STDERR_FILENO);
        ::close(capture);
    }
    ~CapturedStandardError() { restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    std::vector<std::string> lines() {
        restore();
        std::ifstream in(file_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::filesystem::path file_;
    int saved_ = -1;
};

// Where the sound cannot be played: ALSA's default device on a computer without a sound card (as
// ALSA_CARD naming no card makes it on any computer), or a device that does not exist.
struct NoSoundCase {
    std::string name;
    const char* variable;
    const char* value;
};

void PrintTo(const NoSoundCase& value, std::ostream* out) {
    *out << value.name;
}

class CanberraSoundPlayerNoSoundTest : public ::testing::TestWithParam<NoSoundCase> {};

// Every heat alarm plays its sound three times; the application's log gets one line for them all.
TEST_P(CanberraSoundPlayerNoSoundTest, severalAlarmsWriteOneLineAndNothingMore) {
    constexpr int kAlarms = 3;
    const auto home = std::filesystem::temp_directory_path() /
                      ("tarnel-canberra-quiet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    std::vector<std::string> written;
    {
        ScopedEnvironment environment;
        environment.set("HOME", home.string());
        environment.set("XDG_RUNTIME_DIR", home.string());
        environment.set("XDG_DATA_HOME", (home / "data").string());
        environment.set("XDG_CACHE_HOME", (home / "cache").string());
        environment.set("XDG_DATA_DIRS", "/usr/share");
        environment.set("CANBERRA_DRIVER", "alsa");
        environment.set(GetParam().variable, GetParam().value);

        CapturedStandardError standardError(home / "stderr.txt");
        JournalLogger logger("com.vornstead.app", LogDestination::standardError);
        test::ManualExecutor mainThread;
        test::FakeContinuousTimer timer;
        CanberraSoundPlayer player(logger);
        HeatAlarm alarm(mainThread, timer, player);
        for (int index = 0; index < kAlarms; ++index) {
            alarm.play();
            mainThread.runAll();
            timer.advance(Seconds{10});
            ASSERT_TRUE(player.waitUntilIdle(kPatience));
        }
        written = standardError.lines();
    }
    std::filesystem::remove_all(home);
    ASSERT_EQ(written.size(), 1U) << ::testing::PrintToString(written);
    EXPECT_NE(written[0].find("dialog-warning"), std::string::npos) << written[0];
}

INSTANTIATE_TEST_SUITE_P(
    Quiet, CanberraSoundPlayerNoSoundTest,
    ::testing::Values(NoSoundCase{"noSoundCard", "ALSA_CARD", "TarnelNoSuchCard"},
                      NoSoundCase{"noSuchDevice", "CANBERRA_DEVICE", "tarnel-no-such-device"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
