// The helper daemon and the relay tool carry their own identity tables; built from the same values,
// they must derive what the application derives.
#include "Brand.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace tarnel {
namespace {

// Runs the command through the shell and collects its standard output in 256-byte chunks until
// fgets returns null. If popen fails the pointer is null, the loop never runs and the empty result
// fails the comparison. pclose is the deleter, so the child is waited for on return.
std::string outputOf(const char* program) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe{popen(program, "r"), pclose};
    std::string output;
    std::array<char, 256> chunk{};
    while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get())) {
        output += chunk.data();
    }
    return output;
}

struct Deliverable {
    const char* name;
    const char* probe;
};

void PrintTo(const Deliverable& d, std::ostream* out) {
    *out << d.name;
}

class DeliverableIdentityTest : public testing::TestWithParam<Deliverable> {
protected:
    void SetUp() override {
        // A HOME containing a space, with XDG_DATA_HOME removed, so the socket path must be built
        // under HOME as the next expectation requires.
        setenv("HOME", "/home/some one", 1);
        unsetenv("XDG_DATA_HOME");
    }
};

TEST_P(DeliverableIdentityTest, DerivesWhatTheApplicationDerives) {
    // The three values in the order the probe prints them, one per line, each ending in a line
    // feed.
    const std::string expected = Brand::agentSocketPath() + "\n" +
                                 std::string{Brand::helperMachServiceName()} + "\n" +
                                 Brand::codeSigningRequirement(Brand::appBundleID()) + "\n";
    // Checks the application's own derivation on its own, so that both sides being wrong in the
    // same way cannot pass.
    EXPECT_EQ(expected.substr(0, expected.find('\n')),
              "/home/some one/.local/share/Tarnel/agent.sock");
    EXPECT_EQ(outputOf(GetParam().probe), expected);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, DeliverableIdentityTest,
                         testing::Values(Deliverable{"Helper", TARNEL_HELPER_IDENTITY_PROBE},
                                         Deliverable{"Relay", TARNEL_RELAY_IDENTITY_PROBE}),
                         [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace tarnel
