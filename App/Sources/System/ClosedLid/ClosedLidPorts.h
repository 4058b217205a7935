// What the closed-lid controller needs from the rest of the application and from the machine,
// each behind a small interface so that the controller can be wired to the session coordinator,
// systemd, UPower and logind in the application and to fakes in tests.
#pragma once

#include "ClosedLid/HelperStatus.h"
#include "HelperWireCodec.h"

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnel {

// The session side: whether the running session wants system sleep disabled (a tracked read, so
// an observation loop follows it) and where every decided helper status goes.
class ClosedLidSession {
public:
    virtual ~ClosedLidSession() = default;
    virtual bool wantsSystemSleepDisabled() const = 0;
    virtual void updateHelper(HelperStatus status, bool lidSleepDisabled) = 0;
};

// How the service manager sees the helper's socket unit.
enum class HelperRegistrationState { notRegistered, enabled, other };

// Why the service manager could not be asked: it is not on the bus at all, or the question failed.
struct HelperRegistrationError {
    enum class Kind { noServiceManager, failed };
    Kind kind;
    std::string description;
};

using HelperRegistrationReading = std::expected<HelperRegistrationState, HelperRegistrationError>;

// The helper's registration with the service manager. Answers arrive on the main thread, on a
// later turn, never inside the call.
class HelperRegistration {
public:
    using StateHandler = std::function<void(HelperRegistrationReading)>;
    // Absent on success, otherwise why registering failed.
    using RegisterHandler = std::function<void(std::optional<std::string>)>;

    virtual ~HelperRegistration() = default;
    virtual void queryState(StateHandler handler) = 0;
    // Enables and starts the unit; the administrator's approval is asked for on the way, so the
    // answer may take as long as the user does.
    virtual void registerHelper(RegisterHandler handler) = 0;
};

// Whether the machine has a lid at all; answered once, on a later turn of the main thread.
class LidPresence {
public:
    virtual ~LidPresence() = default;
    virtual void hasLid(std::function<void(bool)> handler) = 0;
};

// Sleeping the machine without the helper; the sleep-disabled setting is not touched on this road.
class SystemSleeper {
public:
    virtual ~SystemSleeper() = default;
    virtual void sleepSystem() = 0;
};

// One connection to the helper over its line protocol.
class HelperConnection {
public:
    using ReplyHandler = std::function<void(HelperReplyValue)>;
    using ErrorHandler = std::function<void(std::string description)>;

    virtual ~HelperConnection() = default;
    // Exactly one handler runs, on the main thread on a later turn: the reply (always of the
    // method's kind) or the error. Releasing the connection drops the handlers of calls still
    // pending without running them.
    virtual void call(HelperMethod method, ReplyHandler onReply, ErrorHandler onError) = 0;
    // Closes the connection: every pending call gets its error, then the invalidation handler
    // runs, both on a later turn.
    virtual void invalidate() = 0;
    virtual void setInvalidationHandler(std::function<void()> handler) = 0;
    // Blocks the calling thread until the reply comes or `deadline` passes; answers whether a reply
    // came. For the one call made while the application quits.
    virtual bool callAndWait(HelperMethod method,
                             std::chrono::steady_clock::time_point deadline) = 0;
};

class HelperConnector {
public:
    virtual ~HelperConnector() = default;
    // A new connection; a helper that cannot be reached shows as errors of its calls.
    virtual std::shared_ptr<HelperConnection> connect() = 0;
};

} // namespace tarnel
