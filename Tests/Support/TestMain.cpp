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

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    auto* skips = new UnexplainedSkips;
    testing::UnitTest::GetInstance()->listeners().Append(skips); // owned by gtest from here
    const int status = RUN_ALL_TESTS();
    return status != 0 ? status : skips->report();
}
