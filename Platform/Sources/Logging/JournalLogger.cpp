#include "Logging/JournalLogger.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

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
    return LOG_NOTICE;
}

// The journal's native datagram format: "KEY=value\n", or, for a value holding a newline,
// "KEY\n" followed by the value's length as 64-bit little endian, the value and "\n".
void appendField(std::string& datagram, std::string_view key, std::string_view value) {
    datagram.append(key);
    if (value.find('\n') == std::string_view::npos) {
        datagram.push_back('=');
        datagram.append(value);
    } else {
        datagram.push_back('\n');
        std::uint64_t length = value.size();
        for (int byte = 0; byte < 8; ++byte) {
            datagram.push_back(static_cast<char>(length & 0xff));
            length >>= 8;
        }
        datagram.append(value);
    }
    datagram.push_back('\n');
}

} // namespace

JournalLogger::JournalLogger(std::string identifier, LogDestination destination,
                             std::filesystem::path journalSocket)
    : identifier_(std::move(identifier)), destination_(destination),
      journalSocket_(std::move(journalSocket)) {
    if (destination_ == LogDestination::journal) {
        socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
}

JournalLogger::~JournalLogger() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

void JournalLogger::log(LogLevel level, std::string_view category, std::string_view message) {
    // A journal that is not there must not swallow the line: sd_journal_send reports success when
    // its socket is missing, so the datagram is sent here and a failed send goes to stderr.
    if (destination_ == LogDestination::journal && sendToJournal(level, category, message)) {
        return;
    }
    writeToStandardError(category, message);
}

bool JournalLogger::sendToJournal(LogLevel level, std::string_view category,
                                  std::string_view message) {
    sockaddr_un address{};
    const std::string path = journalSocket_.string();
    if (socket_ < 0 || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    std::string datagram;
    appendField(datagram, "MESSAGE", message);
    appendField(datagram, "PRIORITY", std::to_string(priority(level)));
    appendField(datagram, "SYSLOG_IDENTIFIER", identifier_);
    appendField(datagram, "CATEGORY", category);
    const ssize_t sent = ::sendto(socket_, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    return sent == static_cast<ssize_t>(datagram.size());
}

void JournalLogger::writeToStandardError(std::string_view category, std::string_view message) {
    // Lines from several threads must not interleave: tests read them back whole.
    std::lock_guard lock{mutex_};
    std::fprintf(stderr, "%s[%.*s]: %.*s\n", identifier_.c_str(), static_cast<int>(category.size()),
                 category.data(), static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}

} // namespace tarnel
