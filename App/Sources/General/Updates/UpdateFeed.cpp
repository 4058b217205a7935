/*
 * Turns version strings into lists of numbers, compares two versions part by part, and picks the
 * newest feed item above the running version. newestUpdate relies on compareVersions, which relies
 * on versionParts, so any string versionParts refuses gives no answer from the other two.
 */
#include "General/Updates/UpdateFeed.h"

#include <algorithm>

namespace tarnel {

namespace {
// Nine decimal digits reach at most 999,999,999, below the uint32 limit of 4,294,967,295, so the
// accumulation below cannot overflow.
constexpr std::size_t kMaxPartDigits = 9;
constexpr std::size_t kMaxParts = 8;
constexpr std::uint32_t kDecimal = 10;
} // namespace

std::optional<std::vector<std::uint32_t>> versionParts(std::string_view version) {
    std::vector<std::uint32_t> parts;
    std::size_t at = 0;
    while (true) {
        // find gives npos when no dot is left, and min clamps it to the end; for "1.10" the parts
        // are "1" (end 1), then "10" (end 4).
        const auto end = std::min(version.find('.', at), version.size());
        const auto part = version.substr(at, end - at);
        // An empty part rejects "", a leading or trailing dot and "1..2". The count is tested
        // before the push, so a ninth part fails.
        if (part.empty() || part.size() > kMaxPartDigits || parts.size() == kMaxParts ||
            !std::ranges::all_of(part, [](char digit) { return digit >= '0' && digit <= '9'; })) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (const char digit : part) {
            value = value * kDecimal + static_cast<std::uint32_t>(digit - '0');
        }
        parts.push_back(value);
        if (end == version.size()) {
            return parts;
        }
        // Steps past the dot.
        at = end + 1;
    }
}

std::optional<std::strong_ordering> compareVersions(std::string_view lhs, std::string_view rhs) {
    const auto left = versionParts(lhs);
    const auto right = versionParts(rhs);
    if (!left || !right) {
        return std::nullopt;
    }
    const auto count = std::max(left->size(), right->size());
    for (std::size_t index = 0; index < count; ++index) {
        // The shorter list is padded with zeros: for "1.2" against "1.2.0", index 2 compares 0
        // with 0.
        const auto a = index < left->size() ? (*left)[index] : 0;
        const auto b = index < right->size() ? (*right)[index] : 0;
        if (a != b) {
            return a <=> b;
        }
    }
    return std::strong_ordering::equal;
}

std::optional<UpdateFeedItem> newestUpdate(const std::vector<UpdateFeedItem>& items,
                                           std::string_view currentVersion) {
    // Stops before the loop when the running version itself is malformed.
    if (!versionParts(currentVersion)) {
        return std::nullopt;
    }
    const UpdateFeedItem* newest = nullptr;
    for (const auto& item : items) {
        const auto againstCurrent = compareVersions(item.version, currentVersion);
        if (!againstCurrent || *againstCurrent != std::strong_ordering::greater) {
            continue;
        }
        if (newest == nullptr ||
            *compareVersions(item.version, newest->version) == std::strong_ordering::greater) {
            newest = &item;
        }
    }
    // Copies the chosen item out of `items`.
    return newest != nullptr ? std::optional(*newest) : std::nullopt;
}

} // namespace tarnel
