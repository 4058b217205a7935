// A private X server for a test (Xvfb), so that windows, trays and keyboards are tested on a
// display of their own and never on the machine's.
#pragma once

#include "ChildProcess.h"

#include <optional>
#include <string>

namespace tarnel::test {

class Xvfb {
public:
    // Room for every scene the renderer draws.
    static inline const std::string kDefaultScreen = "1600x1200x24";

    // Starts the server with one screen of `screen` ("WxHxDepth") and returns once it accepts
    // connections; it ends with this object.
    explicit Xvfb(const std::string& screen = kDefaultScreen);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // For the DISPLAY variable, e.g. ":7"; empty when the server did not start.
    const std::string& display() const { return display_; }
    // Why the server did not start; empty when it did.
    const std::string& failure() const { return failure_; }

    // Ends the server now, as a crash or a logout would, and waits until it has gone.
    void stop();

private:
    std::optional<ChildProcess> server_;
    std::string display_;
    std::string failure_;
};

} // namespace tarnel::test
