// A logger that keeps every line, for tests that check what was logged.
#pragma once

#include "Logging/Logger.h"

#include <algorithm>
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

    // Every line as "category: message", sorted, for logs whose order is not fixed (answers
    // from two buses, say).
    std::vector<std::string> sortedLines() const {
        std::vector<std::string> sorted;
        for (const auto& line : lines) {
            sorted.push_back(line.category + ": " + line.message);
        }
        std::ranges::sort(sorted);
        return sorted;
    }

    std::vector<Line> lines;
};

} // namespace tarnel::test
