// A private X server (Xvfb) on a display of its own: the snapshot program renders its views
// there, and the tests put their windows, trays and keyboards there.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tarnel {

enum class VirtualDisplayError {
    notInstalled,            // no /usr/bin/Xvfb
    startFailed,             // the server could not be spawned
    noDisplayNumber,         // it never said which display it took
    notAcceptingConnections, // it said one, but nothing listens there
};

// What went wrong, in a line for a log or a test's failure.
std::string_view describe(VirtualDisplayError error);

class VirtualDisplay {
public:
    // Room for every rendered scene.
    static inline const std::string kDefaultScreenSize = "1600x1200x24";

    // Starts Xvfb on a free display number with one screen of `screenSize` ("WxHxDepth") and
    // returns once it accepts connections; the server ends with this object.
    static std::expected<VirtualDisplay, VirtualDisplayError>
    start(const std::string& screenSize = kDefaultScreenSize);

    VirtualDisplay(VirtualDisplay&& other) noexcept;
    VirtualDisplay& operator=(VirtualDisplay&&) = delete;
    VirtualDisplay(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // For the DISPLAY variable, e.g. ":7"; it stays after stop().
    const std::string& name() const { return name_; }

    // Ends the server now, as a crash or a logout would, and waits until it has gone.
    void stop();

private:
    VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

} // namespace tarnel
