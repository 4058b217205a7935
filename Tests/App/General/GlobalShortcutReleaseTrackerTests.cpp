// Key events of the grabbed key become key-up actions: one per press and release, at the release,
// whether the server reports a held key as repeated presses or as press and release pairs.
#include "General/Shortcut/GlobalShortcutReleaseTracker.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tarnel {
namespace {

constexpr std::uint8_t kKeycode = 25;
constexpr std::uint8_t kOther = 52;

ShortcutKeyEvent press(std::uint32_t time, std::uint8_t key = kKeycode) {
    return {true, key, time};
}
ShortcutKeyEvent release(std::uint32_t time, std::uint8_t key = kKeycode) {
    return {false, key, time};
}

struct TrackCase {
    std::string name;
    friend void PrintTo(const TrackCase& value, std::ostream* out) { *out << value.name; }
    // Each inner list is read from the server at once.
    std::vector<std::vector<ShortcutKeyEvent>> batches;
    std::vector<int> acting;
    // The key was down when the grab began; and the batch before which it was found up, if any.
    bool heldAtStart = false;
    std::optional<std::size_t> wentUpBefore = std::nullopt;
};

class GlobalShortcutReleaseTrackerTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(GlobalShortcutReleaseTrackerTest, actsOncePerPressAtItsRelease) {
    GlobalShortcutReleaseTracker tracker(kKeycode, GetParam().heldAtStart);
    std::vector<int> acting;
    for (std::size_t index = 0; index < GetParam().batches.size(); ++index) {
        if (GetParam().wentUpBefore == index) {
            tracker.keyWentUp();
        }
        acting.push_back(tracker.actingReleases(GetParam().batches[index]));
    }
    EXPECT_EQ(acting, GetParam().acting);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, GlobalShortcutReleaseTrackerTest,
    ::testing::Values(
        TrackCase{"pressThenRelease", {{press(1)}, {release(2)}}, {0, 1}},
        TrackCase{"pressAndReleaseTogether", {{press(1), release(2)}}, {1}},
        TrackCase{"repeatedPressesOneRelease",
                  {{press(1)}, {press(30)}, {press(60)}, {release(70)}},
                  {0, 0, 0, 1}},
        TrackCase{"repeatAsReleasePressPairs",
                  {{press(1)}, {release(30), press(30)}, {release(60), press(60)}, {release(70)}},
                  {0, 0, 0, 1}},
        TrackCase{"twoTaps", {{press(1), release(2), press(3), release(4)}}, {2}},
        TrackCase{"releaseWithoutPress", {{release(5)}}, {0}},
        TrackCase{"otherKeysIgnored", {{press(1, kOther), release(2, kOther)}}, {0}},
        TrackCase{
            "otherKeyBetween", {{press(1), press(2, kOther), release(3, kOther), release(4)}}, {1}},
        TrackCase{"releaseFollowedByPressAtAnotherTime",
                  {{press(1), release(2), press(3)}, {release(4)}},
                  {1, 1}},
        // Held when the grab began (just after the key was recorded, say): the repeats of that
        // hold come to the grab, but only a press made afterwards acts.
        TrackCase{"heldAtTheGrabWithRepeatedPresses",
                  {{press(30)}, {press(60)}, {release(70)}, {press(90), release(95)}},
                  {0, 0, 0, 1},
                  true},
        TrackCase{"heldAtTheGrabWithReleasePressPairs",
                  {{release(30), press(30)}, {release(70)}, {press(90), release(95)}},
                  {0, 0, 1},
                  true},
        TrackCase{"heldAtTheGrabReleasedWhereTheGrabDoesNotSee",
                  {{press(90), release(95)}},
                  {1},
                  true,
                  0}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
