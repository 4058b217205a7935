// The updater of a build with an update feed: checks the feed once a day while automatic checks
// are on, and when the user asks. An update found by a scheduled check is announced; one found by
// the user's check is shown by opening its download page: no code is ever downloaded or run. The
// switches and the last check date are kept in the user defaults.
#pragma once

#include "General/Updates/UpdateFeedChecker.h"
#include "General/Updates/Updater.h"
#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "Model/Defaults/UserDefaults.h"
#include "Time/DeadlineScheduling.h"
#include "Time/WallClock.h"

#include <functional>
#include <memory>
#include <string>

namespace tarnel {

class FeedUpdater final : public Updater {
public:
    // Where earlier builds kept the same values; read while the updater's own keys are absent.
    static constexpr std::string_view kEarlierAutomaticallyChecksKey =
        "automaticallyChecksForUpdates";
    static constexpr std::string_view kEarlierAutomaticallyDownloadsKey =
        "automaticallyDownloadsUpdates";
    static constexpr std::string_view kEarlierLastCheckKey = "lastUpdateCheck";
    static constexpr std::string_view kLogCategory = log_category::updates;
    static constexpr Seconds kCheckInterval{86'400};

    struct Configuration {
        std::string feed;
        std::string currentVersion;
        // Opens a page in the user's browser; absent: nothing is opened.
        std::function<void(const std::string&)> openURL;
        UpdateFeedChecker::Limits limits{};
    };

    // `scheduler` and `logger` must outlive the updater.
    FeedUpdater(Configuration configuration, std::shared_ptr<UserDefaults> defaults,
                std::shared_ptr<WallClock> clock, DeadlineScheduling& scheduler, Logger& logger);

    void setEvents(Events events) override { events_ = std::move(events); }
    void start() override;
    bool automaticallyChecks() const override;
    void setAutomaticallyChecks(bool on) override;
    bool automaticallyDownloads() const override;
    void setAutomaticallyDownloads(bool on) override;
    std::optional<Date> lastCheckDate() const override;
    void checkForUpdates() override;

private:
    void scheduleNextCheck();
    void runCheck(bool userInitiated);
    void checked(const UpdateFeedChecker::Result& result, bool userInitiated);
    void show(const UpdateFeedItem& update, bool userInitiated);
    void answer(const UpdateCheckResult& result);

    Configuration configuration_;
    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<WallClock> clock_;
    DeadlineScheduling& scheduler_;
    Logger& logger_;
    UpdateFeedChecker checker_;
    Events events_;
    std::shared_ptr<ScheduledDeadline> nextCheck_;
    std::shared_ptr<FeedUpdater*> self_ = std::make_shared<FeedUpdater*>(this);
};

} // namespace tarnel
