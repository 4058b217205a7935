/*
 * Puts into practice the helpers the closed-lid tests start for themselves. TemporaryFolder makes
 * a unique directory and removes it with all its contents. ChildProcess launches a program with
 * posix_spawn, a merged environment and optional redirections, polls for its exit, and kills and
 * reaps it when dropped. SocketActivator binds and listens in its constructor, then a background
 * thread starts the helper through ChildProcess whenever a connection waits and no helper runs.
 * Its destructor stops that thread before closing the socket the thread polls.
 */
#include "ClosedLidHarness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnel::closedlid_test {

namespace {

// Builds the child's environment. Each variable of ours is keyed by the text before its first '=',
// and additions then replace same-named entries. For example, ours PATH=/bin plus the addition
// PATH=/x leaves only PATH=/x. Entries come out sorted by name, because std::map orders its keys.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& additions) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        merged[text.substr(0, text.find('='))] = text;
    }
    for (const auto& text : additions) {
        merged[text.substr(0, text.find('='))] = text;
    }
    std::vector<std::string> result;
    for (auto& [name, text] : merged) {
        result.push_back(text);
    }
    return result;
}

// Gives the null-terminated char* array that posix_spawn expects. The pointers point into `texts`,
// so they stay valid only while those strings live unchanged.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

// mkdtemp fills in the XXXXXX part of the pattern's own buffer, so afterwards `pattern` holds the
// real path. Failure aborts, since no test can run without the folder.
TemporaryFolder::TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnel-closed-lid-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Errors are swallowed so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Options options) {
    // Writing to a child that already left must fail the write, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The file actions run in the child, in order, after the fork and before the exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin comes from /dev/null, so the child can never block reading the test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!options.outputFile.empty()) {
        // Stdout and stderr are opened separately, each with O_APPEND, so every write lands at the
        // current end of the file.
        const int flags = O_WRONLY | O_CREAT | O_APPEND;
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(), flags,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.outputFile.c_str(), flags,
                                         0644);
    }
    if (options.listenFd >= 0) {
        // dup2 leaves the target descriptor without close-on-exec, so fd 3 survives the exec while
        // the close-on-exec original does not.
        posix_spawn_file_actions_adddup2(&actions, options.listenFd, 3);
    }
    // The arguments are copied because the pointers handed to posix_spawn must be non-const char*.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = mergedEnvironment(options.environment);
    auto argumentPointers = pointers(arguments);
    auto environmentPointers = pointers(environment);
    if (::posix_spawn(&pid_, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
                      environmentPointers.data()) != 0) {
        // On failure pid_ is set to -1, and the destructor then does nothing.
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    // Only a child that has not been reaped is killed. Once status_ is set the pid has been
    // reaped, and the number may already belong to another process.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Checks with a non-blocking waitpid about every 20 ms through `eventually`, and caches the result
// so later calls skip waitpid. A death by signal maps to 128 plus the signal number, so SIGKILL
// (9) gives 137.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    eventually(
        [this] {
            if (status_) {
                return true;
            }
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            return status_.has_value();
        },
        timeout);
    return status_;
}

SocketActivator::SocketActivator(std::string socketPath, std::vector<std::string> argv,
                                 std::vector<std::string> environment, std::string logFile)
    : socketPath_(std::move(socketPath)), argv_(std::move(argv)),
      environment_(std::move(environment)), logFile_(std::move(logFile)) {
    // The socket is created close-on-exec so it does not leak into unrelated children. Only the
    // launch in watch hands it on, as fd 3.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy is capped one byte short, so the zeroed address keeps sun_path null-terminated. A
    // longer path is cut short.
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        std::abort();
    }
    // Never 3: handing fd 3 to itself would keep its close-on-exec flag.
    listenFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    // The thread starts last, after listenFd_ is set, because watch reads that field.
    thread_ = std::thread{[this] {
        watch();
    }};
}

SocketActivator::~SocketActivator() {
    // watch checks stopping_ about every 20 ms, so join returns promptly. Its local helper is
    // destroyed on return, which kills a running helper. The socket is closed only after the join,
    // since the thread polls it until then.
    stopping_ = true;
    thread_.join();
    ::close(listenFd_);
}

void SocketActivator::watch() {
    std::optional<ChildProcess> helper;
    while (!stopping_) {
        // While a helper runs, new connections queue on the socket for that helper to accept. Once
        // it exits it is reset, so the next waiting connection starts another.
        if (helper) {
            if (helper->waitForExit(std::chrono::milliseconds{20})) {
                helper.reset();
            }
            continue;
        }
        pollfd entry{listenFd_, POLLIN, 0};
        // A readable listening socket means a connection is waiting. The activator never accepts
        // it and leaves it for the helper.
        if (::poll(&entry, 1, 20) <= 0) {
            continue;
        }
        // $$ is the shell's own pid and exec keeps that pid, so LISTEN_PID matches the helper's
        // pid. "$0" is the first element of argv_.
        std::vector<std::string> argv{"/bin/sh", "-c", "LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\""};
        argv.insert(argv.end(), argv_.begin(), argv_.end());
        // starts_ counts every launch for the tests to read.
        ++starts_;
        helper.emplace(argv, ChildProcess::Options{environment_, logFile_, listenFd_});
    }
}

// Reads the whole file into one string; the tests use it to print the helper's log in failure
// messages.
std::string readFile(const std::string& path) {
    std::ifstream file{path};
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace tarnel::closedlid_test
