// A private X server for a test (Xvfb), so that windows, trays and keyboards are tested on a
// display of their own and never on the machine's; a test's face on VirtualDisplay.
#pragma once

#include "VirtualDisplay/VirtualDisplay.h"

#include <expected>
#include <string>

namespace tarnel::test {

class Xvfb {
public:
    static inline const std::string kDefaultScreen = VirtualDisplay::kDefaultScreenSize;

    // Starts the server with one screen of `screen` ("WxHxDepth") and returns once it accepts
    // connections; it ends with this object.
    explicit Xvfb(const std::string& screen = kDefaultScreen);

    // For the DISPLAY variable, e.g. ":7"; empty when the server did not start.
    const std::string& display() const;
    // Why the server did not start; empty when it did.
    std::string failure() const;

    // Ends the server now, as a crash or a logout would, and waits until it has gone.
    void stop();

private:
    std::expected<VirtualDisplay, VirtualDisplayError> server_;
};

} // namespace tarnel::test
