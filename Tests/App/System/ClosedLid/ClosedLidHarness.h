// What the closed-lid controller's tests start for themselves besides the private bus: a temporary
// folder, child processes, and a stand-in for systemd's socket activation that starts the helper's
// test build on demand. They are the helper tests' own, shared through the test support.
#pragma once

#include "ChildProcess.h"
#include "TemporaryFolder.h"

namespace tarnel::closedlid_test {

using test::ChildProcess;
using test::eventually;
using test::readFile;
using test::SocketActivator;
using test::TemporaryFolder;

} // namespace tarnel::closedlid_test
