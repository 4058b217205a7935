/*
 * Gives each test a fresh temporary root containing empty home and data folders.
 */
#include "ScratchHome.h"

namespace tarnel::test {

ScratchHome::ScratchHome() {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(dataHome());
}

} // namespace tarnel::test
