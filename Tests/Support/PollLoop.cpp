#include "PollLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tarnel {

namespace {
// Bounds one wait of `runUntil`, so a condition changed by another thread is seen soon.
constexpr std::chrono::milliseconds kUntilSlice{10};
} // namespace

struct PollLoop::State {
    int wakeFd = -1;
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    // Guarded by `mutex`, like the wake-up that goes with it.
    bool quitRequested = false;

    struct Watch {
        int fd;
        // Shared so that a callback that releases its own watch keeps running to its end.
        std::shared_ptr<std::function<void()>> onReadable;
    };
    std::map<std::uint64_t, Watch> watches;
    std::uint64_t nextWatchID = 1;

    void wake() const {
        const std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing else can fail on an eventfd we own.
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
    }

    void drainWake() const {
        std::uint64_t count = 0;
        [[maybe_unused]] auto read = ::read(wakeFd, &count, sizeof count);
    }

    bool isQuitRequested() {
        std::lock_guard lock(mutex);
        return quitRequested;
    }

    bool hasTasks() {
        std::lock_guard lock(mutex);
        return !tasks.empty();
    }

    std::deque<std::function<void()>> takeTasks() {
        std::lock_guard lock(mutex);
        return std::exchange(tasks, {});
    }
};

namespace {

class PollWatch final : public FdWatch {
public:
    PollWatch(std::weak_ptr<PollLoop::State> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    ~PollWatch() override;

private:
    std::weak_ptr<PollLoop::State> state_;
    std::uint64_t id_;
};

} // namespace

PollWatch::~PollWatch() {
    if (auto state = state_.lock()) {
        state->watches.erase(id_);
    }
}

PollLoop::PollLoop() : state_(std::make_shared<State>()) {
    state_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state_->wakeFd < 0) {
        // Without it no posted task would ever run: the loop cannot exist.
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

PollLoop::~PollLoop() {
    ::close(state_->wakeFd);
}

void PollLoop::post(std::function<void()> task) {
    // Woken under the lock: once the loop can take the task it may run it and be destroyed, and a
    // wake-up written after that would land in whatever descriptor reused the number.
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    state_->wake();
}

std::unique_ptr<FdWatch> PollLoop::watchReadable(int fd, std::function<void()> onReadable) {
    const auto id = state_->nextWatchID++;
    state_->watches.emplace(
        id, State::Watch{fd, std::make_shared<std::function<void()>>(std::move(onReadable))});
    return std::make_unique<PollWatch>(state_, id);
}

void PollLoop::run() {
    while (!state_->isQuitRequested()) {
        runOnce(std::chrono::milliseconds{-1});
    }
    // Used up here, not at the start: a quit asked just before `run` must not be lost.
    std::lock_guard lock(state_->mutex);
    state_->quitRequested = false;
}

void PollLoop::quit() {
    // Under the lock, as for `post`: once `run` sees the request the loop may be destroyed.
    std::lock_guard lock(state_->mutex);
    state_->quitRequested = true;
    state_->wake();
}

bool PollLoop::runOnce(std::chrono::milliseconds timeout) {
    const auto state = state_;
    bool ran = false;
    for (auto& task : state->takeTasks()) {
        task();
        ran = true;
    }

    std::vector<pollfd> fds{{.fd = state->wakeFd, .events = POLLIN, .revents = 0}};
    std::vector<std::uint64_t> ids;
    for (const auto& [id, watch] : state->watches) {
        fds.push_back({.fd = watch.fd, .events = POLLIN, .revents = 0});
        ids.push_back(id);
    }
    const int wait = state->hasTasks() ? 0 : static_cast<int>(timeout.count());
    if (::poll(fds.data(), fds.size(), wait) <= 0) {
        return ran;
    }
    if (fds[0].revents != 0) {
        state->drainWake();
    }
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if ((fds[index + 1].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        // An earlier callback of this turn may have released this watch.
        auto found = state->watches.find(ids[index]);
        if (found == state->watches.end()) {
            continue;
        }
        auto onReadable = found->second.onReadable;
        (*onReadable)();
        ran = true;
    }
    return ran;
}

bool PollLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return done();
        }
        runOnce(std::min(left, kUntilSlice));
    }
    return true;
}

} // namespace tarnel
