/*
 * Runs a tool without a shell and gathers its output. runTool makes a close-on-exec pipe, and
 * spawnTool starts the tool with stdin on /dev/null and both stdout and stderr on the pipe's write
 * end. The parent then closes its own write end, and readAll drains the read end until end of file
 * or the deadline. waitForExit reaps the child, and decodeUtf8Lossy turns the kept bytes into
 * valid UTF-8. A missed deadline kills and reaps the child before reporting a timeout; a non-zero
 * status reports failure with the decoded output.
 */
#include "ToolRunner.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnel {

namespace {

// Enough for any error a power tool prints; the rest is read and dropped so the tool never blocks.
constexpr std::size_t kMaxKeptOutput = 64 * 1024;
// The three UTF-8 bytes of U+FFFD, written once for each byte that starts no valid sequence.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Owns both pipe ends and closes whatever is still open when it leaves scope, so every return of
// runTool releases them; -1 marks a closed end.
struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (read >= 0) {
            ::close(read);
        }
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) {
            ::close(write);
        }
        write = -1;
    }
};

HelperResult<pid_t> spawnTool(const std::string& path, const std::vector<std::string>& arguments,
                              int outputFd) {
    std::vector<char*> argv;
    // argv[0] is the path itself, and the list must end with a null pointer.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams share one pipe end, so stdout and stderr arrive interleaved as written.
    // dup2 in the child clears close-on-exec only on 1 and 2; the original pipe descriptors close
    // at exec.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    pid_t pid = -1;
    // The tool inherits the helper's environment. posix_spawn returns an error number instead of
    // setting errno, and that number becomes the error's code.
    const int status = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        return std::unexpected(HelperError{HelperErrorKind::toolNotStarted, status, path, {}});
    }
    return pid;
}

// Reads to the end of the output; false when the deadline came first.
bool readAll(int fd, std::string& output, std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
        // The time left is recomputed every round, so one deadline bounds the whole read however
        // many chunks arrive.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return ready == 0 ? false : true;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero means every writer has closed, which is the end of the output.
        if (count <= 0) {
            return true;
        }
        // Keeps at most kMaxKeptOutput bytes but keeps reading. With 65000 bytes kept and 4096
        // read, room is 536 and only those are kept; later reads keep nothing.
        const std::size_t room = kMaxKeptOutput - std::min(kMaxKeptOutput, output.size());
        output.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    }
}

// Retries waitpid after signals. A tool killed by a signal reports the signal number, which is
// non-zero and so counts as a failure; otherwise the exit status is returned.
int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// Returns the length of the valid sequence starting at `at`, or 0. E2 82 AC decodes to 0x20AC,
// which is at least 0x800, so the result is 3. E0 80 80 decodes below 0x800 and ED A0 80 to a
// surrogate, so both give 0, as does a sequence cut off by the end.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    unsigned minimum = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    // 0xFF >> (length + 1) keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    unsigned codePoint = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

} // namespace

std::string decodeUtf8Lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // Advances one byte past anything invalid, so a trailing E2 82 becomes two U+FFFD; the output
    // can outgrow the reserve.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, at);
        if (length == 0) {
            text += kReplacementCharacter;
            ++at;
        } else {
            text.append(bytes.substr(at, length));
            at += length;
        }
    }
    return text;
}

HelperResult<std::string> runTool(const std::string& path,
                                  const std::vector<std::string>& arguments,
                                  std::chrono::milliseconds timeout) {
    Pipe pipe;
    int ends[2];
    // Close-on-exec keeps the read end and the original write end out of the tool, so only its
    // stdout and stderr hold the pipe open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::unexpected(HelperError{HelperErrorKind::toolNotStarted, errno, path, {}});
    }
    pipe.read = ends[0];
    pipe.write = ends[1];
    const auto pid = spawnTool(path, arguments, pipe.write);
    if (!pid) {
        return std::unexpected(pid.error());
    }
    // Were the parent's write end left open, the pipe would never reach end of file and every run
    // would last until the timeout.
    pipe.closeWrite();

    std::string output;
    if (!readAll(pipe.read, output, std::chrono::steady_clock::now() + timeout)) {
        ::kill(*pid, SIGKILL);
        waitForExit(*pid);
        return std::unexpected(HelperError{HelperErrorKind::toolTimedOut, 0, path, {}});
    }
    const int status = waitForExit(*pid);
    std::string text = decodeUtf8Lossy(output);
    if (status != 0) {
        return std::unexpected(HelperError{HelperErrorKind::toolFailed, status, path, text});
    }
    return text;
}

} // namespace tarnel
