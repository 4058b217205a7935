// A private X server (Xvfb) for rendering offscreen with OpenGL on Mesa's llvmpipe: the offscreen
// Qt platform renders with the software backend, which skips shader effects.
#pragma once

#include <expected>
#include <string>
#include <sys/types.h>

namespace tarnel {

enum class VirtualDisplayError { notInstalled, startFailed };

class VirtualDisplay {
public:
    // Starts Xvfb on a free display number with one screen of `screenSize` ("WxHxDepth"); the
    // server ends with this object.
    static std::expected<VirtualDisplay, VirtualDisplayError>
    start(const std::string& screenSize = kDefaultScreenSize);

    // Room for every rendered scene.
    static inline const std::string kDefaultScreenSize = "1600x1200x24";
    VirtualDisplay(VirtualDisplay&& other) noexcept;
    VirtualDisplay& operator=(VirtualDisplay&&) = delete;
    VirtualDisplay(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // For the DISPLAY variable, e.g. ":7".
    const std::string& name() const { return name_; }

private:
    VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

} // namespace tarnel
