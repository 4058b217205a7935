// The journal logger against a journal socket of its own in a temporary folder: datagrams while a
// journal listens there, standard error when none does, so that no line is ever lost silently.
#include "HookTestSupport.h"
#include "Logging/JournalLogger.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel {
namespace {

// Standard error sent to a file for the life of the object.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const std::filesystem::path& file) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        FILE* out = std::fopen(file.c_str(), "w");
        ::dup2(::fileno(out), STDERR_FILENO);
        std::fclose(out);
    }
    ~CapturedStandardError() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

private:
    int saved_ = -1;
};

// A journal: a datagram socket bound at `path`.
int listenAsJournal(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class JournalLoggerTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    std::filesystem::path journal = folder.path() / "journal.sock";
    std::filesystem::path errors = folder.path() / "stderr.txt";
};

TEST_F(JournalLoggerTest, WithoutAJournalTheLineGoesToStandardError) {
    {
        const CapturedStandardError captured(errors);
        JournalLogger logger("com.vornstead.helper", LogDestination::journal, journal);
        logger.log(LogLevel::error, "closedLid", "Restauration impossible");
    }
    EXPECT_EQ(test::readBytes(errors),
              "com.vornstead.helper[closedLid]: Restauration impossible\n");
}

TEST_F(JournalLoggerTest, AListeningJournalGetsTheFieldsAndStandardErrorNothing) {
    const int fd = listenAsJournal(journal);
    ASSERT_GE(fd, 0);
    {
        const CapturedStandardError captured(errors);
        JournalLogger logger("com.vornstead.helper", LogDestination::journal, journal);
        logger.log(LogLevel::error, "closedLid", "Restauration impossible");
    }
    char datagram[4096];
    const ssize_t size = ::recv(fd, datagram, sizeof datagram, 0);
    ::close(fd);
    ASSERT_GT(size, 0);
    const std::string text(datagram, static_cast<std::size_t>(size));
    EXPECT_NE(text.find("MESSAGE=Restauration impossible\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SYSLOG_IDENTIFIER=com.vornstead.helper\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CATEGORY=closedLid\n"), std::string::npos) << text;
    EXPECT_EQ(test::readBytes(errors), "");
}

} // namespace
} // namespace tarnel
