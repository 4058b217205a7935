// The main() of every test suite. A test that skips itself must say why: a bare skip hides a
// missing service or a broken fixture behind a green run, so it fails the suite here.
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

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    auto* skips = new UnexplainedSkips;
    testing::UnitTest::GetInstance()->listeners().Append(skips); // owned by gtest from here
    const int status = RUN_ALL_TESTS();
    return status != 0 ? status : skips->report();
}
