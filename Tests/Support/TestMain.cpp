// The main() of every test suite. A test that skips itself must say why: a bare skip hides a
// missing service or a broken fixture behind a green run, so it fails the suite here. A fault a
// fake finds in the code driving it fails the running test.
#include "FakeFaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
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

// Fontconfig, D-Bus, GLib and the X libraries keep process-lifetime caches that they never free;
// fontconfig's also stay in any test that starts the application in its own process, as it reads
// the system font on its first turn. So does Qt Quick's software renderer for an image file it drew
// (the About page's icon): the texture, and with it the pixmap behind it, stays at exit, the same
// 70 KB however often a window was opened and closed. Named by the texture alone, as the
// libraries' stacks end one frame below the allocator.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libxcb\nleak:libX11\nleak:libdbus\nleak:libglib\n"
           "leak:QSGTexture::QSGTexture\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    tarnel::test::setFakeFaultReporter([](const std::string& fault) { ADD_FAILURE() << fault; });
    auto* skips = new UnexplainedSkips;
    testing::UnitTest::GetInstance()->listeners().Append(skips); // owned by gtest from here
    const int status = RUN_ALL_TESTS();
    return status != 0 ? status : skips->report();
}
