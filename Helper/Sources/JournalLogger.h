// The helper's log: the journal under the helper's bundle id with a CATEGORY field, or standard
// error when there is no journal (and in test builds, which read it).
#pragma once

#include "Logging/Logger.h"

#include <mutex>
#include <string>

namespace tarnel {

enum class LogDestination { journal, standardError };

class JournalLogger final : public Logger {
public:
    JournalLogger(std::string identifier, LogDestination destination);

    void log(LogLevel level, std::string_view category, std::string_view message) override;

private:
    void writeToStandardError(std::string_view category, std::string_view message);

    std::string identifier_;
    LogDestination destination_;
    std::mutex mutex_;
};

} // namespace tarnel
