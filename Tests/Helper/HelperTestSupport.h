// What the helper's tests start for themselves: a temporary folder, child processes, a private
// D-Bus daemon with dbusmock's logind and polkitd, and a stand-in for systemd's socket activation.
#pragma once

#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tarnel::test {

// One D-Bus call on a private bus; the reply's first basic value, if any.
class BusCaller {
public:
    explicit BusCaller(std::string address) : address_(std::move(address)) {}
    bool callVoid(const char* service, const char* path, const char* interface, const char* member,
                  const char* signature = nullptr, const char* argument = nullptr);
    // The "what" of each inhibitor logind holds.
    std::vector<std::string> inhibitors();
    // The method names dbusmock recorded on an object, in order.
    std::vector<std::string> recordedCalls(const char* service, const char* path);
    bool hasOwner(const char* name);
    // Replaces a method of a dbusmock object with Python code.
    bool addMockMethod(const char* service, const char* path, const char* interface,
                       const char* name, const char* inSignature, const char* code);
    void allowPolkitActions(const std::vector<std::string>& actions);

private:
    std::string address_;
};

// dbus-daemon on a socket in a temporary folder, with logind and polkitd mocks on it.
class PrivateSystemBus {
public:
    explicit PrivateSystemBus(const TemporaryFolder& folder);
    const std::string& address() const { return address_; }
    BusCaller caller() const { return BusCaller{address_}; }

private:
    std::string address_;
    std::optional<ChildProcess> daemon_;
    std::optional<ChildProcess> logind_;
    std::optional<ChildProcess> polkit_;
};

inline constexpr const char* kLogindService = "org.freedesktop.login1";
inline constexpr const char* kLogindPath = "/org/freedesktop/login1";
inline constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

} // namespace tarnel::test
