// Whether a hook's command line is ours, held against what the shell the agents hand it to does
// with it: a line is ours exactly when `sh -c` runs the relay tool as the line's first command.
// The relay tool here is a script that leaves a file beside itself when it runs.
#include "CaseName.h"
#include "HookTestSupport.h"
#include "Hooks/HookInstaller.h"
#include "TemporaryFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace tarnel {
namespace {

namespace fs = std::filesystem;

// `{tool}` stands for the relay tool's path.
struct ShellLineCase {
    const char* name;
    std::string line;
    bool ours;
};
TARNEL_PRINTS_CASE_NAME(ShellLineCase)

constexpr std::string_view kToolPlaceholder = "{tool}";

std::string withTool(std::string line, const std::string& tool) {
    for (auto at = line.find(kToolPlaceholder); at != std::string::npos;
         at = line.find(kToolPlaceholder, at + tool.size())) {
        line.replace(at, kToolPlaceholder.size(), tool);
    }
    return line;
}

// Runs `line` as the agents do, with nothing to read; false when the shell could not be started.
bool runInShell(const std::string& line) {
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid;
}

class HookLineInShellTest : public ::testing::TestWithParam<ShellLineCase> {
protected:
    void SetUp() override {
        std::ofstream(tool()) << "#!/bin/sh\n: > \"" << ranMark().string() << "\"\n";
        fs::permissions(tool(), fs::perms::owner_all);
    }

    fs::path tool() const { return folder_.path() / test::kRelayToolName; }
    fs::path ranMark() const { return folder_.path() / "ran"; }

    test::TemporaryFolder folder_;
};

TEST_P(HookLineInShellTest, isOursExactlyWhenTheShellRunsTheRelayToolFirst) {
    const auto& c = GetParam();
    const std::string line = withTool(c.line, tool().string());
    ASSERT_TRUE(runInShell(line));
    EXPECT_EQ(fs::exists(ranMark()), c.ours) << "the shell and this table disagree";
    const HookInstaller installer = test::hookInstaller("claude", folder_.path());
    EXPECT_EQ(installer.runsOurs(line), c.ours) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HookLineInShellTest,
    ::testing::Values(
        ShellLineCase{"asInstalled", "\"{tool}\" claude", true},
        ShellLineCase{"commentedOut", "#\"{tool}\" claude", false},
        ShellLineCase{"commentedOutAfterBlanks", "  #{tool} claude", false},
        ShellLineCase{"commentedOutAfterALineContinuation", "\\\n#\"{tool}\" claude", false},
        ShellLineCase{"afterACommentLine", "# keeps the laptop awake\n\"{tool}\" claude", true},
        ShellLineCase{"afterEmptyLines", "\n\n\"{tool}\" claude", true},
        ShellLineCase{"withACommentHoldingAQuote", "\"{tool}\" claude # it's ours", true},
        ShellLineCase{"singleQuoteLeftOpen", "\"{tool}\" claude 'x", false},
        ShellLineCase{"doubleQuoteLeftOpen", "\"{tool}\" claude \"x", false},
        ShellLineCase{"quoteLeftOpenAfterASeparator", "\"{tool}\" claude; echo 'x", false},
        ShellLineCase{"quoteLeftOpenInsideAWord", "\"{tool}\" claude a#'x", false},
        ShellLineCase{"quoteLeftOpenAcrossAContinuation", "\"{tool}\" claude \\\n'x", false},
        ShellLineCase{"escapedQuote", "\"{tool}\" claude \\'x", true},
        ShellLineCase{"quoteClosedOnTheNextLine", "\"{tool}\" claude 'a\nb'", true},
        ShellLineCase{"quoteLeftOpenOnALaterLine", "\"{tool}\" claude\necho 'x", true},
        ShellLineCase{"lineContinuationThenABlank", "\\\n \"{tool}\" claude", true},
        ShellLineCase{"lineContinuationAfterTheProgram", "{tool}\\\n claude", true}),
    test::byName<ShellLineCase>);

} // namespace
} // namespace tarnel
