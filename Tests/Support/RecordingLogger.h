// A logger that keeps every line, for tests that check what was logged.
#pragma once

#include "Logging/Logger.h"

#include <string>
#include <vector>

namespace tarnel::test {

class RecordingLogger final : public Logger {
public:
    struct Line {
        LogLevel level;
        std::string category;
        std::string message;
    };

    void log(LogLevel level, std::string_view category, std::string_view message) override {
        lines.push_back({level, std::string(category), std::string(message)});
    }

    std::vector<Line> lines;
};

} // namespace tarnel::test
