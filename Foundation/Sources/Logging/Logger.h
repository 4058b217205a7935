// Where components send their log lines: journald in the deliverables, a recorder in tests. Each
// component logs under its own category so one area's logs can be turned on alone.
#pragma once

#include <string_view>

namespace tarnel {

enum class LogLevel { debug, info, notice, error };

class Logger {
public:
    virtual ~Logger() = default;
    virtual void log(LogLevel level, std::string_view category, std::string_view message) = 0;
};

// Drops everything; for components whose owner did not give them a logger.
class NullLogger final : public Logger {
public:
    void log(LogLevel, std::string_view, std::string_view) override {}
};

} // namespace tarnel
