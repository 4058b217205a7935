/*
 * Checks the fixed table DurationSteps::values and the next and previous lookups over it. The
 * table holds 45 distinct steps in ascending order, from one minute up to one day. The cases
 * expect next to return the smallest step strictly above its input and previous the largest step
 * strictly below it, with no result past either end. The last test reads the list from four
 * threads at first use and expects them all to get one shared instance.
 */
#include "Session/DurationSteps.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace tarnel {
namespace {

TEST(DurationStepsTest, ValuesAreTheFortyFiveAscendingSteps) {
    const auto& values = DurationSteps::values();
    ASSERT_EQ(values.size(), 45u);
    EXPECT_EQ(values.front(), Seconds{60});
    EXPECT_EQ(values.back(), Seconds{86'400});
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
    const std::vector<double> firstMinutes{1, 2, 5, 10, 15, 20, 30, 45, 60, 75};
    // Spot-checks the first ten steps, given in minutes and times 60.
    for (std::size_t i = 0; i < firstMinutes.size(); ++i) {
        EXPECT_EQ(values[i].count(), firstMinutes[i] * 60) << "step " << i;
    }
}

// Written out in full, so that a wrong step inside a run cannot hide behind the count and the ends.
TEST(DurationStepsTest, ValuesAreExactlyTheListedMinutes) {
    const std::vector<double> minutes{
        1,   2,   5,   10,  15,  20,  30,  45,   60,   75,   90,   105,  120,  135,  150,
        165, 180, 195, 210, 225, 240, 270, 300,  330,  360,  390,  420,  450,  480,  540,
        600, 660, 720, 780, 840, 900, 960, 1020, 1080, 1140, 1200, 1260, 1320, 1380, 1440};
    std::vector<double> listed;
    for (const Seconds value : DurationSteps::values()) {
        // Every step is a whole number of minutes, so dividing by 60 gives values that can be
        // compared exactly.
        listed.push_back(value.count() / 60);
    }
    EXPECT_EQ(listed, minutes);
}

TEST(DurationStepsTest, NextAndPrevious) {
    struct Case {
        double from;
        std::optional<double> next;
        std::optional<double> previous;
    };
    // 14,400 (240 min) steps up to 270 min = 16,200 and down to 225 min = 13,500. 60 has nothing
    // strictly below it, and 100,000 lies past the last step, so previous returns 86,400.
    const Case cases[] = {
        {59, 60, std::nullopt},         {60, 120, std::nullopt},         {61, 120, 60},
        {14'400, 16'200, 13'500},       {16'200, 18'000, 14'400},        {28'800, 32'400, 27'000},
        {86'400, std::nullopt, 82'800}, {100'000, std::nullopt, 86'400}, {0, 60, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto next = DurationSteps::next(Seconds{c.from});
        const auto previous = DurationSteps::previous(Seconds{c.from});
        EXPECT_EQ(next.has_value(), c.next.has_value()) << "next after " << c.from;
        if (next && c.next) {
            EXPECT_EQ(next->count(), *c.next) << "next after " << c.from;
        }
        EXPECT_EQ(previous.has_value(), c.previous.has_value()) << "previous before " << c.from;
        if (previous && c.previous) {
            EXPECT_EQ(previous->count(), *c.previous) << "previous before " << c.from;
        }
    }
}

TEST(DurationStepsTest, ConcurrentFirstUseSeesOneList) {
    // Each thread stores the address it got; equal addresses show that one list was built and then
    // kept.
    std::vector<const std::vector<Seconds>*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &DurationSteps::values(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto* list : seen) {
        EXPECT_EQ(list, &DurationSteps::values());
    }
}

} // namespace
} // namespace tarnel
