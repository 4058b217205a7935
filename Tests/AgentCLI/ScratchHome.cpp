#include "ScratchHome.h"

namespace tarnel::testing {

ScratchHome::ScratchHome() {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(dataHome());
}

} // namespace tarnel::testing
