/*
 * Writes each log line to the systemd journal with message, priority, identifier and category
 * fields, or to standard error when that destination is chosen or the journal send fails.
 */
#include "JournalLogger.h"

#include <cstdio>
#include <syslog.h>
#include <systemd/sd-journal.h>

namespace tarnel {

namespace {
int priority(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return LOG_DEBUG;
    case LogLevel::info:
        return LOG_INFO;
    case LogLevel::notice:
        return LOG_NOTICE;
    case LogLevel::error:
        return LOG_ERR;
    }
    // Reached only for a value outside the enum's named cases.
    return LOG_NOTICE;
}
} // namespace

JournalLogger::JournalLogger(std::string identifier, LogDestination destination)
    : identifier_(std::move(identifier)), destination_(destination) {}

void JournalLogger::log(LogLevel level, std::string_view category, std::string_view message) {
    if (destination_ == LogDestination::journal) {
        // The views may lack a terminating null, which %s needs, so both are copied first.
        const std::string text{message};
        const std::string area{category};
        if (sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%i", priority(level),
                            "SYSLOG_IDENTIFIER=%s", identifier_.c_str(), "CATEGORY=%s",
                            area.c_str(), nullptr) >= 0) {
            return;
        }
    }
    // Also reached after a failed journal send, so the line is not lost.
    writeToStandardError(category, message);
}

void JournalLogger::writeToStandardError(std::string_view category, std::string_view message) {
    // Lines from several threads must not interleave: tests read them back whole.
    std::lock_guard lock{mutex_};
    // %.*s prints exactly the view's length, so no copy is needed here.
    std::fprintf(stderr, "%s[%.*s]: %.*s\n", identifier_.c_str(), static_cast<int>(category.size()),
                 category.data(), static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}

} // namespace tarnel
