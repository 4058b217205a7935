// The mapping from an agent hook's JSON payload to an agent event, the same for every agent.
#include "AgentLine/AgentEvent.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarnel {
namespace {

// Payload keys are spelled differently from the wire record's keys, for example session_id against
// sessionID.
constexpr std::string_view kEventNameKey = "hook_event_name";
constexpr std::string_view kSessionIDKey = "session_id";
constexpr std::string_view kCwdKey = "cwd";
constexpr std::string_view kNotificationTypeKey = "notification_type";
constexpr std::string_view kMessageKey = "message";
constexpr std::string_view kNotificationEvent = "Notification";

// Several event names share a signal: Stop and Interrupt both mean finished. A name not listed
// gives no event. Notification is not listed because notificationSignal resolves it.
constexpr std::array<std::pair<std::string_view, AgentSignal>, 7> kSignalsByEventName{{
    {"SessionStart", AgentSignal::sessionStarted},
    {"UserPromptSubmit", AgentSignal::working},
    {"PostToolUse", AgentSignal::working},
    {"PermissionRequest", AgentSignal::waitingForApproval},
    {"Stop", AgentSignal::finished},
    {"Interrupt", AgentSignal::finished},
    {"SessionEnd", AgentSignal::sessionEnded},
}};

// Used only for Notification payloads that carry a notification_type. A type not listed here gives
// no event, and the message is not consulted.
constexpr std::array<std::pair<std::string_view, AgentSignal>, 5> kSignalsByNotificationType{{
    {"permission_prompt", AgentSignal::waitingForApproval},
    {"agent_needs_input", AgentSignal::waitingForApproval},
    {"elicitation_dialog", AgentSignal::waitingForApproval},
    {"idle_prompt", AgentSignal::finished},
    {"agent_completed", AgentSignal::finished},
}};

template <std::size_t Size>
std::optional<AgentSignal>
lookup(const std::array<std::pair<std::string_view, AgentSignal>, Size>& table,
       std::string_view name) {
    // A linear search on each pair's first element; the first match wins.
    const auto match =
        std::ranges::find(table, name, &std::pair<std::string_view, AgentSignal>::first);
    return match == table.end() ? std::nullopt : std::optional<AgentSignal>{match->second};
}

std::optional<std::string> stringMember(const OrderedJSON& object, std::string_view key) {
    const OrderedJSON* value = object.find(key);
    // A missing member gives nullopt; otherwise stringValue decides.
    return value == nullptr ? std::nullopt : value->stringValue();
}

// Only ASCII letters lower-case into the letters of the phrases looked for (the one non-ASCII
// candidate, U+0130, brings a combining dot along), so ASCII lower-casing finds exactly what
// full Unicode lower-casing would.
std::string lowercasedASCII(std::string text) {
    // Bytes outside A to Z are left as they are, including every byte of a multi-byte UTF-8
    // sequence, since those are all 0x80 or above.
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return text;
}

std::optional<AgentSignal> notificationSignal(const OrderedJSON& payload) {
    // A notification_type that reads as a string decides alone. The message is read only when it
    // does not.
    if (const auto type = stringMember(payload, kNotificationTypeKey)) {
        return lookup(kSignalsByNotificationType, *type);
    }
    // A missing message reads as empty text, which matches neither phrase and so gives no event.
    const std::string message = lowercasedASCII(stringMember(payload, kMessageKey).value_or(""));
    // The permission phrase is checked first, so a message that contains both phrases counts as
    // waiting for approval.
    if (message.find("permission") != std::string::npos) {
        return AgentSignal::waitingForApproval;
    }
    if (message.find("waiting for your input") != std::string::npos) {
        return AgentSignal::finished;
    }
    return std::nullopt;
}

} // namespace

std::optional<AgentEvent> AgentEvent::fromHookInput(std::string_view hookInput, AgentKind agent,
                                                    Date date) {
    const auto payload = OrderedJSON::parse(hookInput);
    // The payload must parse, and its top level must have object members.
    if (!payload || payload->objectMembers() == nullptr) {
        return std::nullopt;
    }
    const auto eventName = stringMember(*payload, kEventNameKey);
    auto sessionID = stringMember(*payload, kSessionIDKey);
    // Both the event name and the session must be strings, and an empty session gives no event, so
    // every event made here has a session identifier.
    if (!eventName || !sessionID || sessionID->empty()) {
        return std::nullopt;
    }
    // Notification goes to its own reading; every other name goes through the event table.
    const auto signal = *eventName == kNotificationEvent ? notificationSignal(*payload)
                                                         : lookup(kSignalsByEventName, *eventName);
    if (!signal) {
        return std::nullopt;
    }
    // cwd is optional: when stringMember finds no string, the event simply has no cwd.
    return AgentEvent{agent, std::move(*sessionID), stringMember(*payload, kCwdKey), *signal, date};
}

} // namespace tarnel
