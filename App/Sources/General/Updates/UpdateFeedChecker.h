// Fetches the application's update feed over HTTPS and answers the newest update newer than the
// running version. Plain HTTP is taken only from a loopback address (a feed served on the machine
// itself, as tests do). Everything the feed says is outside input: its size, its form and its links
// are checked, and a feed that fails any check is an ordinary failed check. Main thread, Qt loop.
#pragma once

#include "General/Updates/UpdateFeed.h"

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QNetworkAccessManager;

namespace tarnel {

enum class UpdateCheckFailure { insecureAddress, network, timedOut, tooLarge, malformedFeed };

// The failure as logged.
std::string_view description(UpdateCheckFailure failure);

class UpdateFeedChecker {
public:
    struct Limits {
        std::size_t maxFeedBytes = 1 << 20;
        std::chrono::milliseconds transferTimeout{30'000};
        int maxRedirects = 5;
    };
    // The newest update, or none when the running version is the newest.
    using Result = std::expected<std::optional<UpdateFeedItem>, UpdateCheckFailure>;

    UpdateFeedChecker(std::string feed, std::string currentVersion, Limits limits);
    UpdateFeedChecker(std::string feed, std::string currentVersion)
        : UpdateFeedChecker(std::move(feed), std::move(currentVersion), Limits{}) {}
    ~UpdateFeedChecker();
    UpdateFeedChecker(const UpdateFeedChecker&) = delete;
    UpdateFeedChecker& operator=(const UpdateFeedChecker&) = delete;

    // `done` runs once, on a later turn of the loop; never after the checker is gone.
    void check(std::function<void(Result)> done);

    // HTTPS, or HTTP to a loopback address literal.
    static bool isAllowedAddress(std::string_view address);
    // The items of an appcast-style feed (an RSS document whose items carry version, short
    // version string, release-notes link and link); links that are not allowed addresses are
    // dropped. A document type declaration is refused.
    static std::expected<std::vector<UpdateFeedItem>, UpdateCheckFailure>
    parseFeed(std::string_view xml);

private:
    struct Request;

    std::string feed_;
    std::string currentVersion_;
    Limits limits_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tarnel
