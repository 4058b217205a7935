#include "ScratchHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tarnel::testing {

ScratchHome::ScratchHome() {
    // Short base folder: the socket path limit is tight and some tests pad up to it.
    std::string pattern = "/tmp/tarnel-relay-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(dataHome());
}

ScratchHome::~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

} // namespace tarnel::testing
