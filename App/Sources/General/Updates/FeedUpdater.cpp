/*
 * Checks an update feed on a schedule and on demand, keeping its two switches and the last check
 * time in the user defaults. start and setAutomaticallyChecks schedule the next automatic check.
 * Every check goes through the feed checker to checked, which stores the time, reports the outcome
 * through events_ and, for an automatic check, schedules the next one. Callbacks reach the updater
 * only through the weak self_, so a check or timer that outlives it does nothing.
 */
#include "General/Updates/FeedUpdater.h"

#include <algorithm>

namespace tarnel {

namespace {
// Until the user says otherwise, a build with a feed looks for updates.
constexpr bool kAutomaticallyChecksDefault = true;

// The current key wins; the earlier key is read only when the current one holds no Boolean, so a
// value stored under the older key still counts until a new one is written.
std::optional<bool> storedSwitch(const UserDefaults& defaults, std::string_view key,
                                 std::string_view earlierKey) {
    if (const auto on = defaults.boolean(key)) {
        return on;
    }
    return defaults.boolean(earlierKey);
}

// Calls a possibly empty std::function through a copy, so a callback that reassigns its own slot
// is not destroyed while it runs.
template <class Callback, class... Arguments>
void call(const Callback& callback, Arguments&&... arguments) {
    if (auto copy = callback) {
        copy(std::forward<Arguments>(arguments)...);
    }
}
} // namespace

FeedUpdater::FeedUpdater(Configuration configuration, std::shared_ptr<UserDefaults> defaults,
                         std::shared_ptr<WallClock> clock, DeadlineScheduling& scheduler,
                         Logger& logger)
    : configuration_(std::move(configuration)), defaults_(std::move(defaults)),
      clock_(std::move(clock)), scheduler_(scheduler), logger_(logger),
      checker_(configuration_.feed, configuration_.currentVersion, configuration_.limits) {}

void FeedUpdater::start() {
    scheduleNextCheck();
}

bool FeedUpdater::automaticallyChecks() const {
    return storedSwitch(*defaults_, kAutomaticallyChecksKey, kEarlierAutomaticallyChecksKey)
        .value_or(kAutomaticallyChecksDefault);
}

// Rescheduling applies the new switch at once: off drops the pending check, and on schedules one.
void FeedUpdater::setAutomaticallyChecks(bool on) {
    defaults_->setValue(kAutomaticallyChecksKey, on);
    scheduleNextCheck();
}

bool FeedUpdater::automaticallyDownloads() const {
    return storedSwitch(*defaults_, kAutomaticallyDownloadsKey, kEarlierAutomaticallyDownloadsKey)
        .value_or(false);
}

void FeedUpdater::setAutomaticallyDownloads(bool on) {
    defaults_->setValue(kAutomaticallyDownloadsKey, on);
}

// The stored number is Unix seconds, read from the current key first and then from the earlier
// one.
std::optional<Date> FeedUpdater::lastCheckDate() const {
    auto seconds = defaults_->number(kLastCheckKey);
    if (!seconds) {
        seconds = defaults_->number(kEarlierLastCheckKey);
    }
    return seconds ? std::optional(dateFromUnixSeconds(*seconds)) : std::nullopt;
}

void FeedUpdater::checkForUpdates() {
    runCheck(true);
}

void FeedUpdater::scheduleNextCheck() {
    // The pending check's handle is released first, so only the newest schedule is held, and none
    // when checks are off.
    nextCheck_.reset();
    if (!automaticallyChecks()) {
        return;
    }
    const auto now = clock_->now();
    const auto last = lastCheckDate();
    // A last check dated in the future (a clock set back) waits no longer than one interval.
    const auto due = last ? std::clamp(*last + kCheckInterval, now, now + kCheckInterval) : now;
    const std::weak_ptr<FeedUpdater*> owner = self_;
    nextCheck_ = scheduler_.schedule(due, [owner] {
        if (const auto self = owner.lock()) {
            (*self)->runCheck(false);
        }
    });
}

void FeedUpdater::runCheck(bool userInitiated) {
    const std::weak_ptr<FeedUpdater*> owner = self_;
    checker_.check([owner, userInitiated](const UpdateFeedChecker::Result& result) {
        if (const auto self = owner.lock()) {
            (*self)->checked(result, userInitiated);
        }
    });
}

void FeedUpdater::checked(const UpdateFeedChecker::Result& result, bool userInitiated) {
    // The time is stored for every outcome, failures included, so a failing feed is not tried
    // again before the next interval.
    defaults_->setValue(kLastCheckKey, unixSeconds(clock_->now()));
    using Outcome = UpdateCheckResult::Outcome;
    // The result holds either an error, or an update found, or nothing found; only a check the
    // user asked for gets an answer.
    if (!result) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Vérification des mises à jour impossible : " +
                        std::string(description(result.error())));
        if (userInitiated) {
            answer(UpdateCheckResult{Outcome::failed, {}});
        }
    } else if (*result) {
        if (userInitiated) {
            answer(UpdateCheckResult{Outcome::updateFound, (*result)->displayVersion});
        }
        show(**result, userInitiated);
    } else if (userInitiated) {
        answer(UpdateCheckResult{Outcome::upToDate, {}});
    }
    call(events_.didFinishCycle);
    // A check the user asked for does not reschedule; the automatic check already scheduled keeps
    // its date.
    if (!userInitiated) {
        scheduleNextCheck();
    }
}

void FeedUpdater::answer(const UpdateCheckResult& result) {
    call(events_.didAnswerUserCheck, result);
}

// An automatic find is only announced. For a find the user asked for, the download link is opened
// when there is one, then the update is reported as seen and its session as finished.
void FeedUpdater::show(const UpdateFeedItem& update, bool userInitiated) {
    call(events_.willShowUpdate, update.displayVersion, userInitiated);
    if (!userInitiated) {
        return;
    }
    // The user asked: the update's page is the whole of showing and installing it here.
    if (update.downloadLink) {
        call(configuration_.openURL, *update.downloadLink);
    }
    call(events_.didReceiveAttention);
    call(events_.willFinishSession);
}

} // namespace tarnel
