/*
 * Builds the timer durations once, short hand-picked minutes then evenly spaced runs, and steps
 * through them by binary search over the ascending list.
 */
#include "Session/DurationSteps.h"

#include <algorithm>
#include <array>

namespace tarnel {

namespace {

constexpr double kSecondsPerMinute = 60.0;

// Runs of evenly spaced durations, in minutes, after the hand-picked short ones.
struct MinuteRun {
    int first;
    int last;
    int step;
};
constexpr std::array kShortMinutes{1, 2, 5, 10, 15, 20, 30, 45};
// Each run starts above the previous run's end so the list stays ascending; the runs add 13, 8 and
// 16 values to the 8 short ones.
constexpr std::array kMinuteRuns{MinuteRun{60, 240, 15}, MinuteRun{270, 480, 30},
                                 MinuteRun{540, 1'440, 60}};

std::vector<Seconds> buildValues() {
    std::vector<Seconds> values;
    for (int minutes : kShortMinutes) {
        values.emplace_back(minutes * kSecondsPerMinute);
    }
    for (const MinuteRun& run : kMinuteRuns) {
        for (int minutes = run.first; minutes <= run.last; minutes += run.step) {
            values.emplace_back(minutes * kSecondsPerMinute);
        }
    }
    return values;
}

} // namespace

const std::vector<Seconds>& DurationSteps::values() {
    // A function-local static is initialised once, and concurrent first callers wait for it.
    static const std::vector<Seconds> steps = buildValues();
    return steps;
}

std::optional<Seconds> DurationSteps::next(Seconds after) {
    const auto& steps = values();
    // Equal values are skipped: after 60 seconds gives 120, and after 180 gives 300.
    const auto found = std::upper_bound(steps.begin(), steps.end(), after);
    if (found == steps.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<Seconds> DurationSteps::previous(Seconds before) {
    const auto& steps = values();
    // Stops at an equal value: before 120 seconds gives 60, while before 60 finds the first entry
    // and gives nothing.
    const auto found = std::lower_bound(steps.begin(), steps.end(), before);
    if (found == steps.begin()) {
        return std::nullopt;
    }
    return *std::prev(found);
}

} // namespace tarnel
