// The libcanberra player where nothing can sound: no sound device, or a theme without the sound.
// Each play must be dealt with, silently and without harm, and the player stays usable.
#include "System/Notifications/CanberraSoundPlayer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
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

        CanberraSoundPlayer player;
        player.play(GetParam().soundName);
        player.play(GetParam().soundName);
        EXPECT_TRUE(player.waitUntilIdle(kPatience)) << "a play that cannot sound must not hang";
    }
    std::filesystem::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Silent, CanberraSoundPlayerTest,
                         ::testing::Values(SilentCase{"noDevice", "dialog-warning", true},
                                           SilentCase{"noThemeNoDevice", "dialog-warning", false},
                                           SilentCase{"unknownSound", "tarnel-no-such-sound",
                                                      true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
