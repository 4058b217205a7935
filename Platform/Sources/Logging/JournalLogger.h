// The deliverables' log: the journal under the deliverable's bundle id with a CATEGORY field, or
// standard error when no journal listens (containers, minimal systems) and in test builds.
#pragma once

#include "Logging/Logger.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace tarnel {

enum class LogDestination { journal, standardError };

class JournalLogger final : public Logger {
public:
    static constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

    JournalLogger(std::string identifier, LogDestination destination,
                  std::filesystem::path journalSocket = kJournalSocket);
    ~JournalLogger() override;
    JournalLogger(const JournalLogger&) = delete;
    JournalLogger& operator=(const JournalLogger&) = delete;

    void log(LogLevel level, std::string_view category, std::string_view message) override;

private:
    bool sendToJournal(LogLevel level, std::string_view category, std::string_view message);
    void writeToStandardError(std::string_view category, std::string_view message);

    std::string identifier_;
    LogDestination destination_;
    std::filesystem::path journalSocket_;
    int socket_ = -1;
    std::mutex mutex_;
};

} // namespace tarnel
