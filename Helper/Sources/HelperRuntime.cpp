/*
 * Serves the helper contract's operations from the closed-lid engine, logging each outcome under
 * the helper category and replying with no text on success or with the failure's description.
 * start() puts back an override left by an earlier run. Each tick() runs the lease check, then
 * tracks how long the helper has had no connection and no applied override. Power actions first
 * restore sleep through the engine, then call the power adapter.
 */
#include "HelperRuntime.h"

#include "HelperSocket.h"

namespace tarnel {

namespace {
constexpr std::string_view kSleepNowName = "Mise en veille";
constexpr std::string_view kShutDownName = "Extinction";

// Callers pass an empty string for the part they do not need, so one helper builds both "prefix +
// description" and "name + suffix" lines.
std::string joined(std::string_view first, std::string_view separator, std::string_view second) {
    std::string text{first};
    text += separator;
    text += second;
    return text;
}
} // namespace

HelperRuntime::HelperRuntime(ClosedLidHelperEngine& engine, PowerActions& power, Logger& logger,
                             const LeaseClock& clock, LeaseDuration idleLimit)
    : engine_(engine), power_(power), logger_(logger), clock_(clock), idleLimit_(idleLimit),
      idleSince_(clock.now()) {}

void HelperRuntime::start() {
    // A failed recovery is only logged; start() returns either way and the server goes on.
    const auto recovered = engine_.recoverIfNeeded();
    if (!recovered) {
        error(joined("Récupération impossible : ", "", recovered.error().description));
    } else if (*recovered) {
        notice("État capot fermé orphelin restauré au lancement");
    }
}

bool HelperRuntime::tick() {
    const auto restored = engine_.enforceLease();
    if (!restored) {
        error(joined("Restauration après bail impossible : ", "", restored.error().description));
    } else if (*restored) {
        notice("Bail expiré (app disparue) : veille système restaurée");
    }
    const LeaseInstant now = clock_.now();
    // Any busy tick resets idleSince_, so the limit counts one unbroken idle stretch: with a 60 s
    // limit and idle since 100 s, a tick at 159 s returns false and one at 160 s returns true.
    if (!isIdle()) {
        idleSince_ = now;
        return false;
    }
    return now - idleSince_ >= idleLimit_;
}

void HelperRuntime::markBusy() {
    idleSince_ = clock_.now();
}

void HelperRuntime::protocolVersion(IntegerReply reply) {
    reply(HelperSocket::protocolVersion);
}

void HelperRuntime::enableClosedLid(TextReply reply) {
    if (const auto enabled = engine_.enable(); !enabled) {
        error(joined("Activation impossible : ", "", enabled.error().description));
        reply(enabled.error().description);
        return;
    }
    notice("Capot fermé activé (veille système désactivée)");
    reply(std::nullopt);
}

void HelperRuntime::restoreSleep(TextReply reply) {
    if (const auto restored = engine_.restore(); !restored) {
        error(joined("Restauration impossible : ", "", restored.error().description));
        reply(restored.error().description);
        return;
    }
    notice("Veille système restaurée");
    reply(std::nullopt);
}

void HelperRuntime::heartbeat(BooleanReply reply) {
    reply(engine_.heartbeat());
}

void HelperRuntime::sleepNow(TextReply reply) {
    performPowerAction(kSleepNowName, reply, &PowerActions::sleepNow);
}

void HelperRuntime::shutDown(TextReply reply) {
    performPowerAction(kShutDownName, reply, &PowerActions::shutDown);
}

// The answer waits for the system's acceptance of the action, so that a refused sleep reaches the
// application as a failure and it can put the computer to sleep itself.
void HelperRuntime::performPowerAction(std::string_view name, const TextReply& reply,
                                       HelperResult<void> (PowerActions::*action)()) {
    // If restoring fails, the power action is not attempted and the client receives the restore
    // error.
    if (const auto restored = engine_.restore(); !restored) {
        error(joined(name, " impossible : ", restored.error().description));
        reply(restored.error().description);
        return;
    }
    notice(joined(name, " demandée par l'app", ""));
    // Calls the chosen member of PowerActions through the pointer; its HelperError is described
    // here, unlike the engine's errors, which already carry their text.
    if (const auto done = (power_.*action)(); !done) {
        const std::string text = describe(done.error());
        error(joined(name, " impossible : ", text));
        reply(text);
        return;
    }
    reply(std::nullopt);
}

void HelperRuntime::notice(std::string_view message) {
    logger_.log(LogLevel::notice, kHelperLogCategory, message);
}

void HelperRuntime::error(std::string_view message) {
    logger_.log(LogLevel::error, kHelperLogCategory, message);
}

} // namespace tarnel
