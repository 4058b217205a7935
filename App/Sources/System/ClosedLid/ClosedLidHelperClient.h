// The application's end of the helper's line protocol: a Unix socket at the helper's path, trusted
// only when the kernel says its peer runs as the expected user (root for the installed helper).
// Calls and replies are matched by id; a peer that closes, hangs past the call timeout, answers
// garbage, an unknown id or the wrong kind of value is dropped, and every pending call gets an
// error, so the controller never waits on a broken helper.
#pragma once

#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"
#include "System/ClosedLid/ClosedLidPorts.h"
#include "Time/ContinuousTimer.h"

#include <string>
#include <sys/types.h>

namespace tarnel {

class ClosedLidHelperClient final : public HelperConnector {
public:
    struct Options {
        std::string socketPath;
        uid_t helperUid = 0;
        Seconds callTimeout{5.0};
    };

    // The executor, watcher and timer must outlive every connection made here.
    ClosedLidHelperClient(Options options, Executor& executor, FdWatcher& watcher,
                          ContinuousTimer& timer);

    std::shared_ptr<HelperConnection> connect() override;

private:
    Options options_;
    Executor& executor_;
    FdWatcher& watcher_;
    ContinuousTimer& timer_;
};

} // namespace tarnel
