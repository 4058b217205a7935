// Stand-ins for the closed-lid controller's collaborators: the session's requirement, the service
// manager, the lid, the machine's sleep, a hand-driven continuous clock, and a scripted helper
// that serves the line protocol on a socket of the test's own loop with the answers a real helper
// never gives.
#pragma once

#include "FakeContinuousTimer.h"
#include "HelperWireCodec.h"
#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"
#include "Observation/Observable.h"
#include "System/ClosedLid/ClosedLidPorts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarnel::closedlid_test {

inline std::string replyLine(std::int64_t id, const std::string& value) {
    return "{\"id\":" + std::to_string(id) + ",\"reply\":" + value + "}";
}

class FakeSession final : public ClosedLidSession {
public:
    struct Update {
        HelperStatus status;
        bool lidSleepDisabled;
        bool operator==(const Update&) const = default;
        friend void PrintTo(const Update& update, std::ostream* out) {
            static constexpr const char* kNames[] = {"unsupported", "notInstalled",
                                                     "awaitingApproval", "failed", "ready"};
            *out << kNames[static_cast<int>(update.status.kind())]
                 << (update.lidSleepDisabled ? ", sleep disabled" : ", sleep enabled");
        }
    };

    bool wantsSystemSleepDisabled() const override { return wanted_.get(); }
    void updateHelper(HelperStatus status, bool lidSleepDisabled) override {
        updates.push_back({status, lidSleepDisabled});
    }
    void want(bool on) { wanted_.set(on); }
    std::optional<Update> last() const {
        return updates.empty() ? std::nullopt : std::optional{updates.back()};
    }
    bool everPublished(bool lidSleepDisabled) const {
        return std::ranges::any_of(updates, [&](const Update& update) {
            return update.lidSleepDisabled == lidSleepDisabled;
        });
    }

    std::vector<Update> updates;

private:
    Observable<bool> wanted_{false};
};

// Answers on the executor's next turn, as the bus would; registrations wait until the test
// answers them, like a password prompt.
class FakeRegistration final : public HelperRegistration {
public:
    explicit FakeRegistration(Executor& executor) : executor_(executor) {}
    void queryState(StateHandler handler) override {
        executor_.post([this, handler = std::move(handler)] { handler(state); });
    }
    void registerHelper(RegisterHandler handler) override {
        ++registrations;
        pending.push_back(std::move(handler));
    }
    void answerRegistration(std::optional<std::string> error) {
        auto handlers = std::exchange(pending, {});
        for (auto& handler : handlers) {
            handler(error);
        }
    }

    HelperRegistrationState state = HelperRegistrationState::enabled;
    int registrations = 0;
    std::vector<RegisterHandler> pending;

private:
    Executor& executor_;
};

class FakeLid final : public LidPresence {
public:
    FakeLid(Executor& executor, bool present) : executor_(executor), present_(present) {}
    void hasLid(std::function<void(bool)> handler) override {
        executor_.post([handler = std::move(handler), present = present_] { handler(present); });
    }

private:
    Executor& executor_;
    bool present_;
};

class FakeSleeper final : public SystemSleeper {
public:
    void sleepSystem() override { ++sleeps; }
    int sleeps = 0;
};

using test::FakeContinuousTimer;

// A helper on a socket of the test's loop. Each request is answered by the script: a line to send
// as is (line feed added), nothing (the helper hangs), the connection closed, or closed mid-line.
class ScriptedHelper {
public:
    struct Answer {
        enum class Kind { line, silence, close, cutOff, deferred } kind = Kind::line;
        std::string text;
        static Answer raw(std::string text) { return {Kind::line, std::move(text)}; }
        static Answer silence() { return {Kind::silence, {}}; }
        static Answer close() { return {Kind::close, {}}; }
        // The text without its line feed, then the connection closed.
        static Answer cutOff(std::string text) { return {Kind::cutOff, std::move(text)}; }
        // The well-behaved answer, held back until `releaseDeferred`.
        static Answer deferred() { return {Kind::deferred, {}}; }
    };
    using Script = std::function<Answer(const HelperRequest&)>;

    ScriptedHelper(std::string socketPath, FdWatcher& watcher);
    ~ScriptedHelper();
    ScriptedHelper(const ScriptedHelper&) = delete;
    ScriptedHelper& operator=(const ScriptedHelper&) = delete;

    // A helper that applies and restores like the real one.
    static Answer wellBehaved(const HelperRequest& request, bool& applied);
    void setScript(Script script) { script_ = std::move(script); }
    // Answers `method` with `answer`, every other method as a well-behaved helper would.
    void override(HelperMethod method, Script answer);

    // Sends the answers held back so far.
    void releaseDeferred();
    int connections() const { return connections_; }
    int count(HelperMethod method) const;
    std::vector<HelperMethod> requests;

private:
    struct Client;
    void accept();
    void serve(Client& client);

    std::string path_;
    FdWatcher& watcher_;
    int listenFd_ = -1;
    std::unique_ptr<FdWatch> listenWatch_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::pair<int, HelperRequest>> deferred_;
    Script script_;
    bool applied_ = false;
    int connections_ = 0;
};

} // namespace tarnel::closedlid_test
