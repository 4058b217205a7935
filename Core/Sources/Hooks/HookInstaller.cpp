/*
 * Adds and removes this tool's hooks in an agent's JSON settings file while keeping the user's
 * text. Each operation parses the text into an ordered JSON tree and computes the desired tree. It
 * also computes text edits against the scanned layout of the original. spliced applies the edits
 * and keeps the result only if it reparses to exactly the desired tree; otherwise it writes the
 * canonical layout. A hook counts as ours when the file name of the program its command runs
 * equals the marker.
 */
#include "Hooks/HookInstaller.h"

#include "Hooks/HookCommand.h"
#include "Hooks/HookText.h"
#include "Hooks/HookTextLayout.h"

#include <algorithm>

namespace tarnel {
namespace {

using hooks::LayoutNode;
using hooks::TextEdit;
using Failure = HookInstaller::Failure;

constexpr std::string_view kHooksKey = "hooks";
constexpr std::string_view kTypeKey = "type";
constexpr std::string_view kCommandKey = "command";
constexpr std::string_view kTimeoutKey = "timeout";
constexpr std::string_view kCommandType = "command";

// Only the first member with the key is found. Plans and removals address that occurrence by
// index, which also lines it up with the layout child at the same position.
std::optional<std::size_t> firstIndex(const OrderedJSON::Object& members, std::string_view key) {
    const auto found = std::ranges::find(members, key, &OrderedJSON::Member::key);
    if (found == members.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - members.begin());
}

// A null node or an index out of range gives null, so lookups can be chained. A layout that does
// not match the tree then simply yields no edit.
const LayoutNode* childAt(const LayoutNode* node, std::size_t index) {
    if (node == nullptr || index >= node->values.size()) {
        return nullptr;
    }
    return &node->values[index];
}

bool isBlankOrAbsent(std::optional<std::string_view> text) {
    return !text || hooks::isBlank(*text);
}

// Blank or missing text starts from an empty object, so a new file holds only our hooks. Text that
// parses to something other than an object is refused rather than overwritten.
std::expected<OrderedJSON, Failure> rootOf(std::optional<std::string_view> text) {
    if (isBlankOrAbsent(text)) {
        return OrderedJSON::object();
    }
    auto parsed = OrderedJSON::parse(*text);
    if (!parsed) {
        return std::unexpected(Failure::unreadable);
    }
    if (parsed->kind() != OrderedJSON::Kind::object) {
        return std::unexpected(Failure::unexpectedStructure);
    }
    return std::move(*parsed);
}

// The canonical layout, ending in a line feed when the text it replaces did (or when there was no
// file at all).
std::string serialize(const OrderedJSON& value, std::optional<std::string_view> like) {
    // Example: replacing text that ends in "}\n" keeps a final line feed; replacing text that ends
    // in "}" adds none.
    const bool lineFeed = !like || like->ends_with('\n');
    return value.formatted() + (lineFeed ? "\n" : "");
}

// The text with only our edits applied. The edits are checked against the edited document: should
// they ever disagree, the whole document is written in the canonical layout instead, so that the
// content is right even when the user's layout cannot be kept.
std::string spliced(std::string_view text, const OrderedJSON& expected,
                    const std::vector<TextEdit>& edits) {
    std::string out = hooks::applyEdits(text, edits);
    const auto reparsed = OrderedJSON::parse(out);
    if (reparsed && *reparsed == expected) {
        return out;
    }
    return serialize(expected, text);
}

void append(std::vector<TextEdit>& to, std::vector<TextEdit> from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void appendRemoval(std::vector<TextEdit>& to, const LayoutNode* node,
                   const std::vector<bool>& removed) {
    // Removal edits are made only when the layout node has exactly one entry per flag. On a
    // mismatch nothing is cut, and spliced's check falls back to the canonical layout.
    if (node != nullptr && node->entryBegins.size() == removed.size()) {
        append(to, hooks::removingEntries(*node, removed));
    }
}

// What became of one value while our hooks were taken out of it.
struct Removal {
    // unchanged: nothing of ours was there. changed: some was taken out, and value and edits
    // describe what remains. emptied: nothing remains, so the parent drops the whole entry.
    enum class Effect { unchanged, changed, emptied };
    Effect effect = Effect::unchanged;
    OrderedJSON value;
    std::vector<TextEdit> edits;
};

// Takes our hooks out of a hooks object, member by member in place, so that a repeated event key
// is handled on its own and never receives another member's content.
class OurHookRemoval {
public:
    explicit OurHookRemoval(const HookInstaller& installer) : installer_(installer) {}

    // hooks must be an object, because objectMembers is dereferenced without a check. Each event
    // member is handled at its own index so that its layout child lines up. Emptied members are
    // flagged for one removal edit, and changed ones contribute their inner edits.
    Removal hooksObject(const OrderedJSON& hooks, const LayoutNode* node) const {
        const OrderedJSON::Object& members = *hooks.objectMembers();
        OrderedJSON::Object kept;
        std::vector<bool> removed(members.size(), false);
        Removal result{Removal::Effect::unchanged, hooks, {}};
        for (std::size_t index = 0; index < members.size(); ++index) {
            Removal event = eventValue(members[index].value, childAt(node, index));
            if (event.effect == Removal::Effect::emptied) {
                removed[index] = true;
                result.effect = Removal::Effect::changed;
                continue;
            }
            if (event.effect == Removal::Effect::changed) {
                result.effect = Removal::Effect::changed;
                append(result.edits, std::move(event.edits));
            }
            kept.push_back({members[index].key, std::move(event.value)});
        }
        appendRemoval(result.edits, node, removed);
        // Emptied here means no event member is left; uninstalling then drops the whole "hooks"
        // key.
        const bool emptied = kept.empty();
        return finished(std::move(result), OrderedJSON::object(std::move(kept)), emptied);
    }

private:
    Removal eventValue(const OrderedJSON& value, const LayoutNode* node) const {
        const OrderedJSON::Array* groups = value.arrayElements();
        // Only group arrays can hold hooks, so any other value, and an empty array, is left alone.
        if (groups == nullptr || groups->empty()) {
            return {Removal::Effect::unchanged, value, {}};
        }
        OrderedJSON::Array kept;
        std::vector<bool> dropped(groups->size(), false);
        Removal result{Removal::Effect::unchanged, value, {}};
        for (std::size_t index = 0; index < groups->size(); ++index) {
            // Each group gets the layout child at its own index. Groups that end up empty are cut
            // in a single removal pass after the loop.
            Removal group = groupValue((*groups)[index], childAt(node, index));
            if (group.effect == Removal::Effect::emptied) {
                dropped[index] = true;
                result.effect = Removal::Effect::changed;
                continue;
            }
            if (group.effect == Removal::Effect::changed) {
                result.effect = Removal::Effect::changed;
                append(result.edits, std::move(group.edits));
            }
            kept.push_back(std::move(group.value));
        }
        appendRemoval(result.edits, node, dropped);
        const bool emptied = kept.empty();
        return finished(std::move(result), OrderedJSON::array(std::move(kept)), emptied);
    }

    Removal groupValue(const OrderedJSON& group, const LayoutNode* node) const {
        Removal unchanged{Removal::Effect::unchanged, group, {}};
        const OrderedJSON::Object* members = group.objectMembers();
        // Only the first "hooks" member of the group is examined. A group without a hooks array is
        // kept as it is.
        const auto hooksIndex = members ? firstIndex(*members, kHooksKey) : std::nullopt;
        const OrderedJSON::Array* hooks =
            hooksIndex ? (*members)[*hooksIndex].value.arrayElements() : nullptr;
        if (hooks == nullptr) {
            return unchanged;
        }
        OrderedJSON::Array kept;
        std::vector<bool> ours(hooks->size(), false);
        for (std::size_t index = 0; index < hooks->size(); ++index) {
            ours[index] = installer_.isOurs((*hooks)[index]);
            if (!ours[index]) {
                kept.push_back((*hooks)[index]);
            }
        }
        // Nothing of ours in this group: it is reported unchanged, and neither edits nor a copy
        // are made.
        if (kept.size() == hooks->size()) {
            return unchanged;
        }
        // The group's other members are copied over unchanged; only its hooks array shrinks.
        OrderedJSON::Object changedMembers = *members;
        changedMembers[*hooksIndex].value = OrderedJSON::array(std::move(kept));
        Removal result{Removal::Effect::changed, {}, {}};
        appendRemoval(result.edits, childAt(node, *hooksIndex), ours);
        // When every hook in the group was ours, the group is emptied, and its parent removes the
        // whole group rather than leaving an empty hooks list.
        const bool emptied = changedMembers[*hooksIndex].value.arrayElements()->empty();
        return finished(std::move(result), OrderedJSON::object(std::move(changedMembers)), emptied);
    }

    static Removal finished(Removal result, OrderedJSON value, bool emptied) {
        // An unchanged result keeps the original value; any other takes the rebuilt one.
        if (result.effect == Removal::Effect::unchanged) {
            return result;
        }
        result.value = std::move(value);
        if (emptied) {
            result.effect = Removal::Effect::emptied;
            result.edits.clear(); // the whole entry goes, so its inner cuts are moot
        }
        return result;
    }

    const HookInstaller& installer_;
};

// A hook of ours, under the event member at `event`, whose timeout an older install wrote
// differently: where its timeout value stands, step by step down from the hooks object.
struct StaleTimeout {
    // Index path through both the tree and the layout: event member in the hooks object, group in
    // the event array, "hooks" member in the group, hook in that array, "timeout" member in the
    // hook.
    std::size_t event = 0;
    std::size_t group = 0;
    std::size_t hooksMember = 0;
    std::size_t hook = 0;
    std::size_t timeoutMember = 0;
    // The timeout this installer wants for the event, which replaces the old one.
    std::int64_t seconds = 0;
};

// What installing does to the hooks object: which of its event members get our group appended,
// which event keys are new to it and which timeouts of ours are set anew.
struct InstallPlan {
    // The planned hooks object, replaced step by step as each event is handled.
    OrderedJSON hooks;
    // Indices of event members that already existed in the original text and get our group
    // appended. Keys created during planning are listed in added instead.
    std::vector<std::size_t> extended;
    std::vector<std::string> added;
    std::vector<StaleTimeout> refreshed;
};

// Copies the container and replaces one slot, leaving the source untouched; the index must be in
// range.
OrderedJSON replacingElement(const OrderedJSON& array, std::size_t index, OrderedJSON value) {
    OrderedJSON::Array elements = *array.arrayElements();
    elements[index] = std::move(value);
    return OrderedJSON::array(std::move(elements));
}

OrderedJSON replacingMember(const OrderedJSON& object, std::size_t index, OrderedJSON value) {
    OrderedJSON::Object members = *object.objectMembers();
    members[index].value = std::move(value);
    return OrderedJSON::object(std::move(members));
}

} // namespace

std::string HookInstaller::commandLine(const std::filesystem::path& relayTool,
                                       std::string_view agent) {
    // The agents hand the line to the shell, which still expands these inside double quotes; a
    // folder name holding one must not end the quotes or run a command of its own.
    constexpr std::string_view kSpecialInDoubleQuotes = "\"$`\\";
    // The whole tool path goes inside double quotes, so spaces in folder names stay one word.
    // Example: the path /opt/x$y/relay is written as /opt/x\$y/relay between the quotes.
    std::string line = "\"";
    for (const char c : relayTool.string()) {
        if (kSpecialInDoubleQuotes.find(c) != std::string_view::npos) {
            line += '\\';
        }
        line += c;
    }
    // The agent's raw value follows as a plain argument after one space.
    return line + "\" " + std::string(agent);
}

HookInstaller HookInstaller::forAgent(AgentKind agent, const std::filesystem::path& relayTool,
                                      std::string marker) {
    const auto events = hookEvents(agent);
    HookInstaller installer{
        .command = commandLine(relayTool, rawValue(agent)),
        .events = {events.begin(), events.end()},
        .marker = std::move(marker),
    };
    // Per-event limits override the installer-wide timeout for those events; timeoutFor falls back
    // to timeout for every other event.
    for (const HookTimeoutLimit& limit : hookTimeoutLimits(agent)) {
        installer.eventTimeouts.push_back({std::string(limit.event), limit.seconds});
    }
    return installer;
}

std::int64_t HookInstaller::timeoutFor(std::string_view event) const {
    // The first entry for the event wins.
    const auto found = std::ranges::find(eventTimeouts, event, &EventTimeout::event);
    return found == eventTimeouts.end() ? timeout : found->seconds;
}

OrderedJSON HookInstaller::group(std::string_view event) const {
    // The exact shape installing appends and preview shows:
    // {"hooks":[{"type":"command","command":...,"timeout":N}]}.
    const OrderedJSON hook = OrderedJSON::object({
        {std::string(kTypeKey), OrderedJSON::string(std::string(kCommandType))},
        {std::string(kCommandKey), OrderedJSON::string(command)},
        {std::string(kTimeoutKey), OrderedJSON::integer(timeoutFor(event))},
    });
    return OrderedJSON::object({{std::string(kHooksKey), OrderedJSON::array({hook})}});
}

bool HookInstaller::isOurs(const OrderedJSON& hook) const {
    const OrderedJSON* hookCommand = hook.find(kCommandKey);
    // A hook without a string command is never ours.
    const auto text = hookCommand ? hookCommand->stringValue() : std::nullopt;
    return text && runsOurs(*text);
}

bool HookInstaller::runsOurs(std::string_view commandLine) const {
    const auto program = hooks::programOf(commandLine);
    // Matching by file name keeps a relay tool in another folder recognized as ours, so it is
    // neither installed twice nor missed when uninstalling.
    if (program && hooks::fileNameOf(*program) == marker) {
        return true;
    }
    // Before the shell's characters in the path were escaped, the path went between the quotes
    // as it was: where it holds a quotation mark, that older line reads as no word at all. Any
    // other path reads as a word in both forms, so a line of ours that no longer reads is not.
    const auto ourProgram = hooks::programOf(command);
    if (!ourProgram || ourProgram->find('"') == std::string::npos) {
        return false;
    }
    // The older form is our program between plain quotes with no escaping. It must be followed by
    // the end of the line or a space, so that a longer path sharing the same start does not match.
    const std::string olderQuoted = "\"" + *ourProgram + "\"";
    return commandLine.starts_with(olderQuoted) &&
           (commandLine.size() == olderQuoted.size() || commandLine[olderQuoted.size()] == ' ');
}

bool HookInstaller::containsOurs(const OrderedJSON& eventValue) const {
    const OrderedJSON::Array* groups = eventValue.arrayElements();
    if (groups == nullptr) {
        return false;
    }
    // Ours when any group's hooks array has any hook whose command runs our program.
    return std::ranges::any_of(*groups, [this](const OrderedJSON& group) {
        const OrderedJSON* hooks = group.find(kHooksKey);
        const OrderedJSON::Array* entries = hooks ? hooks->arrayElements() : nullptr;
        return entries && std::ranges::any_of(
                              *entries, [this](const OrderedJSON& hook) { return isOurs(hook); });
    });
}

std::string HookInstaller::preview() const {
    // One group per event, in the installer's order, formatted without a final line feed.
    OrderedJSON::Object perEvent;
    for (const std::string& event : events) {
        perEvent.push_back({event, OrderedJSON::array({group(event)})});
    }
    return OrderedJSON::object({{std::string(kHooksKey), OrderedJSON::object(std::move(perEvent))}})
        .formatted();
}

HookInstaller::State HookInstaller::state(std::optional<std::string_view> text) const {
    // No file means nothing installed. Unreadable text, a root that is not an object, and a
    // missing or non-object hooks member also give notInstalled. Example: three events with ours
    // found under two of them gives partial.
    if (!text) {
        return State::notInstalled;
    }
    const auto root = rootOf(text);
    const OrderedJSON* hooks = root ? root->find(kHooksKey) : nullptr;
    if (hooks == nullptr || hooks->kind() != OrderedJSON::Kind::object) {
        return State::notInstalled;
    }
    const auto count = std::ranges::count_if(events, [&](const std::string& event) {
        const OrderedJSON* value = hooks->find(event);
        return value && containsOurs(*value);
    });
    if (count == 0) {
        return State::notInstalled;
    }
    return static_cast<std::size_t>(count) == events.size() ? State::installed : State::partial;
}

bool HookInstaller::holdsOurs(std::string_view text) const {
    // Unlike state, this looks under every event key, not just the installer's, so a hook left
    // under an event no longer installed is still found.
    const auto root = rootOf(text);
    const OrderedJSON* hooks = root ? root->find(kHooksKey) : nullptr;
    const OrderedJSON::Object* members = hooks ? hooks->objectMembers() : nullptr;
    return members && std::ranges::any_of(*members, [this](const OrderedJSON::Member& member) {
               return containsOurs(member.value);
           });
}

namespace {

// Our hooks under one event whose timeout is written and differs from `seconds`. A hook of ours
// without a timeout is left as it is: the agent's own default applies to it, as the user chose.
std::vector<StaleTimeout> staleTimeouts(const HookInstaller& installer, std::size_t event,
                                        const OrderedJSON& eventValue, std::int64_t seconds) {
    std::vector<StaleTimeout> stale;
    const OrderedJSON::Array* groups = eventValue.arrayElements();
    for (std::size_t group = 0; groups != nullptr && group < groups->size(); ++group) {
        const OrderedJSON::Object* members = (*groups)[group].objectMembers();
        const auto hooksMember = members ? firstIndex(*members, kHooksKey) : std::nullopt;
        const OrderedJSON::Array* hooks =
            hooksMember ? (*members)[*hooksMember].value.arrayElements() : nullptr;
        for (std::size_t hook = 0; hooks != nullptr && hook < hooks->size(); ++hook) {
            const OrderedJSON::Object* fields = (*hooks)[hook].objectMembers();
            const auto timeoutMember = fields ? firstIndex(*fields, kTimeoutKey) : std::nullopt;
            // A hook with no timeout member is skipped. A timeout that integerValue cannot read as
            // an integer compares unequal and is rewritten too.
            if (!timeoutMember || !installer.isOurs((*hooks)[hook]) ||
                (*fields)[*timeoutMember].value.integerValue() == seconds) {
                continue;
            }
            stale.push_back({event, group, *hooksMember, hook, *timeoutMember, seconds});
        }
    }
    return stale;
}

OrderedJSON withTimeout(const OrderedJSON& eventValue, const StaleTimeout& stale) {
    // Rebuilds the path from the hook upward, copying each level with one slot replaced.
    const OrderedJSON& group = (*eventValue.arrayElements())[stale.group];
    const OrderedJSON& hooks = (*group.objectMembers())[stale.hooksMember].value;
    const OrderedJSON& hook = (*hooks.arrayElements())[stale.hook];
    const OrderedJSON changedHook =
        replacingMember(hook, stale.timeoutMember, OrderedJSON::integer(stale.seconds));
    const OrderedJSON changedHooks = replacingElement(hooks, stale.hook, changedHook);
    const OrderedJSON changedGroup = replacingMember(group, stale.hooksMember, changedHooks);
    return replacingElement(eventValue, stale.group, changedGroup);
}

// Sets anew the timeouts of ours under the event member at `index`; false when none was stale.
bool refreshTimeouts(const HookInstaller& installer, InstallPlan& plan, std::size_t index,
                     const std::string& event) {
    const OrderedJSON::Object& members = *plan.hooks.objectMembers();
    auto stale = staleTimeouts(installer, index, members[index].value, installer.timeoutFor(event));
    if (stale.empty()) {
        return false;
    }
    OrderedJSON value = members[index].value;
    // Replacing a timeout changes no sizes or positions, so the indices of later stale entries
    // stay valid across the loop.
    for (const StaleTimeout& each : stale) {
        value = withTimeout(value, each);
    }
    plan.hooks = replacingMember(plan.hooks, index, std::move(value));
    plan.refreshed.insert(plan.refreshed.end(), stale.begin(), stale.end());
    return true;
}

std::expected<InstallPlan, Failure> planInstall(const HookInstaller& installer,
                                                const OrderedJSON& hooks) {
    // For each event: a missing key gets a new array holding our group. A value that is not an
    // array fails the whole install. A value that already holds ours only has its stale timeouts
    // set anew. Any other array gets our group appended.
    InstallPlan plan{hooks, {}, {}, {}};
    const std::size_t originalCount = hooks.objectMembers()->size();
    for (const std::string& event : installer.events) {
        const OrderedJSON::Object& members = *plan.hooks.objectMembers();
        const auto index = firstIndex(members, event);
        if (!index) {
            plan.hooks = plan.hooks.setting(event, OrderedJSON::array({installer.group(event)}));
            // Recorded so that the text edits append it as a new member of the hooks object.
            plan.added.push_back(event);
            continue;
        }
        const OrderedJSON::Array* groups = members[*index].value.arrayElements();
        if (groups == nullptr) {
            // A non-array event value cannot take a group, so the install fails rather than
            // replace the user's value.
            return std::unexpected(Failure::unexpectedStructure);
        }
        // Already ours: no second group is appended, so installing again changes nothing but stale
        // timeouts.
        if (installer.containsOurs(members[*index].value)) {
            refreshTimeouts(installer, plan, *index, event);
            continue;
        }
        OrderedJSON::Array extended = *groups;
        extended.push_back(installer.group(event));
        plan.hooks = plan.hooks.setting(event, OrderedJSON::array(std::move(extended)));
        // A key created earlier in this loop sits past the original members and has no node in the
        // original layout, so no append edit is listed for it.
        if (*index < originalCount) {
            plan.extended.push_back(*index);
        }
    }
    return plan;
}

const LayoutNode* timeoutNode(const LayoutNode* hooksNode, const StaleTimeout& stale) {
    // Follows the five indices down the layout. Any missing level gives null, and that timeout is
    // then not edited in place.
    const LayoutNode* node = childAt(hooksNode, stale.event);
    for (const std::size_t index :
         {stale.group, stale.hooksMember, stale.hook, stale.timeoutMember}) {
        node = childAt(node, index);
    }
    return node;
}

std::vector<TextEdit> installEdits(std::string_view text, std::optional<std::size_t> hooksIndex,
                                   const InstallPlan& plan, const HookInstaller& installer) {
    const auto layout = hooks::scanLayout(text);
    // Text the scanner cannot lay out gives no edits. spliced's check then fails unless nothing
    // changed, and the canonical layout is written.
    if (!layout) {
        return {};
    }
    const hooks::TextStyle style = hooks::detectStyle(text, *layout);
    if (!hooksIndex) {
        // No hooks member in the file: one new "hooks" member holding the whole planned object is
        // appended to the root.
        return {
            hooks::appendingEntries(text, *layout, {{std::string(kHooksKey), plan.hooks}}, style)};
    }
    const LayoutNode* hooksNode = childAt(&*layout, *hooksIndex);
    if (hooksNode == nullptr) {
        return {};
    }
    std::vector<TextEdit> edits;
    const OrderedJSON::Object& members = *plan.hooks.objectMembers();
    // Each appended group goes into its own event member's layout node, in the style detected from
    // the file.
    for (const std::size_t index : plan.extended) {
        if (const LayoutNode* eventNode = childAt(hooksNode, index)) {
            const OrderedJSON group = installer.group(members[index].key);
            edits.push_back(
                hooks::appendingEntries(text, *eventNode, {{std::nullopt, group}}, style));
        }
    }
    for (const StaleTimeout& stale : plan.refreshed) {
        if (const LayoutNode* node = timeoutNode(hooksNode, stale)) {
            // Only the old number's span is replaced, e.g. 30 becomes 60, so the surrounding
            // formatting stays as it was.
            edits.push_back({node->begin, node->end, std::to_string(stale.seconds)});
        }
    }
    std::vector<hooks::NewEntry> added;
    for (const std::string& event : plan.added) {
        added.push_back({event, OrderedJSON::array({installer.group(event)})});
    }
    if (!added.empty()) {
        // All new event keys go in one appending edit on the hooks object.
        edits.push_back(hooks::appendingEntries(text, *hooksNode, added, style));
    }
    return edits;
}

} // namespace

std::expected<std::string, Failure>
HookInstaller::installing(std::optional<std::string_view> text) const {
    auto root = rootOf(text);
    if (!root) {
        return std::unexpected(root.error());
    }
    const auto hooksIndex = firstIndex(*root->objectMembers(), kHooksKey);
    const OrderedJSON* hooks = root->find(kHooksKey);
    // A hooks value that is not an object fails instead of being replaced.
    if (hooks != nullptr && hooks->kind() != OrderedJSON::Kind::object) {
        return std::unexpected(Failure::unexpectedStructure);
    }
    // With no hooks member, the plan starts from an empty object, so every event lands in added.
    const auto plan = planInstall(*this, hooks ? *hooks : OrderedJSON::object());
    if (!plan) {
        return std::unexpected(plan.error());
    }
    const OrderedJSON installed = root->setting(kHooksKey, plan->hooks);
    // Blank or absent text has no user layout to keep, so the canonical layout is written.
    if (isBlankOrAbsent(text)) {
        return serialize(installed, text);
    }
    return spliced(*text, installed, installEdits(*text, hooksIndex, *plan, *this));
}

std::expected<std::string, Failure> HookInstaller::uninstalling(std::string_view text) const {
    const auto root = rootOf(text);
    if (!root) {
        return std::unexpected(root.error());
    }
    const auto hooksIndex = firstIndex(*root->objectMembers(), kHooksKey);
    const OrderedJSON* hooks = root->find(kHooksKey);
    // Without a hooks object nothing of ours can be there, and the text comes back byte for byte.
    if (hooks == nullptr || hooks->kind() != OrderedJSON::Kind::object) {
        return std::string(text);
    }
    const auto layout = hooks::scanLayout(text);
    const LayoutNode* rootNode = layout ? &*layout : nullptr;
    Removal removal = OurHookRemoval(*this).hooksObject(*hooks, childAt(rootNode, *hooksIndex));
    // When the hooks object is already empty, or removing ours leaves nothing, the whole "hooks"
    // key is cut from the root rather than left behind as an empty object.
    if (hooks->objectMembers()->empty() || removal.effect == Removal::Effect::emptied) {
        std::vector<bool> removed(root->objectMembers()->size(), false);
        removed[*hooksIndex] = true;
        std::vector<TextEdit> edits;
        appendRemoval(edits, rootNode, removed);
        return spliced(text, root->setting(kHooksKey, std::nullopt), edits);
    }
    // Hooks present but none of them ours: the text is returned as given, not reformatted.
    if (removal.effect == Removal::Effect::unchanged) {
        return std::string(text);
    }
    // Only our entries are cut from the text, and the result is checked against the root holding
    // the remaining hooks.
    return spliced(text, root->setting(kHooksKey, removal.value), removal.edits);
}

} // namespace tarnel
