// The part of the main loop that waits on file descriptors: the poll loop in tests and tools, the
// application's event loop later. A timer or a socket becomes an event of the main thread here.
#pragma once

#include <functional>
#include <memory>

namespace tarnel {

// Keeps one descriptor watched; releasing it stops the watch, also from inside its own callback.
class FdWatch {
public:
    virtual ~FdWatch() = default;
};

class FdWatcher {
public:
    virtual ~FdWatcher() = default;
    // Runs `onReadable` on the loop's thread each time `fd` is readable, until the returned watch
    // is released. The descriptor stays the caller's: it must stay open while watched.
    [[nodiscard]] virtual std::unique_ptr<FdWatch>
    watchReadable(int fd, std::function<void()> onReadable) = 0;
};

} // namespace tarnel
