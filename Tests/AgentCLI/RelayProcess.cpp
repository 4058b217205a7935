/*
 * Spawns the relay tool with three pipes as its standard streams and a pidfd for the process. One
 * poll loop then feeds the payload in pieces, gathers output and error as they arrive, and watches
 * for the process to end. Session owns all of these descriptors: its constructor spawns and
 * prepares the pipes; wait() polls until the pidfd reports the exit, drains what is left, reaps
 * the status and works out which payload bytes the tool never read. A run past the watchdog is
 * killed once and then waited for with no time limit.
 */
#include "RelayProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnel::test {
namespace {

// Far beyond the tool's own cap, even under the sanitizers: reaching it is a failure by itself.
constexpr auto kWatchdog = std::chrono::seconds(10);

// -1 marks an end that is closed or was never opened, which closeIfOpen relies on.
struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
};

Pipe makePipe() {
    int ends[2];
    // Close-on-exec keeps these ends out of the tool; only the copies made by the spawn's dup2
    // actions reach it.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    return {ends[0], ends[1]};
}

void closeIfOpen(int& descriptor) {
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

// A map lets each override replace or erase an inherited variable by name; entries without '=' are
// dropped, and the result comes out sorted by name. For example, HOME with a value and
// XDG_DATA_HOME without one give the inherited list with HOME replaced and XDG_DATA_HOME gone.
std::vector<std::string> environmentFor(const RelayInvocation& invocation) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : invocation.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers point into `texts`, so that vector must stay alive and unresized until the spawn.
// The trailing null ends the list as exec-style calls require.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what is available; false once the other end is closed and everything was read.
bool drain(int descriptor, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        // A zero count is end of file, and any error other than EAGAIN or EINTR also ends the
        // stream; both give false. EAGAIN means nothing more for now, and EINTR is treated the
        // same way; both give true.
        return count < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

void setInput(posix_spawn_file_actions_t& actions, InputMode mode, const Pipe& input) {
    switch (mode) {
    case InputMode::payload:
    case InputMode::nonBlockingPayload:
    case InputMode::leftOpen:
        posix_spawn_file_actions_adddup2(&actions, input.readEnd, STDIN_FILENO);
        break;
    case InputMode::closed:
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
        break;
    case InputMode::directory:
        // Reads from a directory descriptor fail, so the tool meets a read error rather than end
        // of file.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/", O_RDONLY | O_DIRECTORY, 0);
        break;
    }
}

class Session {
public:
    // The pipes exist before spawning so that the file actions can hand their ends to the tool.
    Session(const std::filesystem::path& tool, const RelayInvocation& invocation)
        : invocation_(invocation), input_(makePipe()), output_(makePipe()), error_(makePipe()) {
        if (invocation_.input == InputMode::nonBlockingPayload) {
            // Done before the spawn, so the tool starts with a non-blocking standard input.
            fcntl(input_.readEnd, F_SETFL, O_NONBLOCK);
        }
        spawn(tool);
        // The read end of the input pipe shares its flags with the tool's standard input, so it
        // is only made non-blocking once the tool has ended.
        for (const int descriptor : {input_.writeEnd, output_.readEnd, error_.readEnd}) {
            // The test's own ends must not block: the loop reads only what is there and writes the
            // payload in whatever pieces fit.
            fcntl(descriptor, F_SETFL, O_NONBLOCK);
        }
        if (!carriesPayload() || invocation_.payload.empty()) {
            // With nothing to write, the tool sees end of input at once; finishInput makes
            // leftOpen the exception.
            finishInput();
        }
    }

    ~Session() {
        for (int* descriptor : {&input_.readEnd, &input_.writeEnd, &output_.readEnd,
                                &error_.readEnd, &processDescriptor_}) {
            closeIfOpen(*descriptor);
        }
    }

    RelayRun wait() {
        // The deadline counts from just before posix_spawn, not from this call.
        const auto deadline = started_ + kWatchdog;
        bool exited = false;
        while (!exited) {
            exited = pollOnce(deadline);
        }
        run_.elapsed = std::chrono::steady_clock::now() - started_;
        // A last drain picks up output written between the final poll and the exit. The write ends
        // were closed in spawn, so these reads reach end of file.
        drain(output_.readEnd, run_.standardOutput);
        drain(error_.readEnd, run_.standardError);
        collectStatus();
        collectUnreadInput();
        return run_;
    }

private:
    void spawn(const std::filesystem::path& tool) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        setInput(actions, invocation_.input, input_);
        posix_spawn_file_actions_adddup2(&actions, output_.writeEnd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, error_.writeEnd, STDERR_FILENO);

        std::vector<std::string> arguments{tool.string()};
        arguments.insert(arguments.end(), invocation_.arguments.begin(),
                         invocation_.arguments.end());
        std::vector<std::string> environment = environmentFor(invocation_);
        const std::vector<char*> argv = pointersTo(arguments);
        const std::vector<char*> envp = pointersTo(environment);

        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (invocation_.alarmBlocked) {
            sigset_t mask;
            sigemptyset(&mask);
            sigaddset(&mask, SIGALRM);
            posix_spawnattr_setsigmask(&attributes, &mask);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        }
        started_ = std::chrono::steady_clock::now();
        const int failure =
            posix_spawn(&pid_, tool.c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copies of the write ends are closed at once; otherwise the output pipes
        // would never report end of file after the tool ends.
        closeIfOpen(output_.writeEnd);
        closeIfOpen(error_.writeEnd);
        if (failure != 0) {
            throw std::runtime_error("posix_spawn failed for " + tool.string());
        }
        // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage for C++ callers.
        processDescriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (processDescriptor_ < 0) {
            throw std::runtime_error("pidfd_open failed");
        }
    }

    // Closing the write end marks the end of the payload; the test's read end stays open so that
    // whatever the tool leaves unread can be measured.
    void finishInput() {
        if (invocation_.input != InputMode::leftOpen) {
            closeIfOpen(input_.writeEnd);
        }
    }

    bool pollOnce(std::chrono::steady_clock::time_point deadline) {
        // poll ignores entries whose descriptor is -1. That is how a stream that has ended, or a
        // payload that is fully written, drops out of the set.
        pollfd watched[4] = {{processDescriptor_, POLLIN, 0},
                             {outputOpen_ ? output_.readEnd : -1, POLLIN, 0},
                             {errorOpen_ ? error_.readEnd : -1, POLLIN, 0},
                             {-1, POLLOUT, 0}};
        if (carriesPayload() && input_.writeEnd >= 0) {
            watched[3].fd = input_.writeEnd;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Past the deadline the tool gets SIGKILL once; later calls then poll with no timeout
        // until the pidfd reports its end.
        if (left.count() <= 0 && !run_.killedByWatchdog) {
            kill(pid_, SIGKILL);
            run_.killedByWatchdog = true;
        }
        // The added millisecond rounds the truncated remainder up: with 1.9 ms left the cast gives
        // 1 and poll waits 2.
        poll(watched, 4, run_.killedByWatchdog ? -1 : static_cast<int>(left.count()) + 1);
        // Once a stream reports its end, its flag stays false and its slot in the next poll is -1.
        outputOpen_ = outputOpen_ && drain(output_.readEnd, run_.standardOutput);
        errorOpen_ = errorOpen_ && drain(error_.readEnd, run_.standardError);
        // Any event returned on the input slot, readiness or an error, leads to one write attempt.
        if (watched[3].revents != 0) {
            writeSomePayload();
        }
        return (watched[0].revents & POLLIN) != 0;
    }

    void writeSomePayload() {
        const std::string& payload = invocation_.payload;
        const ssize_t count =
            write(input_.writeEnd, payload.data() + written_, payload.size() - written_);
        if (count > 0) {
            written_ += static_cast<std::size_t>(count);
        }
        if (written_ == payload.size()) {
            // Reaching the full size closes the write end, which is the tool's end of input.
            finishInput();
        }
    }

    bool carriesPayload() const {
        return invocation_.input == InputMode::payload ||
               invocation_.input == InputMode::nonBlockingPayload;
    }

    void collectStatus() {
        int status = 0;
        // The pidfd has already reported the exit, so waitpid returns at once; it is only retried
        // when interrupted.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // A process ended by a signal leaves exitStatus empty and sets terminatingSignal instead.
        if (WIFEXITED(status)) {
            run_.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            run_.terminatingSignal = WTERMSIG(status);
        }
    }

    void collectUnreadInput() {
        if (!carriesPayload()) {
            return;
        }
        // Unread input counts both the bytes still in the pipe and the bytes never written. For a
        // 100-byte payload with 60 written and 40 read by the tool, 20 remain in the pipe and 40
        // were never written, so unreadInput holds 60 bytes.
        fcntl(input_.readEnd, F_SETFL, O_NONBLOCK);
        drain(input_.readEnd, run_.unreadInput);
        run_.unreadInput += invocation_.payload.substr(written_);
    }

    // A reference: the invocation must outlive the session, as it does in runRelay, where both
    // live for the same call.
    const RelayInvocation& invocation_;
    Pipe input_;
    Pipe output_;
    Pipe error_;
    pid_t pid_ = -1;
    int processDescriptor_ = -1;
    // The number of payload bytes that have gone into the pipe so far.
    std::size_t written_ = 0;
    bool outputOpen_ = true;
    bool errorOpen_ = true;
    std::chrono::steady_clock::time_point started_;
    RelayRun run_;
};

} // namespace

RelayRun runRelay(const std::filesystem::path& tool, const RelayInvocation& invocation) {
    // Session's destructor closes every remaining descriptor after the result has been copied out.
    Session session(tool, invocation);
    return session.wait();
}

} // namespace tarnel::test
