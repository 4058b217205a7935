// The main() of every test suite. A test that skips itself must say why: a bare skip hides a
// missing service or a broken fixture behind a green run, so it fails the suite here.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

class UnexplainedSkips final : public testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.skipped() && std::string(result.message()).empty()) {
            const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
            names_.push_back(test ? std::string(test->test_suite_name()) + "." + test->name()
                                  : std::string("(outside a test)"));
        }
    }

    int report() const {
        for (const std::string& name : names_) {
            std::cerr << "[  FAILED  ] " << name << " was skipped without a reason\n";
        }
        return names_.empty() ? 0 : 1;
    }

private:
    std::vector<std::string> names_;
};

std::ptrdiff_t threadCount() {
    std::error_code ignored;
    const std::filesystem::directory_iterator tasks("/proc/self/task", ignored);
    return std::distance(begin(tasks), end(tasks));
}

// Qt's global destructors stop its own threads at exit (the D-Bus connection thread outlives the
// application object): they wait until the thread has finished its work, not until the kernel
// has ended it. The leak checker, which runs after them, stops every thread to read it and
// crashes on one still on its way out. Registered before Qt makes any global, this runs after
// their destructors and before the leak checker, and lets the process become quiet first.
void awaitTheOtherThreadsEnd() {
    // Only keeps a thread that never ends from holding the exit; ending ones go within moments.
    constexpr auto kBound = std::chrono::seconds{20};
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (threadCount() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds{2});
    }
}

} // namespace

// The sanitizer runtime of g++ 12 guesses the bounds of a thread's block of dynamic TLS (the
// thread_local data of a library loaded with dlopen: Qt's plugins, Mesa) from two words before it
// whenever the block starts 16 bytes past a page boundary, as glibc older than 2.25 laid it out.
// glibc now takes the block from malloc, and now and then one lands there by chance: the
// words read are the allocator's own header, and the leak checker at exit dies scanning the
// "range" they make. Not recording the blocks loses nothing: the leak checker still scans them,
// as memory the dynamic loader allocated.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
    std::atexit(awaitTheOtherThreadsEnd);
    testing::InitGoogleMock(&argc, argv);
    auto* skips = new UnexplainedSkips;
    testing::UnitTest::GetInstance()->listeners().Append(skips); // owned by gtest from here
    const int status = RUN_ALL_TESTS();
    return status != 0 ? status : skips->report();
}
