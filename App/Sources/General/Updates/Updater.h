// The software-update machinery behind the application's update settings: its automatic-check
// and automatic-download switches, the date of its last finished check, a manual check, and the
// moments it reports while it runs. The application backs it with the update-feed updater, or
// with one that never finds an update when the build names no feed.
#pragma once

#include "Time/Date.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnel {

class Updater {
public:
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

    // A check the user asked for.
    virtual void checkForUpdates() = 0;
};

// The updater of a build without an update feed: its switches are kept in memory, and a check
// finds nothing and leaves no check date.
class NoFeedUpdater final : public Updater {
public:
    void setEvents(Events events) override { events_ = std::move(events); }
    void start() override {}
    bool automaticallyChecks() const override { return automaticallyChecks_; }
    void setAutomaticallyChecks(bool on) override { automaticallyChecks_ = on; }
    bool automaticallyDownloads() const override { return automaticallyDownloads_; }
    void setAutomaticallyDownloads(bool on) override { automaticallyDownloads_ = on; }
    std::optional<Date> lastCheckDate() const override { return std::nullopt; }
    void checkForUpdates() override {
        if (events_.didFinishCycle) {
            events_.didFinishCycle();
        }
    }

private:
    Events events_;
    bool automaticallyChecks_ = false;
    bool automaticallyDownloads_ = false;
};

} // namespace tarnel
