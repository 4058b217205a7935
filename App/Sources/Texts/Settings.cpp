/*
 * Builds the settings window's composed texts, and relativeDate, which puts the gap between two
 * dates into words such as "3 hours ago" or "in 2 days". The other functions splice an app name,
 * path, version or date phrase into fixed wording and keep no state. relativeDate works in seconds
 * with approximate calendar units: a month counts as 30 days and a year as 365.
 */
#include "Texts/Settings.h"

#include <cmath>

namespace tarnel::texts {

namespace {

constexpr std::string_view kVersionPrefix = "Version ";

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 7 * kDay;
constexpr double kMonth = 30 * kDay;
constexpr double kYear = 365 * kDay;
constexpr std::string_view kNow = "now";

// Adds an "s" for every count except 1, so 0 gives "0 minutes".
std::string counted(long count, std::string_view unit) {
    return std::to_string(count) + " " + std::string(unit) + (count == 1 ? "" : "s");
}

} // namespace

std::string agentsFooter(std::string_view appName) {
    return std::string(appName) +
           " adds small hooks to the agent's settings, after making a backup. Nothing else is "
           "changed, and Disconnect removes exactly what was added. Codex asks you to approve "
           "new hooks once with /hooks.";
}

std::string connectSheetTitle(std::string_view agentName) {
    return std::string(kConnect) + " " + std::string(agentName);
}

std::string connectSheetExplanation(std::string_view abbreviatedPath) {
    return "These lines will be added to " + std::string(abbreviatedPath) +
           ". A backup is made first, and nothing already there is changed.";
}

std::string componentFooter(std::string_view appName) {
    return "A small system component keeps the computer awake with the lid closed. Your system "
           "asks for an administrator password once. It puts your sleep setting back on its own "
           "if " +
           std::string(appName) + " stops, and when the computer restarts.";
}

std::string versionLine(std::optional<std::string_view> shortVersion,
                        std::optional<std::string_view> buildVersion) {
    // An en dash (U+2013), so versionLine(nullopt, "42") gives "Version – (42)".
    constexpr std::string_view kMissingVersion = "\u2013";
    return std::string(kVersionPrefix) + std::string(shortVersion.value_or(kMissingVersion)) +
           " (" + std::string(buildVersion.value_or(kMissingVersion)) + ")";
}

std::string lastChecked(std::string_view relativeDate) {
    return "Last checked " + std::string(relativeDate) + std::string(kSentenceEnd);
}

std::string updateAvailable(std::string_view version) {
    return std::string(kVersionPrefix) + std::string(version) + " is available.";
}

std::string upToDate(std::string_view appName) {
    return std::string(appName) + " is up to date.";
}

std::string relativeDate(Date date, Date now) {
    // The count is compared with the second-based constants above, so the difference is taken as
    // seconds.
    const double delta = (now - date).count();
    const double magnitude = std::abs(delta);
    // Zero or more means date lies at or before now, which picks the "ago" and "yesterday" forms.
    const bool past = delta >= 0;
    if (magnitude < kMinute) {
        return std::string(past ? kNow : "in 0 seconds");
    }
    // From one day up to but not including two days, a word replaces "1 day": 36 hours in the past
    // gives "yesterday".
    if (magnitude >= kDay && magnitude < 2 * kDay) {
        return past ? "yesterday" : "tomorrow";
    }
    struct Unit {
        double seconds;
        std::string_view name;
    };
    // Listed from largest to smallest so the first unit that fits wins: 10,000 seconds misses year
    // through day, then matches hour, and 10000 / 3600 truncates to 2, giving "2 hours ago".
    static constexpr Unit kUnits[] = {{kYear, "year"}, {kMonth, "month"}, {kWeek, "week"},
                                      {kDay, "day"},   {kHour, "hour"},   {kMinute, "minute"}};
    for (const Unit& unit : kUnits) {
        if (magnitude >= unit.seconds) {
            const auto count = static_cast<long>(magnitude / unit.seconds);
            const std::string text = counted(count, unit.name);
            return past ? text + " ago" : std::string(kInPrefix) + text;
        }
    }
    // Reached only when magnitude is NaN, because any other value here is at least kMinute and
    // matches the minute unit.
    return std::string(kNow);
}

} // namespace tarnel::texts
