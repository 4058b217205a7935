// The relay tool's end of the agent event socket: one connection, one write, no answer.
#pragma once

#include <string_view>

namespace tarnel {

// Connects to the stream socket at `socketPath`, writes `line` once and closes. Every failure
// (no listener, refused, a path over kAgentSocketPathLimit, peer gone mid-write) is silent; nothing
// is retried or read.
void sendToApp(std::string_view line, std::string_view socketPath);

} // namespace tarnel
