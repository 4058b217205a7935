// One agent's hook entries: built, recognised in a settings document, counted, and added to or
// removed from the document's text while every other byte of it stays as it was.
#pragma once

#include "AgentLine/AgentKind.h"

#include "JSON/OrderedJSON.h"
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

struct HookInstaller {
    // How much of our hooks a document holds.
    enum class State { notInstalled, installed, partial };

    // Why a text could not be edited: it is not blank and does not parse, or it parses but is not
    // shaped like an agent's hook settings where the edit has to go.
    enum class Failure { unreadable, unexpectedStructure };

    static constexpr std::int64_t kDefaultTimeoutSeconds = 5;

    // An event whose hooks get their own timeout instead of `timeout`.
    struct EventTimeout {
        std::string event;
        std::int64_t seconds = kDefaultTimeoutSeconds;
    };

    std::string command; // the command line every added hook runs
    std::vector<std::string> events;
    // The relay tool's file name: a hook whose command runs a program of exactly this name is ours.
    std::string marker;
    std::int64_t timeout = kDefaultTimeoutSeconds;
    std::vector<EventTimeout> eventTimeouts{};

    // The command line that runs the relay tool at `relayTool` for one agent: the path quoted, so
    // that a space in it stays inside one argument, then the agent's raw name.
    static std::string commandLine(const std::filesystem::path& relayTool, std::string_view agent);

    // The installer for `agent`: its hook events, each hook running the relay tool at `relayTool`
    // with the general timeout or the shorter one the agent allows for that event.
    static HookInstaller forAgent(AgentKind agent, const std::filesystem::path& relayTool,
                                  std::string marker);

    // The document holding nothing but our hooks, as the user sees it before connecting.
    std::string preview() const;

    // Never fails: a text that cannot be read holds none of our hooks.
    State state(std::optional<std::string_view> text) const;

    // Whether any hook of ours stands in the text, under any event, ours to install or not.
    bool holdsOurs(std::string_view text) const;

    // Our group appended under every event that lacks one, and the timeout of a hook of ours that
    // an older install wrote differently set to today's; an absent text means there is no file.
    std::expected<std::string, Failure> installing(std::optional<std::string_view> text) const;

    // Every hook of ours taken out, under any event; groups, events and a "hooks" object that
    // held nothing else go with them.
    std::expected<std::string, Failure> uninstalling(std::string_view text) const;

    std::int64_t timeoutFor(std::string_view event) const;
    // The entry added under `event`; with no event, the one carrying the general timeout.
    OrderedJSON group(std::string_view event = {}) const;
    bool isOurs(const OrderedJSON& hook) const;
    // Whether a hook's command line runs the relay tool, as any install we ever wrote does.
    bool runsOurs(std::string_view commandLine) const;
    bool containsOurs(const OrderedJSON& eventValue) const;
};

} // namespace tarnel
