// The program a hook's command line runs, read as the shell that the agents hand the line to
// reads it: the first word, with its quotes and escapes taken away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel::hooks {

// The first word of `commandLine` that the shell runs (past comment lines and line
// continuations), quote removal done, nothing expanded; absent when the line has no such word or
// leaves a quote open in the command that word begins (the shell would run nothing then).
std::optional<std::string> programOf(std::string_view commandLine);

// The file name that the path `program` ends in: what follows its last '/'.
std::string_view fileNameOf(std::string_view program);

} // namespace tarnel::hooks
