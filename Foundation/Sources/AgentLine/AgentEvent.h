// One report of one agent hook call, and the one-line JSON record in which the relay tool sends
// it over the agent socket. The wire format is defined here and nowhere else.
#pragma once

#include "AgentLine/AgentKind.h"
#include "AgentLine/AgentSignal.h"
#include "Time/Date.h"

#include "JSON/OrderedJSON.h"
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

struct AgentEvent {
    AgentKind agent = AgentKind::claudeCode;
    // The agent's own session identifier, verbatim; never empty when made from a hook payload.
    std::string sessionID;
    std::optional<std::string> cwd;
    AgentSignal signal = AgentSignal::working;
    Date date;

    // Maps the raw bytes of a hook's JSON payload to an event stamped with `date`. Anything the
    // mapping does not recognise (malformed JSON, a top level that is not an object, a missing or
    // empty session, an unknown hook event or notification) gives no event.
    static std::optional<AgentEvent> fromHookInput(std::string_view hookInput, AgentKind agent,
                                                   Date date);

    // The wire record: one compact JSON object with "agent", "sessionID", "cwd" (left out when
    // absent), "signal" and "date" (seconds since 2001-01-01 UTC), slashes escaped.
    OrderedJSON wireJSON() const;
    // The record followed by exactly one line feed, as the relay tool writes it.
    std::string wireLine() const;
    // Members are found by name and unknown ones ignored; a missing required member, a wrong type
    // or an unknown raw value rejects the whole record. "cwd" may be absent or null.
    static std::optional<AgentEvent> fromWireJSON(const OrderedJSON& json);
    // One line of the socket, without its line feed.
    static std::optional<AgentEvent> fromWireLine(std::string_view line);

    friend bool operator==(const AgentEvent&, const AgentEvent&) = default;
};

} // namespace tarnel
