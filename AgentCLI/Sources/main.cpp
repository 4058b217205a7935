// tarnel-agent: run by an agent's hook as `tarnel-agent <agent>` with the hook's JSON payload on
// standard input; relays it to the running application as one agent event line. It never prints,
// never waits for an answer and ends with status 0 on every path, within the time cap, so that a
// hook can neither fail nor slow down its agent.

#include "AgentLine/AgentEvent.h"
#include "AgentLine/AgentKind.h"
#include "AppSocket.h"
#include "Brand.h"
#include "Users/HomeFromPasswordFile.h"
#include "Time/Date.h"
#include "StandardInput.h"
#include "TimeCap.h"

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {

// Every early end goes through exit(0), as the normal one does: status 0 is all an agent sees.
[[noreturn]] void endRun() {
    std::exit(0);
}

} // namespace

int main(int argc, char** argv) {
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
    if (const std::optional<std::string> socketPath = Brand::findAgentSocketPath()) {
        sendToApp(event->wireLine(), *socketPath);
    }
    endRun();
}
