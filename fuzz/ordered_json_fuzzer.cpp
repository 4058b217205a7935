// Feeds arbitrary bytes to the JSON parser and checks what must hold for every input: no crash,
// an error offset inside the text, and a printed form that parses back to the same value and
// prints identically. The agent payload mapping and the wire line reader ride along.
#include "AgentLine/AgentEvent.h"

#include "JSON/OrderedJSON.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using tarnel::OrderedJSON;

// Aborts rather than returning, so the fuzzer records the input as a crash and keeps it.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

void checkReprint(const OrderedJSON& value, const std::string& printed, const char* form) {
    const auto reparsed = OrderedJSON::parse(printed);
    require(reparsed.has_value(), form);
    require(*reparsed == value, form);
}

// The formatted form must survive a second round as well: reparsed and formatted again, it must
// come out byte for byte the same. The compact forms only need to parse back to an equal value.
void checkRoundTrips(const OrderedJSON& value) {
    const std::string formatted = value.formatted();
    checkReprint(value, formatted, "formatted output does not parse back to the same value");
    require(OrderedJSON::parse(formatted)->formatted() == formatted,
            "formatted output does not print identically");
    checkReprint(value, value.compact(), "compact output does not parse back");
    checkReprint(value, value.compact(OrderedJSON::Slashes::escaped),
                 "compact output with escaped slashes does not parse back");
}

// Takes the first member's key. Even if the key recurs later, `find` must return that first
// member's own value. Removing the key must drop exactly one member, and setting it to the value
// it already holds must leave the object equal to the original.
void checkLookups(const OrderedJSON& value) {
    const auto* members = value.objectMembers();
    if (members == nullptr || members->empty()) {
        return;
    }
    const std::string& key = members->front().key;
    require(value.find(key) == &members->front().value, "lookup misses the first member");
    const OrderedJSON removed = value.setting(key, std::nullopt);
    require(removed.objectMembers()->size() == members->size() - 1, "setting absent removed more");
    require(value.setting(key, members->front().value) == value, "setting the same value changed");
}

// A fixed stamp keeps every run on the same input deterministic. An event that maps is turned into
// its wire line and read back. `fromWireLine` gets the line without its last byte. The raw text is
// then fed to `fromWireLine` too; its result is ignored, so only a crash there counts.
void checkAgentEvents(std::string_view text) {
    const tarnel::Date stamp = tarnel::dateFromReferenceSeconds(790'165'800.25);
    const auto event = tarnel::AgentEvent::fromHookInput(text, tarnel::AgentKind::codex, stamp);
    if (event) {
        require(!event->sessionID.empty(), "event with an empty session");
        const std::string line = event->wireLine();
        const auto decoded =
            tarnel::AgentEvent::fromWireLine(std::string_view{line}.substr(0, line.size() - 1));
        require(decoded == event, "wire line does not read back as the same event");
    }
    (void)tarnel::AgentEvent::fromWireLine(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // On failure the offset may equal `size`, for text that ends too early, such as "[1,".
    const auto parsed = OrderedJSON::parse(text);
    if (parsed) {
        checkRoundTrips(*parsed);
        checkLookups(*parsed);
    } else {
        require(parsed.error().offset >= 0 &&
                    static_cast<std::size_t>(parsed.error().offset) <= size,
                "error offset outside the text");
    }
    // Runs on every input, whether or not it parsed as JSON.
    checkAgentEvents(text);
    return 0;
}
