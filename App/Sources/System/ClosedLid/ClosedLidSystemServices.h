// The machine's side of closed-lid mode on D-Bus: systemd for the helper's registration (with the
// pkexec fallback where systemd's API is refused), UPower for whether there is a lid, logind for
// sleeping without the helper. Every call is asynchronous and answers on a later turn of the Qt
// loop, so none of them blocks the main thread.
#pragma once

#include "System/ClosedLid/ClosedLidPorts.h"
#include "Time/Date.h"

#include <string>

namespace tarnel {

class SystemdHelperRegistration final : public HelperRegistration {
public:
    struct Options {
        std::string bus; // empty: the system bus
        std::string unitName;
        std::string pkexecPath;
        std::string systemctlPath;
        Seconds callTimeout{5.0};
        Seconds approvalTimeout{300.0};
    };

    explicit SystemdHelperRegistration(Options options) : options_(std::move(options)) {}

    void queryState(StateHandler handler) override;
    // Enables the unit, has systemd reload its units and starts the unit, each step with
    // interactive authorization; a refusal of the API falls back to `pkexec systemctl`.
    void registerHelper(RegisterHandler handler) override;

    // How systemd's answer to GetUnitFileState reads as a registration.
    static HelperRegistrationState stateFromUnitFileState(const std::string& state);

private:
    Options options_;
};

class UPowerLidPresence final : public LidPresence {
public:
    explicit UPowerLidPresence(std::string bus) : bus_(std::move(bus)) {}
    // No answer from UPower counts as no lid: closed-lid mode is then not offered.
    void hasLid(std::function<void(bool)> handler) override;

private:
    std::string bus_;
};

class LogindSleeper final : public SystemSleeper {
public:
    explicit LogindSleeper(std::string bus) : bus_(std::move(bus)) {}
    void sleepSystem() override;

private:
    std::string bus_;
};

} // namespace tarnel
