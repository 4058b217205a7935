// Runs a system tool as a child process without a shell and collects what it prints, for the
// power actions' last resort.
#pragma once

#include "HelperError.h"

#include <chrono>
#include <string>
#include <vector>

namespace tarnel {

// The tool's standard output and error, interleaved as written and decoded as UTF-8 (invalid bytes
// become U+FFFD). A non-zero exit is toolFailed. A tool still running after `timeout` is killed, so
// that a hung tool cannot stall the helper's lease checks.
HelperResult<std::string> runTool(const std::string& path,
                                  const std::vector<std::string>& arguments,
                                  std::chrono::milliseconds timeout = std::chrono::seconds{30});

// Replaces every byte sequence that is not UTF-8 with U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

} // namespace tarnel
