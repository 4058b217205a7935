// A throw-away home for one test: a fresh temporary folder holding the home and data folders the
// relay tool is pointed at, removed with everything in it at the end.
#pragma once

#include <filesystem>

namespace tarnel::testing {

class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path dataHome() const { return root_ / "data"; }
    // Where the application listens when the data home is `dataHome`.
    static std::filesystem::path socketPath(const std::filesystem::path& dataHome) {
        return dataHome / "Tarnel" / "agent.sock";
    }
    std::filesystem::path socketPath() const { return socketPath(dataHome()); }

private:
    std::filesystem::path root_;
};

} // namespace tarnel::testing
