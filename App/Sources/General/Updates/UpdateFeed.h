// What an update feed offers and how its versions compare: the items read from an appcast-style
// feed, the newest one newer than the running version, and the numeric, part-by-part comparison of
// versions ("1.10" is newer than "1.9").
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

struct UpdateFeedItem {
    // The machine version, compared part by part.
    std::string version;
    // What the user is shown; the machine version when the feed gives none.
    std::string displayVersion;
    std::optional<std::string> releaseNotesLink;
    // The page where the user downloads the update; "installing" opens it.
    std::optional<std::string> downloadLink;

    bool operator==(const UpdateFeedItem&) const = default;
};

// Dot-separated decimal numbers, each of at most 9 digits, at most 8 of them; absent otherwise.
std::optional<std::vector<std::uint32_t>> versionParts(std::string_view version);

// Missing trailing parts count as zero ("1.2" equals "1.2.0"); absent when either is malformed.
std::optional<std::strong_ordering> compareVersions(std::string_view lhs, std::string_view rhs);

// The newest item strictly newer than `currentVersion`; items with a malformed version are
// skipped. Absent when none is newer, or the current version itself is malformed.
std::optional<UpdateFeedItem> newestUpdate(const std::vector<UpdateFeedItem>& items,
                                           std::string_view currentVersion);

} // namespace tarnel
