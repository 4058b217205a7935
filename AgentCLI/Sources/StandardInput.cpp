#include "StandardInput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace tarnel {
namespace {

// Hook payloads are a few kilobytes; one read of this size usually takes the whole of one.
constexpr std::size_t kInitialCapacity = 16 * 1024;

// A hook runner may hand over a non-blocking pipe; wait for it rather than take it as unreadable.
// The time cap bounds the wait.
bool waitForInput() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, -1) >= 0 || errno == EINTR;
}

} // namespace

std::expected<std::string, StandardInputError> readStandardInput() {
    std::string input(kInitialCapacity, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == input.size()) {
            input.resize(input.size() * 2);
        }
        const ssize_t count = read(STDIN_FILENO, input.data() + used, input.size() - used);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR || (errno == EAGAIN && waitForInput())) {
                continue;
            }
            return std::unexpected(StandardInputError::unreadable);
        }
        used += static_cast<std::size_t>(count);
    }
    input.resize(used);
    return input;
}

} // namespace tarnel
