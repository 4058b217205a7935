// The application's software updates as the About settings page and the notifications see them:
// mirrors of the updater's two switches and last check date, a manual check with its answer, and
// two moments reported through callbacks: a scheduled check found an update, and the user has seen
// it.
// Main thread only.
#pragma once

#include "General/Updates/Updater.h"
#include "Observation/Observable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnel {

class AppUpdates final {
public:
    // Starts the updater, then reads its switches and last check date.
    explicit AppUpdates(std::unique_ptr<Updater> updater);
    ~AppUpdates();
    AppUpdates(const AppUpdates&) = delete;
    AppUpdates& operator=(const AppUpdates&) = delete;

    // Observed mirrors of the updater.
    bool automaticallyChecks() const { return automaticallyChecks_.get(); }
    bool automaticallyInstalls() const { return automaticallyInstalls_.get(); }
    const std::optional<Date>& lastCheck() const { return lastCheck_.get(); }
    // Observed: the answer of the user's last check in this run, `checking` until it comes;
    // absent before the first.
    const std::optional<UpdateCheckResult>& userCheck() const { return userCheck_.get(); }

    // A scheduled check found an update, with its display version.
    void setOnUpdateFound(std::function<void(const std::string&)> callback) {
        onUpdateFound_ = std::move(callback);
    }
    // The user has seen the update, or its session ended.
    void setOnUpdateSeen(std::function<void()> callback) { onUpdateSeen_ = std::move(callback); }

    // The updater's switch first, then the mirror, so the two never differ for a reader.
    void setAutomaticallyChecks(bool on);
    void setAutomaticallyInstalls(bool on);
    void checkNow();

private:
    void willShowUpdate(const std::string& displayVersion, bool userInitiated);
    void updateSeen();
    void cycleDidFinish();
    void userCheckAnswered(const UpdateCheckResult& result);

    std::unique_ptr<Updater> updater_;
    Observable<bool> automaticallyChecks_{false};
    Observable<bool> automaticallyInstalls_{false};
    Observable<std::optional<Date>> lastCheck_;
    Observable<std::optional<UpdateCheckResult>> userCheck_;
    std::function<void(const std::string&)> onUpdateFound_;
    std::function<void()> onUpdateSeen_;
    // The updater's events hold only this weakly, so none reaches a destroyed owner.
    std::shared_ptr<AppUpdates*> self_ = std::make_shared<AppUpdates*>(this);
};

} // namespace tarnel
