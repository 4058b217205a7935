// The helper's service: the six operations of the helper contract served from the closed-lid
// engine, the once-a-second lease check and the idle rule. Everything here runs on the main queue,
// one call at a time; HelperServer brings the socket's requests to it.
#pragma once

#include "ClosedLid/ClosedLidHelperEngine.h"
#include "HelperSocketProtocol.h"
#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "SystemPower.h"

#include <chrono>

namespace tarnel {

inline constexpr std::string_view kHelperLogCategory = log_category::helper;

class HelperRuntime final : public HelperSocketProtocol {
public:
    static constexpr std::chrono::seconds defaultIdleLimit{60};

    HelperRuntime(ClosedLidHelperEngine& engine, PowerActions& power, Logger& logger,
                  const LeaseClock& clock, LeaseDuration idleLimit = defaultIdleLimit);

    // Puts back an override left by an earlier run; the server accepts nothing before this.
    void start();
    // The lease check and the idle rule; true once the helper has been idle for the idle limit.
    bool tick();
    bool isIdle() const { return connectionCount_ == 0 && !engine_.isApplied(); }
    // A new idle stretch starts now (an exit that found a late connection was called off).
    void markBusy();

    void connectionOpened() { ++connectionCount_; }
    void connectionClosed() { --connectionCount_; }
    int connectionCount() const { return connectionCount_; }

    void protocolVersion(IntegerReply reply) override;
    void enableClosedLid(TextReply reply) override;
    void restoreSleep(TextReply reply) override;
    void heartbeat(BooleanReply reply) override;
    void sleepNow(TextReply reply) override;
    void shutDown(TextReply reply) override;

private:
    void performPowerAction(std::string_view name, const TextReply& reply,
                            HelperResult<void> (PowerActions::*action)());
    void notice(std::string_view message);
    void error(std::string_view message);

    ClosedLidHelperEngine& engine_;
    PowerActions& power_;
    Logger& logger_;
    const LeaseClock& clock_;
    LeaseDuration idleLimit_;
    int connectionCount_ = 0;
    LeaseInstant idleSince_;
};

} // namespace tarnel
