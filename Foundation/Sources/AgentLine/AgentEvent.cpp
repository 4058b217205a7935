/*
 * Writes and reads the agent socket's wire record. wireJSON pushes the members in a fixed order,
 * with cwd only when present and the date as reference seconds. wireLine compacts the record with
 * slashes escaped and appends the line feed. Reading finds members by name and decodes each one,
 * and gives no event if any required member fails. fromWireLine parses the line first and gives no
 * event for text that is not JSON.
 */
#include "AgentLine/AgentEvent.h"

namespace tarnel {
namespace {

constexpr std::string_view kAgentKey = "agent";
constexpr std::string_view kSessionIDKey = "sessionID";
constexpr std::string_view kCwdKey = "cwd";
constexpr std::string_view kSignalKey = "signal";
constexpr std::string_view kDateKey = "date";

OrderedJSON::Member member(std::string_view key, OrderedJSON value) {
    return {std::string{key}, std::move(value)};
}

// Absent means "reject the record"; a present empty optional means "no cwd".
std::optional<std::optional<std::string>> wireCwd(const OrderedJSON& record) {
    const OrderedJSON* cwd = record.find(kCwdKey);
    // A missing cwd and a null cwd both read as no cwd. Only a value that is neither a string nor
    // null rejects the record.
    if (cwd == nullptr || cwd->isNull()) {
        return std::optional<std::string>{};
    }
    if (auto text = cwd->stringValue()) {
        return std::optional<std::string>{std::move(*text)};
    }
    return std::nullopt;
}

} // namespace

OrderedJSON AgentEvent::wireJSON() const {
    OrderedJSON::Object members;
    // The order of these pushes fixes the member order of the record.
    members.push_back(member(kAgentKey, toJSON(agent)));
    members.push_back(member(kSessionIDKey, OrderedJSON::string(sessionID)));
    if (cwd) {
        members.push_back(member(kCwdKey, OrderedJSON::string(*cwd)));
    }
    members.push_back(member(kSignalKey, toJSON(signal)));
    // The date goes out as a floating-point count of reference seconds, which fromWireJSON turns
    // back with dateFromReferenceSeconds.
    members.push_back(member(kDateKey, OrderedJSON::number(referenceSeconds(date))));
    return OrderedJSON::object(std::move(members));
}

std::string AgentEvent::wireLine() const {
    return wireJSON().compact(OrderedJSON::Slashes::escaped) + '\n';
}

std::optional<AgentEvent> AgentEvent::fromWireJSON(const OrderedJSON& json) {
    const OrderedJSON* agentJSON = json.find(kAgentKey);
    const OrderedJSON* sessionJSON = json.find(kSessionIDKey);
    const OrderedJSON* signalJSON = json.find(kSignalKey);
    const OrderedJSON* dateJSON = json.find(kDateKey);
    // Only the four required members are checked for presence here. cwd is left to wireCwd.
    if (agentJSON == nullptr || sessionJSON == nullptr || signalJSON == nullptr ||
        dateJSON == nullptr) {
        return std::nullopt;
    }
    const auto agent = agentKindFromJSON(*agentJSON);
    auto sessionID = sessionJSON->stringValue();
    const auto signal = agentSignalFromJSON(*signalJSON);
    const auto seconds = dateJSON->doubleValue();
    auto cwd = wireCwd(json);
    // Each decoder gives nullopt for a wrong type or an unknown raw value, and any one of them
    // rejects the event. An empty session identifier is not rejected here, unlike in
    // fromHookInput.
    if (!agent || !sessionID || !signal || !seconds || !cwd) {
        return std::nullopt;
    }
    return AgentEvent{*agent, std::move(*sessionID), std::move(*cwd), *signal,
                      dateFromReferenceSeconds(*seconds)};
}

std::optional<AgentEvent> AgentEvent::fromWireLine(std::string_view line) {
    const auto json = OrderedJSON::parse(line);
    return json ? fromWireJSON(*json) : std::nullopt;
}

} // namespace tarnel
