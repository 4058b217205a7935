// The leak checker that runs when a test program ends, under the sanitizers: it survives a thread
// whose block of dynamic TLS starts where g++ 12's sanitizer runtime reads bounds that are not
// there (see TestMain.cpp).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace tarnel::test {
namespace {

using SlotAddress = void* (*)();

constexpr std::uintptr_t kPage = 4096;
// Where glibc before 2.25 began a block, past its two-word header.
constexpr std::uintptr_t kMisreadOffset = 16;
// Only keeps a runtime that never places a block there from looping for ever; it takes a few.
constexpr int kAttempts = 100000;

// Starts threads that touch the module's thread_local data until one's block starts at the
// misread offset, and leaves that one running; false when none did. Only the sanitizer build runs
// it.
[[maybe_unused]] bool leaveAThreadWithMisreadTls(SlotAddress slotAddress) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::promise<std::uintptr_t> placed;
        std::future<std::uintptr_t> block = placed.get_future();
        std::thread thread([placed = std::move(placed), slotAddress]() mutable {
            const auto address = reinterpret_cast<std::uintptr_t>(slotAddress());
            placed.set_value(address);
            while (address % kPage == kMisreadOffset) {
                ::pause();
            }
        });
        if (block.get() % kPage == kMisreadOffset) {
            thread.detach();
            return true;
        }
        thread.join();
    }
    return false;
}

TEST(ExitLeakCheckTest, SurvivesAThreadWhoseDynamicTlsStartsJustPastAPage) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#else
    void* module = ::dlopen(TARNEL_DYNAMIC_TLS_MODULE, RTLD_NOW);
    ASSERT_NE(module, nullptr) << ::dlerror();
    const auto slotAddress = reinterpret_cast<SlotAddress>(::dlsym(module, "tarnelThreadSlot"));
    ASSERT_NE(slotAddress, nullptr) << ::dlerror();
    constexpr int kNoThreadPlaced = 3;
    // The check the program's exit runs, in a child, so that the thread it leaves is checked.
    EXPECT_EXIT(
        {
            if (!leaveAThreadWithMisreadTls(slotAddress)) {
                std::_Exit(kNoThreadPlaced);
            }
            __lsan_do_leak_check();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace tarnel::test
