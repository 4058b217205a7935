// A throw-away home for one test: a fresh temporary folder holding the home and data folders the
// relay tool is pointed at, removed with everything in it at the end.
#pragma once

#include "TemporaryFolder.h"

#include <filesystem>

namespace tarnel::test {

class ScratchHome {
public:
    ScratchHome();

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path dataHome() const { return root() / "data"; }
    // Where the application listens when the data home is `dataHome`.
    static std::filesystem::path socketPath(const std::filesystem::path& dataHome) {
        return dataHome / "Tarnel" / "agent.sock";
    }
    std::filesystem::path socketPath() const { return socketPath(dataHome()); }

private:
    test::TemporaryFolder folder_;
};

} // namespace tarnel::test
