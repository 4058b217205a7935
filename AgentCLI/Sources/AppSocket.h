// The relay tool's end of the agent event socket: one connection, one write, no answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// Connects to the stream socket at `socketPath`, writes `line` once and closes. Every failure
// (no listener, refused, a path over kAgentSocketPathLimit, peer gone mid-write) is silent; nothing
// is read. Answers whether a listener took the connection, so that another path can be tried.
bool sendToApp(std::string_view line, std::string_view socketPath);

// The socket beside the running executable: the installed copy of the tool lives in the
// application's support folder, next to the socket, whatever HOME the agent gave its hooks.
std::optional<std::string> socketBesideExecutable();

} // namespace tarnel
