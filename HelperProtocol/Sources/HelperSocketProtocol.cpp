/*
 * Maps each helper method to its wire selector and reply kind through one constant table, searched
 * linearly in both directions.
 */
#include "HelperSocketProtocol.h"

#include <algorithm>

namespace tarnel {
namespace {

struct MethodEntry {
    HelperMethod method;
    std::string_view selector;
    HelperReplyKind replyKind;
};

// Holds one entry for each of the six HelperMethod values, so entryFor always finds its method. A
// method added to the enum needs an entry here before selector or replyKind is called for it.
constexpr std::array kMethodTable{
    MethodEntry{HelperMethod::protocolVersion,
                "protocolVersionWithReply:", HelperReplyKind::integer},
    MethodEntry{HelperMethod::enableClosedLid,
                "enableClosedLidWithReply:", HelperReplyKind::optionalText},
    MethodEntry{HelperMethod::restoreSleep,
                "restoreSleepWithReply:", HelperReplyKind::optionalText},
    MethodEntry{HelperMethod::heartbeat, "heartbeatWithReply:", HelperReplyKind::boolean},
    MethodEntry{HelperMethod::sleepNow, "sleepNowWithReply:", HelperReplyKind::optionalText},
    MethodEntry{HelperMethod::shutDown, "shutDownWithReply:", HelperReplyKind::optionalText},
};

const MethodEntry& entryFor(HelperMethod method) {
    return *std::ranges::find(kMethodTable, method, &MethodEntry::method);
}

} // namespace

std::string_view selector(HelperMethod method) {
    return entryFor(method).selector;
}

HelperReplyKind replyKind(HelperMethod method) {
    return entryFor(method).replyKind;
}

// The selector must match exactly, case and trailing colon included; anything else is none, which
// the decoder reports as unknownMethod.
std::optional<HelperMethod> helperMethodForSelector(std::string_view selector) {
    const auto entry = std::ranges::find(kMethodTable, selector, &MethodEntry::selector);
    if (entry == kMethodTable.end()) {
        return std::nullopt;
    }
    return entry->method;
}

} // namespace tarnel
