// The closed-lid helper's test build, started on demand as systemd starts the installed helper
// (socket activation), and configured through its environment for a test's own files, private bus
// and short times.
#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarnel::test {

struct HelperUnderTestSettings {
    std::string socketPath;
    // Where the helper keeps what it must put back after a crash.
    std::string statePath;
    // The private system bus with logind's and polkit's mocks.
    std::string busAddress;
    // A path that is no tool: nothing the helper does may shut the test's machine down.
    std::string shutdownTool;
    // The one program the helper serves (the test program, or a stand-in client).
    std::string expectedClient;
    // The helpers' standard output and error, appended.
    std::string logFile;
    // The helper's own when absent.
    std::optional<std::chrono::milliseconds> lease{};
    std::optional<std::chrono::milliseconds> idleLimit{};
    std::optional<std::chrono::milliseconds> tick{};
};

class HelperUnderTest {
public:
    // Listens at the socket from now on; a helper starts at the first connection.
    explicit HelperUnderTest(const HelperUnderTestSettings& settings);

    // How many helpers have started so far.
    int starts() const { return activator_.starts(); }
    // Exit statuses of the helpers that have ended, in order.
    std::vector<int> exits() { return activator_.exits(); }
    bool isRunning() const { return activator_.isRunning(); }

private:
    SocketActivator activator_;
};

} // namespace tarnel::test
