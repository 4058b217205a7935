// The software-update machinery behind the application's update settings: its automatic-check
// and automatic-download switches, the date of its last finished check, a manual check, and the
// moments it reports while it runs. The application backs it with the update-feed updater, or
// with one that never finds an update when the build names no feed.
#pragma once

#include "Model/Defaults/UserDefaults.h"
#include "Time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// What a check the user asked for came to, for the About page to say.
struct UpdateCheckResult {
    enum class Outcome { checking, updateFound, upToDate, failed, noFeed };
    Outcome outcome = Outcome::checking;
    // The update's display version, for `updateFound`.
    std::string displayVersion;
    friend bool operator==(const UpdateCheckResult&, const UpdateCheckResult&) = default;
};

class Updater {
public:
    // The user-defaults keys under which the usual update framework keeps its two switches and
    // the date of its last check (seconds since 1970).
    static constexpr std::string_view kAutomaticallyChecksKey = "SUEnableAutomaticChecks";
    static constexpr std::string_view kAutomaticallyDownloadsKey = "SUAutomaticallyUpdate";
    static constexpr std::string_view kLastCheckKey = "SULastCheckTime";

    struct Events {
        // An update is about to be shown to the user; `userInitiated` for a check the user asked
        // for.
        std::function<void(const std::string& displayVersion, bool userInitiated)> willShowUpdate;
        // The user gave the update their attention.
        std::function<void()> didReceiveAttention;
        // The update session that showed an update is over.
        std::function<void()> willFinishSession;
        // An update cycle finished, with or without an error.
        std::function<void()> didFinishCycle;
        // A check the user asked for has its answer.
        std::function<void(const UpdateCheckResult&)> didAnswerUserCheck;
    };

    virtual ~Updater() = default;

    // The one receiver; replaces the previous one.
    virtual void setEvents(Events events) = 0;
    // Begins the scheduled checks; called once, at launch.
    virtual void start() = 0;

    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual bool automaticallyDownloads() const = 0;
    virtual void setAutomaticallyDownloads(bool on) = 0;
    // When the last check finished; absent when none ever did.
    virtual std::optional<Date> lastCheckDate() const = 0;

    // A check the user asked for; it always ends in `didAnswerUserCheck`.
    virtual void checkForUpdates() = 0;
};

// The updater of a build without an update feed: its switches are kept in the user defaults as any
// updater's are, and a check answers that there is no feed to look in, leaving no check date.
class NoFeedUpdater final : public Updater {
public:
    explicit NoFeedUpdater(std::shared_ptr<UserDefaults> defaults)
        : defaults_(std::move(defaults)) {}

    void setEvents(Events events) override { events_ = std::move(events); }
    void start() override {}
    bool automaticallyChecks() const override {
        return defaults_->boolean(kAutomaticallyChecksKey).value_or(false);
    }
    void setAutomaticallyChecks(bool on) override {
        defaults_->setValue(kAutomaticallyChecksKey, on);
    }
    bool automaticallyDownloads() const override {
        return defaults_->boolean(kAutomaticallyDownloadsKey).value_or(false);
    }
    void setAutomaticallyDownloads(bool on) override {
        defaults_->setValue(kAutomaticallyDownloadsKey, on);
    }
    std::optional<Date> lastCheckDate() const override { return std::nullopt; }
    void checkForUpdates() override {
        if (auto answer = events_.didAnswerUserCheck) {
            answer(UpdateCheckResult{UpdateCheckResult::Outcome::noFeed, {}});
        }
        if (auto finished = events_.didFinishCycle) {
            finished();
        }
    }

private:
    std::shared_ptr<UserDefaults> defaults_;
    Events events_;
};

} // namespace tarnel
