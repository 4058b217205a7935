// The helper daemon's six operations as the application calls them and the daemon serves them. Each
// takes only a reply callback, called exactly once; the helper holds all the state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The operations in interface order.
enum class HelperMethod {
    protocolVersion,
    enableClosedLid,
    restoreSleep,
    heartbeat,
    sleepNow,
    shutDown
};

inline constexpr std::array kHelperMethods{
    HelperMethod::protocolVersion, HelperMethod::enableClosedLid, HelperMethod::restoreSleep,
    HelperMethod::heartbeat,       HelperMethod::sleepNow,        HelperMethod::shutDown};

// What a method's reply carries.
enum class HelperReplyKind { integer, optionalText, boolean };

// The message name that stands for the method on the wire ("enableClosedLidWithReply:").
std::string_view selector(HelperMethod method);
std::optional<HelperMethod> helperMethodForSelector(std::string_view selector);
HelperReplyKind replyKind(HelperMethod method);

class HelperSocketProtocol {
public:
    using IntegerReply = std::function<void(std::int64_t)>;
    // Absent on success, otherwise the error's description (which may be an empty text).
    using TextReply = std::function<void(std::optional<std::string>)>;
    using BooleanReply = std::function<void(bool)>;

    virtual ~HelperSocketProtocol() = default;

    // The helper's protocol version; `HelperSocket::protocolVersion` for a compatible helper.
    virtual void protocolVersion(IntegerReply reply) = 0;
    // Records the current sleep setting once per override, disables system sleep, starts or renews
    // the lease.
    virtual void enableClosedLid(TextReply reply) = 0;
    // Puts the recorded setting back and forgets record and lease; absent also when nothing was
    // applied.
    virtual void restoreSleep(TextReply reply) = 0;
    // True when an override is applied and its lease was renewed; false when nothing is applied.
    virtual void heartbeat(BooleanReply reply) = 0;
    // Restores the setting, then sleeps; a text means the restore failed and nothing was done.
    virtual void sleepNow(TextReply reply) = 0;
    // Restores the setting, then shuts down; a text means the restore failed and nothing was done.
    virtual void shutDown(TextReply reply) = 0;
};

} // namespace tarnel
