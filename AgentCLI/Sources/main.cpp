// tarnel-agent: run by an agent's hook as `tarnel-agent <agent>` with the hook's JSON payload on
// standard input; relays it to the running application as one agent event line. It never prints,
// never waits for an answer and ends with status 0 on every path, within the time cap, so that a
// hook can neither fail nor slow down its agent.

#include "AgentLine/AgentEvent.h"
#include "AgentLine/AgentKind.h"
#include "AppSocket.h"
#include "Brand.h"
#include "StandardInput.h"
#include "Time/Date.h"
#include "TimeCap.h"
#include "Users/HomeFromPasswordFile.h"

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {

// Every early end goes through exit(0), as the normal one does: status 0 is all an agent sees.
[[noreturn]] void endRun() {
    std::exit(0);
}

} // namespace

// Whatever throws ends the run like every other early end: an agent reports a non-zero status as
// a failed hook.
int main(int argc, char** argv) try {
    using namespace tarnel;

    // The cap comes first so that it covers everything after it, including a stuck input or
    // connect.
    armTimeCap();
    std::signal(SIGPIPE, SIG_IGN);

    if (argc < 2) {
        endRun();
    }
    const std::optional<AgentKind> agent = agentKindFromRawValue(argv[1]);
    if (!agent) {
        endRun();
    }
    const auto input = readStandardInput();
    if (!input) {
        endRun();
    }
    const Date now{std::chrono::system_clock::now()};
    const std::optional<AgentEvent> event = AgentEvent::fromHookInput(*input, *agent, now);
    if (!event) {
        endRun();
    }
    // Without a home folder there is no application to reach; a hook must still end quietly.
    if (!ensureHomeFromPasswordFile()) {
        endRun();
    }
    const std::string line = event->wireLine();
    const std::optional<std::string> socketPath = Brand::findAgentSocketPath();
    if (socketPath && sendToApp(line, *socketPath)) {
        endRun();
    }
    // An agent started with another HOME or XDG_DATA_HOME points elsewhere; the installed copy of
    // this tool still stands beside the application's socket.
    const std::optional<std::string> beside = socketBesideExecutable();
    if (beside && beside != socketPath) {
        sendToApp(line, *beside);
    }
    endRun();
} catch (...) {
    endRun();
}
