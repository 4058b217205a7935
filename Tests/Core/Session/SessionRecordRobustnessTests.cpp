#include "Session/SessionPreferences.h"
#include "Session/SessionSettings.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// Bytes that make interesting mutations of a JSON record: structure, literals, number parts.
constexpr std::string_view kAlphabet = "{}[]\",:0123456789.eE+-ntfaslru \\\x01\xC3\xA9\xFF";
constexpr int kMutantsPerSeed = 4'000;

std::string mutated(std::string text, std::mt19937& random) {
    std::uniform_int_distribution<int> edits(1, 4);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<std::size_t> letter(0, kAlphabet.size() - 1);
    for (int count = edits(random); count > 0 && !text.empty(); --count) {
        std::uniform_int_distribution<std::size_t> position(0, text.size() - 1);
        const std::size_t at = position(random);
        switch (kind(random)) {
        case 0:
            text[at] = kAlphabet[letter(random)];
            break;
        case 1:
            text.erase(at, 1);
            break;
        default:
            text.insert(at, 1, kAlphabet[letter(random)]);
            break;
        }
    }
    return text;
}

// Whatever stored bytes hold, reading never fails other than by an error, and a record that
// reads is written again and reads back equal.
TEST(SessionRecordRobustnessTest, MutatedStoredBytesReadAsRecordsOrErrors) {
    const std::vector<std::string> seeds{
        SessionPreferences::defaults().encoded().value(),
        SessionSettings::defaults().encoded().value(),
        R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":true,"lowBatteryThreshold":35,)"
        R"("batteryTimeLimit":7200},"agentSafetyCap":null})",
    };
    std::mt19937 random{20'240'603};
    int preferencesRead = 0;
    int settingsRead = 0;
    for (const std::string& seed : seeds) {
        for (int i = 0; i < kMutantsPerSeed; ++i) {
            const std::string bytes = mutated(seed, random);
            if (const auto preferences = SessionPreferences::decoded(bytes)) {
                ++preferencesRead;
                const auto again = preferences->encoded();
                ASSERT_TRUE(again.has_value()) << bytes;
                EXPECT_EQ(SessionPreferences::decoded(*again), *preferences) << bytes;
            }
            if (const auto settings = SessionSettings::decoded(bytes)) {
                ++settingsRead;
                const auto again = settings->encoded();
                ASSERT_TRUE(again.has_value()) << bytes;
                EXPECT_EQ(SessionSettings::decoded(*again), *settings) << bytes;
            }
        }
    }
    // The mutations must leave enough records readable for the round trip to be exercised.
    EXPECT_GT(preferencesRead, 20);
    EXPECT_GT(settingsRead, 1'000);
}

} // namespace
} // namespace tarnel
